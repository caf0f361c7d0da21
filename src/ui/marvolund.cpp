#include "ui/marvolund.h"

#include "analysis/scantexts.h"
#include "analysis/sourcescan.h"
#include "core/record/configfolder.h"
#include "core/record/converter.h"
#include "core/job/mythread.h"
#include "core/job/progresscodes.h"
#include "frontend/frontendtexts.h"
#include "frontend/heatercheck.h"
#include "frontend/inputcheck.h"
#include "frontend/inputvalidators.h"
#include "frontend/paneparagraph.h"
#include "frontend/planreport.h"
#include "frontend/printertime.h"
#include "frontend/resultnotices.h"
#include "frontend/standbycheck.h"
#include "frontend/startupmessages.h"
#include "profiles/configstartup.h"
#include "profiles/settings.h"
#include "ui/droppedsource.h"
#include "ui/helpwindow.h"
#include "ui/linkopener.h"
#include "ui/previewwindow.h"
#include "ui/refusaltip.h"
#include "ui/windowtexts.h"
#include "ui_marvolund.h"

#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextFormat>
#include <limits>

int progressTextLength = 0;

namespace {

Marvolund::FileChooser &fileChooser()
{
    static Marvolund::FileChooser chooser;
    return chooser;
}

// The bar counts in int; a file above that range is counted in units of 2^n bytes.
int barUnits(qint64 bytes, qint64 size)
{
    int shift = 0;
    while ((size >> shift) > std::numeric_limits<int>::max())
        ++shift;
    return int(bytes >> shift);
}

QString fileNameOf(const QString &path)
{
    return path.section(QLatin1Char('/'), -1);
}

} // namespace

Marvolund::Marvolund(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Marvolund)
{
    // The form connects the on_<widget>_clicked slots by name. It also gives the progress bar
    // its start value 0 and Help and Settings their square corners. Its places are drawn for
    // Arial; another font moves them apart as far as its texts need.
    ui->setupUi(this);
    fontFit = FontFit(this);
    fontFit.apply();

    QValidator *nozzleRange = inputvalidators::nozzleTemperature(this);
    ui->e0temp->setValidator(nozzleRange);
    ui->e1temp->setValidator(nozzleRange);
    ui->bedtemp->setValidator(inputvalidators::bedTemperature(this));
    ui->fanonheight->setValidator(inputvalidators::fanOnHeight(ui->fanonheight));
    QValidator *fanRange = inputvalidators::fanSpeed(this);
    ui->fanspeed->setValidator(fanRange);
    ui->bridgefanspeed->setValidator(fanRange);
    explainRefusals(ui->e0temp, frontendtexts::e0Label, frontendtexts::nozzleRange);
    explainRefusals(ui->e1temp, frontendtexts::e1Label, frontendtexts::nozzleRange);
    explainRefusals(ui->bedtemp, frontendtexts::bedLabel, frontendtexts::bedRange);
    explainRefusals(ui->fanonheight, windowtexts::fanOnHeightLabel, frontendtexts::heightForm);
    explainRefusals(ui->fanspeed, windowtexts::fanSpeedLabel, frontendtexts::fanRange);
    explainRefusals(ui->bridgefanspeed, windowtexts::bridgeFanSpeedLabel, frontendtexts::fanRange);

    ui->fanonheight->setText(frontendtexts::defaultFanOnHeight);
    ui->fanspeed->setText(frontendtexts::defaultFanSpeed);
    ui->bridgefanspeed->setText(frontendtexts::defaultBridgeFanSpeed);

    setWindowTitle(windowtexts::title);
    setWindowFlags(Qt::WindowCloseButtonHint);
    setWindowModality(Qt::WindowModal);
    notmakerbot = 0;
    ui->Select_Btn->setFocus(Qt::OtherFocusReason);
    ui->Switch_Btn->hide();

    setAcceptDrops(true);
    const QList<QLineEdit *> fields = findChildren<QLineEdit *>();
    for (QLineEdit *field : fields)
        field->installEventFilter(this);

    connect(&mythread, &Mythread::pleaseUpdateOutput, this, &Marvolund::UpdateMsg);
    initConfigFolder();
}

