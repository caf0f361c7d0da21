#include "cli/batch.h"

#include "analysis/printtimetext.h"
#include "analysis/scantexts.h"
#include "analysis/sourcescan.h"
#include "cli/clitexts.h"
#include "cli/commandline.h"
#include "cli/jsonreport.h"
#include "cli/report.h"
#include "core/record/configfolder.h"
#include "core/record/converter.h"
#include "core/job/mythread.h"
#include "core/job/progresscodes.h"
#include "frontend/frontendtexts.h"
#include "frontend/heatercheck.h"
#include "frontend/inputcheck.h"
#include "frontend/paneparagraph.h"
#include "frontend/planreport.h"
#include "frontend/printertime.h"
#include "frontend/resultnotices.h"
#include "frontend/standbycheck.h"
#include "frontend/startupmessages.h"
#include "preview/picturefile.h"
#include "preview/previewrenderer.h"
#include "preview/previewtexts.h"
#include "profiles/configstartup.h"
#include "profiles/profilestore.h"

#include <QFileInfo>

namespace {

// The codes of one conversion that decide whether its output was written.
struct Outcome
{
    bool finished = false;
    bool cannotWrite = false;
    bool sourceUnreadable = false;
    bool lockGivenUp = false;

    bool converted() const { return finished && !cannotWrite && !sourceUnreadable && !lockGivenUp; }
};

// Why the profile of --profile cannot be used, empty when it can (or none was given). One that
// cannot be loaded, or lacks a plate line, is refused too: the run would silently use the
// current profile's plate.
QString profileRefusal(const Commandline &options)
{
    const QString file = options.profileFile();
    if (file.isEmpty())
        return QString();
    const QString path = configFolderPath() + file;
    const std::optional<QStringList> missing = missingPlateLines(file);
    if (!missing) {
        return QFileInfo(path).isFile()
                   ? clitexts::unloadableProfile.arg(options.profileName(), path)
                   : clitexts::missingProfile.arg(options.profileName(), configFolderPath());
    }
    if (missing->isEmpty())
        return QString();
    QStringList quoted;
    for (const QString &key : *missing)
        quoted << QLatin1Char('"') + key + QLatin1Char('"');
    return clitexts::profileWithoutPlate.arg(options.profileName(), path,
                                             quoted.join(clitexts::plateKeysJoined),
                                             missing->size() == 1 ? clitexts::plateLine : clitexts::plateLines);
}

} // namespace

Batch::Batch(const Commandline &options, Report &report)
    : options(options)
    , report(report)
    , pictureNames(options.previewFile(), options.files())
{
}

int Batch::run()
{
    // Before anything is made: a picture must never take the place of a print.
    if (!options.previewFile().isEmpty()) {
        const QString pictureRefusal = pictureNames.refusal();
        if (!pictureRefusal.isEmpty()) {
            report.usageError(pictureRefusal);
            return 2;
        }
    }
    // The first start-up may create the configuration folder; the profile is looked for after it.
    report.paragraphs(startupMessages(startConfigFolder(converter)));
    if (options.lockWait() >= 0)
        converter.lockwait = options.lockWait();
    const QString refusal = profileRefusal(options);
    if (!refusal.isEmpty()) {
        report.usageError(refusal);
        return 2;
    }
    bool everyFile = true;
    const QStringList &sources = options.files();
    for (int index = 0; index < sources.size(); ++index) {
        const bool converted = convertFile(sources.at(index), pictureNames.of(index));
        if (!converted) {
            report.notConverted(sources.at(index));
            everyFile = false;
        }
        if (options.json())
            reportJson(sources.at(index), converted);
    }
    if (!everyFile || pictureFailed)
        return 1;
    return warned && options.strict() ? 3 : 0;
}

bool Batch::convertFile(const QString &source, const QString &picture)
{
    whyNot.clear();
    warningsOfFile.clear();
    startProgram();
    if (!select(source))
        return false;
    if (!convert())
        return false;
    // The window warns of a cold nozzle at the convert button; here every warning of a file
    // follows the line that names it, also in a quiet run.
    const QStringList warnings = heaterWarnings(converter) + standbyWarnings(converter) + resultNotices(converter);
    report.converted(converter.inputfile, converter.outputfile, {printerTimeLine(converter), planReportLine(converter)},
                     warnings);
    warningsOfFile = warnings;
    warned = warned || !warnings.isEmpty();
    if (!options.previewFile().isEmpty() && !writePicture(picture))
        pictureFailed = true;
    return true;
}

// What a fresh program start holds before it reads its configuration folder: the tool and the
// acceleration state of an earlier file in this run must not carry over into the next. What the
// folder's start-up has to say was said once, at the run's start.
void Batch::startProgram()
{
    converter.lasttool = 0;
    converter.accelstate = 0;
    startConfigFolder(converter);
    currentProfile = converter.profilename;
    // The job names the profile it is converted on; the cache keeps the current one.
    if (!options.profileFile().isEmpty()) {
        converter.loadProfile(options.profileFile());
        converter.profilename = options.profileFile();
    }
}

