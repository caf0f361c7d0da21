/*
 * Passes web links to one replaceable handler shared by the whole program, at first the desktop's
 * own opener. Other schemes, and addresses without a host, are refused before the handler is
 * reached.
 */
#include "ui/linkopener.h"

#include <QString>

#ifdef Q_OS_WIN
#include <windows.h>
#include <shellapi.h>
#else
#include <QDesktopServices>
#endif

namespace {

void openWithDesktop(const QUrl &url)
{
#ifdef Q_OS_WIN
    ShellExecuteA(nullptr, "open", url.toString().toUtf8().constData(), "", "", SW_SHOW);
#else
    QDesktopServices::openUrl(url);
#endif
}

ExternalLinkHandler &currentHandler()
{
    static ExternalLinkHandler handler = openWithDesktop;
    return handler;
}

} // namespace

bool openExternalLink(const QUrl &url)
{
    const QString scheme = url.scheme();
    const bool webLink = url.isValid() && !url.host().isEmpty()
                         && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
    if (!webLink)
        return false;
    currentHandler()(url);
    // True means the link was handed over, not that a browser opened it.
    return true;
}

void setExternalLinkHandler(ExternalLinkHandler handler)
{
    // An empty handler restores the desktop opener.
    currentHandler() = handler ? std::move(handler) : ExternalLinkHandler(openWithDesktop);
}