Marvolund::~Marvolund()
{
    delete ui;
}

void Marvolund::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Cancel))
        return;
    QDialog::keyPressEvent(event);
}

void Marvolund::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        fontFit.apply();
    QDialog::changeEvent(event);
}

void Marvolund::dragEnterEvent(QDragEnterEvent *event)
{
    answerDrag(event);
}

void Marvolund::dragMoveEvent(QDragMoveEvent *event)
{
    answerDrag(event);
}

void Marvolund::dropEvent(QDropEvent *event)
{
    answerDrag(event);
}

// A field would take a dragged file's path as text and its validator refuse it; the file is
// the window's. Dragged text stays the field's.
bool Marvolund::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool drag = type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop;
    if (!drag || !static_cast<QDropEvent *>(event)->mimeData()->hasUrls())
        return QDialog::eventFilter(watched, event);
    answerDrag(static_cast<QDropEvent *>(event));
    return true;
}

void Marvolund::setFileChooser(FileChooser chooser)
{
    fileChooser() = std::move(chooser);
}

void Marvolund::scanGivenSource(const QString &path)
{
    scanSource(path);
}

void Marvolund::UpdateMsg(int cs, qint64 position, qint64 size)
{
    switch (ProgressCode(cs)) {
    case ProgressCode::PassStarted:
        ui->progressBar->setRange(0, barUnits(size, size));
        break;
    case ProgressCode::Position:
        showPercentage(position, size);
        break;
    case ProgressCode::Finished:
        showFinished();
        break;
    case ProgressCode::CannotWrite:
        showCannotWrite();
        break;
    case ProgressCode::SourceUnreadable:
        showUnreadableSource();
        conversionEnded();
        break;
    case ProgressCode::WaitingForLock:
        // The percentage goes on a calculating line of its own below the notice.
        appendParagraph(frontendtexts::waitingForLock);
        startProgressLine(windowtexts::calculating);
        break;
    case ProgressCode::LockUnjudged:
        appendParagraph(unjudgedLockNotice());
        startProgressLine(windowtexts::calculating);
        break;
    case ProgressCode::LockGivenUp:
        appendParagraph(lockGivenUpNotice());
        offerButtonsAgain();
        break;
    case ProgressCode::SecondPass:
        startProgressLine(frontendtexts::creating);
        break;
    case ProgressCode::PassDone:
        showFullPercentage(size);
        break;
    default:
        break;
    }
}

void Marvolund::on_Switch_Btn_clicked()
{
    converter.e0temp = ui->e0temp->text();
    converter.e1temp = ui->e1temp->text();
    converter.bedtemp = ui->bedtemp->text();
    converter.bridgefanspeed = ui->bridgefanspeed->text();
    converter.fanonheight = ui->fanonheight->text();
    converter.fanspeed = ui->fanspeed->text();
    // Nothing starts with an input that cannot be converted; the pane says which.
    const QStringList notices = inputNotices(converter);
    for (const QString &notice : notices)
        appendParagraph(notice);
    if (!notices.isEmpty())
        return;
    if (SourceStamp::of(converter.inputfile).changedSince(scannedSource)) {
        showChangedSource();
        return;
    }
    // Converted all the same: a nozzle may be heated by hand.
    for (const QString &warning : heaterWarnings(converter) + standbyWarnings(converter))
        appendParagraph(warning);

    ui->Select_Btn->setEnabled(false);
    ui->Switch_Btn->setEnabled(false);
    ui->preview->setEnabled(false);
    ui->progressBar->setValue(0);
    startProgressLine(windowtexts::calculating);
    // The worker reports "finished" just before its run returns; a click in that gap waits
    // for the run to end instead of being lost.
    mythread.wait();
    converter.captureJob();
    mythread.start();
}

void Marvolund::on_help_clicked()
{
    connect(openHelpWindow(), &QTextBrowser::anchorClicked, this, &Marvolund::anchorClickedSlot);
}

void Marvolund::anchorClickedSlot(const QUrl &url)
{
    openExternalLink(url);
}

