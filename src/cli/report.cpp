#include "cli/report.h"

#include "cli/clitexts.h"
#include "frontend/frontendtexts.h"
#include "frontend/paneparagraph.h"

#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

constexpr int barWidth = 40;

bool standardErrorIsTerminal()
{
#ifdef Q_OS_WIN
    return _isatty(_fileno(stderr));
#else
    return isatty(fileno(stderr));
#endif
}

// Written out at once: Windows buffers standard error that goes into a pipe, and a waiting
// line would not be seen. A Windows console is given the letters themselves, as it shows bytes
// in a code page of its own, not the program's ("°C" would come out wrong).
void writeError(const QString &text)
{
#ifdef Q_OS_WIN
    const HANDLE handle = HANDLE(_get_osfhandle(_fileno(stderr)));
    DWORD mode = 0;
    if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
        std::fflush(stderr);
        DWORD written = 0;
        WriteConsoleW(handle, reinterpret_cast<const wchar_t *>(text.utf16()), DWORD(text.size()), &written, nullptr);
        return;
    }
#endif
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

} // namespace

Report::Report(bool quiet)
    : quiet(quiet)
    , terminal(!quiet && standardErrorIsTerminal())
{
}

void Report::paragraphs(const QStringList &paragraphs)
{
    for (const QString &paragraph : paragraphs) {
        if (!quiet || paneparagraph::isNotice(paragraph))
            writeLine(paneparagraph::plainText(paragraph));
    }
}

void Report::notices(const QStringList &paragraphs)
{
    for (const QString &paragraph : paragraphs)
        writeLine(paneparagraph::plainText(paragraph));
}

void Report::usageError(const QString &text)
{
    writeLine(text);
}

void Report::progress(ProgressCode code, qint64 position, qint64 size)
{
    // Said on every output, not only a terminal: without it a waiting run looks hung.
    if (code == ProgressCode::WaitingForLock) {
        if (!quiet)
            writeLine(frontendtexts::waitingForLock);
        return;
    }
    if (!terminal)
        return;
    switch (code) {
    case ProgressCode::Position:
        if (size > 0)
            showBar(int(quint64(position) * 100 / quint64(size)));
        break;
    case ProgressCode::PassDone:
        // The end of the first pass fills the bar; the second pass ends the file.
        if (!creating)
            showBar(100);
        break;
    case ProgressCode::SecondPass:
        creating = true;
        showProgressLine(frontendtexts::creating);
        break;
    default:
        break;
    }
}

void Report::converted(const QString &source, const QString &output, const QStringList &facts,
                       const QStringList &notices)
{
    // A quiet run names the file too when there is something to know about it.
    if (!quiet || !notices.isEmpty())
        writeLine(source + frontendtexts::finishedArrow + output);
    for (const QString &fact : facts) {
        if (!quiet && !fact.isEmpty())
            writeLine(paneparagraph::plainText(fact));
    }
    this->notices(notices);
}

void Report::notConverted(const QString &source)
{
    writeLine(clitexts::notConverted.arg(source));
}

void Report::writeLine(const QString &line)
{
    clearBar();
    writeError(line + QLatin1Char('\n'));
}

void Report::showBar(int percent)
{
    const int filled = percent * barWidth / 100;
    showProgressLine(clitexts::calculating + QLatin1Char('[') + QString(filled, QLatin1Char('#'))
                     + QString(barWidth - filled, QLatin1Char('.')) + QStringLiteral("] ")
                     + QString::number(percent) + QLatin1Char('%'));
}

// Drawn over the line it replaces, at the start of the terminal's current line.
void Report::showProgressLine(const QString &text)
{
    if (text == progressLine)
        return;
    const QString line = QLatin1Char('\r') + text.leftJustified(progressLine.size());
    writeError(line);
    progressLine = text;
}

void Report::clearBar()
{
    if (progressLine.isEmpty())
        return;
    const QString blank = QLatin1Char('\r') + QString(progressLine.size(), QLatin1Char(' ')) + QLatin1Char('\r');
    writeError(blank);
    progressLine.clear();
    creating = false;
}