// The Select button with the file chosen; true when the scan offers it for conversion.
bool Batch::select(const QString &source)
{
    converter.reset();
    converter.inputfile = QFileInfo(source).canonicalFilePath();
    const ScanReport scan = scanSourceFile(converter);
    // A name that leads nowhere is a typing slip, not a choice worth remembering as the last file.
    if (!converter.inputfile.isEmpty())
        converter.saveCache(currentProfile, true);
    report.paragraphs(scan.paragraphs);
    for (const QString &paragraph : scan.paragraphs) {
        if (paneparagraph::isNotice(paragraph))
            whyNot << paragraph;
    }
    return scan.verdict == ScanVerdict::MakerBot;
}

// The fields as a fresh window holds them after the scan, changed by the options, then the
// convert button.
bool Batch::convert()
{
    converter.fanonheight = frontendtexts::defaultFanOnHeight;
    converter.fanspeed = frontendtexts::defaultFanSpeed;
    converter.bridgefanspeed = frontendtexts::defaultBridgeFanSpeed;
    reportFileTemperatures();
    options.applyInputs(converter);
    const QStringList refused = inputNotices(converter);
    if (!refused.isEmpty()) {
        report.notices(refused);
        whyNot = refused;
        return false;
    }

    Outcome outcome;
    // The conversion runs right here, so its codes arrive while it runs, in order.
    const QMetaObject::Connection connection = QObject::connect(
        &mythread, &Mythread::pleaseUpdateOutput, &mythread,
        [this, &outcome](int sent, qint64 position, qint64 size) {
            const ProgressCode code = ProgressCode(sent);
            report.progress(code, position, size);
            if (code == ProgressCode::Finished)
                outcome.finished = true;
            else if (code == ProgressCode::CannotWrite)
                outcome.cannotWrite = true;
            else if (code == ProgressCode::SourceUnreadable)
                outcome.sourceUnreadable = true;
            else if (code == ProgressCode::LockUnjudged)
                report.notices({unjudgedLockNotice()});
            else if (code == ProgressCode::LockGivenUp)
                outcome.lockGivenUp = true;
        },
        Qt::DirectConnection);
    converter.captureJob();
    converter.convert();
    QObject::disconnect(connection);

    if (outcome.cannotWrite)
        whyNot = cannotWriteNotices(converter);
    else if (outcome.sourceUnreadable)
        whyNot = QStringList{scantexts::cantRead(QFileInfo(converter.job.inputfile).fileName())};
    else if (outcome.lockGivenUp)
        whyNot = QStringList{lockGivenUpNotice()};
    report.notices(whyNot);
    return outcome.converted();
}

// One line of JSON on standard output, after the text report of the file.
void Batch::reportJson(const QString &source, bool converted)
{
    SourceOutcome outcome;
    outcome.source = source;
    outcome.converted = converted;
    outcome.output = converter.outputfile;
    auto plain = [](const QStringList &paragraphs) {
        QStringList texts;
        for (const QString &paragraph : paragraphs)
            texts << paneparagraph::plainText(paragraph);
        return texts;
    };
    outcome.reason = plain(whyNot).join(QLatin1Char(' '));
    outcome.warnings = plain(warningsOfFile);
    outcome.profile = profileShownName(converted ? converter.job : static_cast<const ConversionInputs &>(converter));
    if (const std::optional<qint64> minutes = minutesOfPrintTime(converter.printtime))
        outcome.slicerMinutes = double(*minutes);
    if (converted)
        outcome.time = &converter.result.printtime;
    if (converted && converter.result.plan)
        outcome.plan = &*converter.result.plan;
    const QByteArray line = jsonLine(outcome);
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

// The temperatures that no option replaces, which the window would show in its fields: the
// user sees what the printer is heated to without opening the file.
void Batch::reportFileTemperatures()
{
    const std::pair<const QString &, QString Converter::*> temperatures[] = {
        {frontendtexts::e0Label, &Converter::e0temp},
        {frontendtexts::e1Label, &Converter::e1temp},
        {frontendtexts::bedLabel, &Converter::bedtemp},
    };
    QStringList taken;
    for (const auto &[label, field] : temperatures) {
        if (!options.gives(field) && !(converter.*field).isEmpty())
            taken << clitexts::temperatureFromFile.arg(label, converter.*field);
    }
    if (!taken.isEmpty())
        report.paragraphs({clitexts::temperaturesFromFile.arg(taken.join(QStringLiteral(", ")))});
}

// The picture of the output just written, on the plate it was converted for.
bool Batch::writePicture(const QString &picture)
{
    PreviewRequest request;
    request.file = converter.outputfile;
    request.printerTime = hoursAndMinutes(converter.result.printtime.printSeconds);
    request.plate = QSizeF(converter.job.xwidth.toDouble(), converter.job.ywidth.toDouble());
    request.heaterRates = converter.job.heaterrates;
    request.size = options.previewSize();
    const PreviewResult result = renderPreview(request);
    if (result.error != PreviewError::None) {
        report.notices({previewMessage(result.error, QFileInfo(request.file).fileName())});
        return false;
    }
    const QString reason = savePicture(result.picture, picture);
    if (!reason.isEmpty()) {
        report.notices({previewtexts::pictureNotWritten.arg(picture, reason)});
        return false;
    }
    report.paragraphs({previewtexts::pictureWritten.arg(picture, converter.outputfile)});
    return true;
}