void Marvolund::on_Select_Btn_clicked()
{
    // Without a last file, or when its folder is gone, the documents folder: the dialog would
    // open wherever the program was started from.
    const bool lastFolderThere =
        !converter.inputfile.isEmpty() && QFileInfo(converter.inputfile).absoluteDir().exists();
    const QString start = lastFolderThere ? converter.inputfile : documentsLocation();
    const QString caption = tr(windowtexts::selectCaption);
    const QString filter = tr(windowtexts::sourceFilter);
    const FileChooser &chooser = fileChooser();
    const QString chosen = chooser ? chooser(this, caption, start, filter)
                                   : QFileDialog::getOpenFileName(this, caption, start, filter);
    // A cancelled dialog leaves the record of the last file intact, so "Switch" still
    // converts what the window reports.
    if (!chosen.isEmpty())
        scanSource(chosen);
}

void Marvolund::on_settings_clicked()
{
    // The cache's last file may be another window's or zelvatrin-cli's choice since; this
    // window goes on converting the file it reports.
    const QString selected = converter.inputfile;
    converter.loadCache();
    converter.inputfile = selected;
    auto *settings = new Settings;
    settings->fillProfileList();
    settings->show();
}

void Marvolund::on_preview_clicked()
{
    openPreviewWindow(this, writtenOutput, writtenPlate, writtenTime, writtenRates);
}

void Marvolund::initConfigFolder()
{
    showParagraphs(startupMessages(startConfigFolder(converter)));
}

// Select and a dropped file both end here with the name of the file to scan.
void Marvolund::scanSource(const QString &chosen)
{
    converter.reset();
    converter.inputfile = QFileInfo(chosen).canonicalFilePath();
    scannedSource = SourceStamp::of(converter.inputfile);
    const ScanReport report = scanSourceFile(converter);
    converter.saveCache(converter.profilename, true);
    ui->progressBar->setValue(0);
    showParagraphs(report.paragraphs);

    notmakerbot = report.verdict == ScanVerdict::MakerBot ? 0 : 1;
    if (notmakerbot) {
        ui->Switch_Btn->hide();
        return;
    }
    ui->e0temp->setText(converter.e0temp);
    ui->e1temp->setText(converter.e1temp);
    ui->bedtemp->setText(converter.bedtemp);
    ui->Switch_Btn->setEnabled(true);
    ui->Switch_Btn->setText(windowtexts::switchText);
    ui->Switch_Btn->show();
    ui->Switch_Btn->setFocus(Qt::OtherFocusReason);
}

// Taken only when Select could be pressed, so a drop never starts a scan during a conversion.
void Marvolund::answerDrag(QDropEvent *event)
{
    const QString source =
        ui->Select_Btn->isEnabled() ? droppedSource(*event->mimeData()) : QString();
    if (source.isEmpty() || !event->possibleActions().testFlag(Qt::CopyAction)) {
        event->ignore();
        return;
    }
    // A copy, never a move: a file manager deletes the source of a move once it is accepted.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (event->type() == QEvent::Drop)
        scanSource(source);
}

// A new progress line: its percentage starts from nothing, so no earlier length carries over.
void Marvolund::startProgressLine(const QString &text)
{
    appendParagraph(text);
    progressCursor = ui->textBrowser->textCursor();
    progressTextLength = 0;
}

// The position is the one sent with the code, never a later one: the worker sends none from 98
// percent on, so the line cannot run past 97.
void Marvolund::showPercentage(qint64 position, qint64 size)
{
    if (size <= 0)
        return;
    ui->progressBar->setValue(barUnits(position, size));
    const int percent = int(quint64(position) * 100 / quint64(size));
    const QString text = QString::number(percent) + QLatin1Char('%');

    progressCursor.movePosition(QTextCursor::End);
    for (int i = 0; i < progressTextLength; ++i)
        progressCursor.deletePreviousChar();
    // Exactly what the next update deletes.
    progressTextLength = text.size();
    ui->textBrowser->setTextCursor(progressCursor);
    progressCursor.insertText(text);
}

