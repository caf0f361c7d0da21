#include "ui/helpwindow.h"

#include "frontend/frontendtexts.h"
#include "preview/previewtexts.h"
#include "ui/helptexts.h"

#include <QDialog>
#include <QFont>
#include <QGridLayout>
#include <QTextBrowser>

namespace {

// The warnings in the words of the pane itself, so the page cannot drift from them (as the
// Preview's part names the window's controls by their own texts).
QString warningsHelp()
{
    using namespace helptexts;
    const QString warnings[][2] = {
        {frontendtexts::nozzleLeftCold.arg(frontendtexts::e0Label, frontendtexts::rightNozzle, filled),
         nozzleLeftColdMeans},
        {frontendtexts::leftPartsGoRight.arg(filled, filled, frontendtexts::t1PrimedCold.arg(filled)), leftPartsGoRightMeans},
        {frontendtexts::nozzleTooCool.arg(frontendtexts::e0Label, filled, frontendtexts::rightNozzle, filled),
         nozzleTooCoolMeans},
        {frontendtexts::printLeavesPlate.arg(filled, filled, filled), printLeavesPlateMeans},
        {frontendtexts::standbyNotBelowPrint.arg(filled, frontendtexts::e0Label, filled), standbyNotBelowPrintMeans},
        {frontendtexts::preheatTooShort.arg(QStringLiteral("T1"), filled, filled, filled, filled, filled),
         preheatTooShortMeans},
        {frontendtexts::sourceEndedEarly.arg(filled), sourceEndedEarlyMeans},
    };
    QString help = warningsIntro;
    for (const auto &[warning, means] : warnings)
        help += warningEntry.arg(warning, means);
    return help;
}

} // namespace

QString helpPageHtml()
{
    using namespace helptexts;
    // The link's text is the address without its scheme and trailing slash.
    QString host = helpSiteUrl.section(QStringLiteral("://"), 1);
    if (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    return introduction + step1 + step2 + step3 + step4 + siteLink.arg(helpSiteUrl, host)
           + adviseUs + helpContactEmail + closing + beforePrinting
           + previewHelp.arg(previewtexts::thisLayer, previewtexts::upToThisLayer,
                             previewtexts::travelMoves, previewtexts::fit)
           + printerTimeHelp.arg(frontendtexts::printerTime.arg(
               QStringLiteral("Zorpek_3D_Printer"), frontendtexts::hoursMinutes.arg(1).arg(23),
               frontendtexts::hoursMinutes.arg(1).arg(17), frontendtexts::minutesOnly.arg(6)))
           + idleNozzleHelp + warningsHelp();
}

QTextBrowser *openHelpWindow()
{
    auto *dialog = new QDialog;
    dialog->setWindowTitle(helptexts::title);
    dialog->setWindowFlags(Qt::WindowCloseButtonHint);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAttribute(Qt::WA_QuitOnClose, false);
    dialog->setFixedSize(523, 503);

    auto *layout = new QGridLayout;
    auto *browser = new QTextBrowser(dialog);
    browser->setFixedSize(500, 480);
    // A click only reports the link; the page stays and the caller decides where the link goes.
    browser->setOpenLinks(false);
    browser->setOpenExternalLinks(false);
    browser->setFont(QFont(QStringLiteral("Arial"), 10));
    browser->setText(helpPageHtml());

    layout->addWidget(browser);
    dialog->setLayout(layout);
    dialog->show();
    return browser;
}