void Marvolund::showFullPercentage(qint64 size)
{
    ui->progressBar->setValue(barUnits(size, size));

    // Always three: after a two-digit percentage exactly that goes, after shorter text the
    // line's own last characters give way.
    progressCursor.movePosition(QTextCursor::End);
    for (int i = 0; i < 3; ++i)
        progressCursor.deletePreviousChar();
    ui->textBrowser->setTextCursor(progressCursor);
    progressCursor.insertText(windowtexts::fullPercent);
}

void Marvolund::showFinished()
{
    appendParagraph(fileNameOf(converter.inputfile) + frontendtexts::finishedArrow
                    + fileNameOf(converter.outputfile));
    const QString printerTime = printerTimeLine(converter);
    if (!printerTime.isEmpty())
        appendParagraph(printerTime);
    const QString plan = planReportLine(converter);
    if (!plan.isEmpty())
        appendParagraph(plan);
    for (const QString &notice : resultNotices(converter))
        appendParagraph(notice);
    ui->Switch_Btn->setText(windowtexts::reSwitchText);
    writtenOutput = converter.outputfile;
    writtenPlate = QSizeF(converter.job.xwidth.toDouble(), converter.job.ywidth.toDouble());
    writtenTime = converter.result.printtime;
    writtenRates = converter.job.heaterrates;
    rereadPreviewWindows(this, writtenOutput, writtenPlate, writtenTime, writtenRates);
    offerButtonsAgain();
}

// The cause is mostly the user's to mend (a full disk, a read-only folder, a folder in the
// output's place): the same file can be converted again once it is, or another one chosen.
void Marvolund::showCannotWrite()
{
    for (const QString &notice : cannotWriteNotices(converter))
        appendParagraph(notice);
    offerButtonsAgain();
}

// After a conversion has ended, with or without its output.
void Marvolund::offerButtonsAgain()
{
    ui->Select_Btn->setEnabled(true);
    ui->Switch_Btn->setEnabled(true);
    ui->Select_Btn->setFocus(Qt::OtherFocusReason);
    conversionEnded();
}

// Preview shows the last output written, never one that a running conversion may replace.
void Marvolund::conversionEnded()
{
    ui->preview->setEnabled(!writtenOutput.isEmpty());
}

// Nothing was converted; another file can be chosen, but this one is not offered again.
void Marvolund::showUnreadableSource()
{
    appendParagraph(scantexts::cantRead(fileNameOf(converter.job.inputfile)));
    ui->Select_Btn->setEnabled(true);
    ui->Switch_Btn->hide();
    ui->Select_Btn->setFocus(Qt::OtherFocusReason);
}

// Nothing starts; the file has to be scanned again before it is offered.
void Marvolund::showChangedSource()
{
    appendParagraph(windowtexts::sourceChanged.arg(fileNameOf(converter.inputfile).toHtmlEscaped()));
    ui->Switch_Btn->hide();
    ui->Select_Btn->setFocus(Qt::OtherFocusReason);
}

void Marvolund::showParagraphs(const QStringList &paragraphs)
{
    if (paragraphs.isEmpty())
        return;
    ui->textBrowser->clear();
    for (const QString &paragraph : paragraphs)
        appendParagraph(paragraph);
}

// A notice as markup; any other paragraph as plain text, as it stands, whatever it holds.
// Each starts from plain formats: taken from the pane's cursor, as append() does, a selection
// or the bold notice before would make every later line bold.
void Marvolund::appendParagraph(const QString &paragraph)
{
    QTextBrowser *pane = ui->textBrowser;
    QScrollBar *bar = pane->verticalScrollBar();
    const bool atBottom = bar->value() >= bar->maximum();
    QTextCursor end(pane->document());
    end.movePosition(QTextCursor::End);
    if (pane->document()->isEmpty())
        end.setCharFormat(QTextCharFormat());
    else
        end.insertBlock(QTextBlockFormat(), QTextCharFormat());
    if (paneparagraph::isNotice(paragraph))
        end.insertHtml(paragraph);
    else
        end.insertText(paragraph);
    if (atBottom)
        bar->setValue(bar->maximum());
}
