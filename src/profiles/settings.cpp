#include "profiles/settings.h"
#include "ui_settings.h"

#include "core/record/configfolder.h"
#include "core/record/converter.h"
#include "frontend/inputvalidators.h"
#include "profiles/addini.h"
#include "profiles/profilefilename.h"
#include "profiles/profilequestions.h"
#include "profiles/profilerules.h"
#include "profiles/profilestore.h"
#include "profiles/profiletexts.h"
#include "profiles/settingstexts.h"
#include "ui/refusaltip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QLatin1String profileSuffix(".ini");

QString fixedText(const char *text)
{
    return QString::fromUtf8(text);
}

// The plate against the Replicator 2 plate (285 x 153); the first matching row wins and the
// last advice takes every case the rows above leave open.
const char *plateAdvice(int x, int y)
{
    if (y > 153 && x > 285)
        return settingstexts::plateMoreAdvice;
    if (x < 285 && y > 152)
        return settingstexts::xLessAdvice;
    if (x < 285 && y < 153)
        return settingstexts::plateLessAdvice;
    return settingstexts::yLessAdvice;
}

} // namespace

Settings::Settings(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Settings)
{
    ui->setupUi(this);
    setWindowTitle(fixedText(settingstexts::settingsTitle));
    setWindowFlags(Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);
    // Refused as typed, like the main window's fields; what a hand-edited profile holds is
    // shown as it stands and refused at Save.
    QValidator *width = inputvalidators::plateWidth(this);
    ui->xwidth->setValidator(width);
    ui->ywidth->setValidator(width);
    explainRefusals(ui->xwidth, fixedText(settingstexts::xWidthLabel), fixedText(settingstexts::widthRule));
    explainRefusals(ui->ywidth, fixedText(settingstexts::yWidthLabel), fixedText(settingstexts::widthRule));
    explainRefusals(ui->standbytemp, fixedText(settingstexts::standbyLabel), fixedText(settingstexts::standbyRule));
    explainRefusals(ui->preheattime, fixedText(settingstexts::preheatLabel), fixedText(settingstexts::preheatRule));
    ui->standbytemp->setValidator(inputvalidators::standbyTemperature(this));
    ui->preheattime->setValidator(inputvalidators::preheatSeconds(this));
    ui->standbyNote->setText(fixedText(settingstexts::standbyExplanation));
    addini = new Addini;
    connect(addini, &Addini::havenameit_signal, this, &Settings::create_new_ini_slot);
}

Settings::~Settings()
{
    delete addini;
    delete ui;
}

// A wrapped note's height follows its width, which a window's layout does not ask for itself:
// once the note has its width, it keeps the height it needs and the window grows to hold it.
void Settings::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ui->standbyNote->setMinimumHeight(ui->standbyNote->heightForWidth(ui->standbyNote->width()));
}

void Settings::fillProfileList()
{
    // Without a documents location there is no folder to list (an empty path would list the
    // working directory).
    const QString folder = configFolderPath();
    const QFileInfoList entries = folder.isEmpty()
        ? QFileInfoList()
        : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                                     QDir::Size | QDir::Reversed);
    // Every change of the current entry loads that profile through the selection handler.
    // A file that would not load is left out: it would show the previous profile's values
    // under its name.
    ui->comboBox->clear();
    for (const QFileInfo &entry : entries) {
        if (entry.suffix() == QLatin1String("ini") && canLoadProfile(entry.fileName()))
            ui->comboBox->addItem(shownProfileName(entry.fileName()));
    }
    const int current = ui->comboBox->findText(shownProfileName(converter.profilename));
    if (current >= 0)
        ui->comboBox->setCurrentIndex(current);
    showProfile();
}

void Settings::on_comboBox_currentIndexChanged(const QString &arg1)
{
    ui->deleteBtn->setEnabled(arg1 != shownProfileName(profiletexts::defaultProfileFileName));
    converter.loadProfile(arg1 + profileSuffix);
    showProfile();
}

void Settings::on_xwidth_textEdited(const QString &arg1)
{
    showPlate(arg1, ui->ywidth->text());
}

void Settings::on_ywidth_textEdited(const QString &arg1)
{
    showPlate(ui->xwidth->text(), arg1);
}

void Settings::on_saveBtn_clicked()
{
    if (!widthsCanBeSaved())
        return;
    // An empty list, or the blank entry of a file named ".ini" alone.
    const QString name = ui->comboBox->currentText();
    if (name.trimmed().isEmpty()) {
        ui->noteMsg->setText(fixedText(settingstexts::nameNeededRefusal));
        return;
    }
    saveAndClose(name + profileSuffix);
}

void Settings::create_new_ini_slot(const QString &name)
{
    // This is where a typed name becomes a path, so it is checked here whoever sent it.
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        ui->noteMsg->setText(fixedText(settingstexts::nameNeededRefusal));
        return;
    }
    const QString fileName = profileFileName(trimmed);
    if (!isSafeProfileName(fileName)) {
        ui->noteMsg->setText(fixedText(settingstexts::unsafeNameRefusal));
        return;
    }
    if (!widthsCanBeSaved())
        return;
    saveAndClose(fileName);
}

void Settings::on_saveasBtn_clicked()
{
    // Refused before a name is asked, so the user does not type one in vain.
    if (!widthsCanBeSaved())
        return;
    addini->clear();
    // Over Settings, where the user looks, not wherever the system puts a new window.
    addini->move(frameGeometry().center() - addini->rect().center());
    addini->show();
}

void Settings::on_deleteBtn_clicked()
{
    if (ui->comboBox->count() == 0)
        return;
    const QString name = ui->comboBox->currentText();
    const QString fileName = name + profileSuffix;
    if (!confirmDelete(this, name))
        return;
    QFile file(configFolderPath() + fileName);
    // A file that is gone already counts as deleted; one that stays is kept listed, the
    // current profile is left as it is and the reason is shown.
    if (!file.remove() && file.exists()) {
        ui->noteMsg->setText(fixedText(settingstexts::deleteFailedPrefix) + fileName
                             + fixedText(settingstexts::deleteFailedSeparator)
                             + file.errorString());
        return;
    }
    // Made current in the cache too: the next start would otherwise fall back to it unasked.
    // Should that write fail, the next start falls back to the default all the same.
    if (converter.profilename == fileName) {
        converter.profilename = QString::fromUtf8(profiletexts::defaultProfileFileName);
        converter.saveCache(converter.profilename, true);
    }
    // Selects the current profile again and loads it.
    fillProfileList();
}

void Settings::showPlate(const QString &xText, const QString &yText)
{
    const int x = xText.toInt();
    const int y = yText.toInt();
    ui->centerMsg->setText(fixedText(settingstexts::centerPrefix) + QString::number(x / 2)
                           + fixedText(settingstexts::centerSeparator) + QString::number(y / 2)
                           + fixedText(settingstexts::centerSuffix));
    const bool whole = isWholePlateWidth(xText) && isWholePlateWidth(yText);
    ui->noteMsg->setText(fixedText(whole ? plateAdvice(x, y) : settingstexts::wholeWidthAdvice));
    // Setting the same text again would move the cursor to the end while the user types.
    if (ui->xwidth->text() != xText)
        ui->xwidth->setText(xText);
    if (ui->ywidth->text() != yText)
        ui->ywidth->setText(yText);
}

void Settings::showProfile()
{
    showPlate(converter.xwidth, converter.ywidth);
    // Plain text: a block whose first line looks like markup must come back unchanged on Save.
    ui->standbytemp->setText(converter.standbytemp);
    ui->preheattime->setText(converter.preheattime);
    ui->remainingtime->setChecked(converter.remainingtime);
    ui->startgcode->setPlainText(converter.startgcode);
    ui->endgcode->setPlainText(converter.endgcode);
}

void Settings::saveAndClose(const QString &fileName)
{
    if (!storeProfile(fileName))
        return;
    accept();
    close();
}

bool Settings::storeProfile(const QString &fileName)
{
    // Written from a draft, so a failed write leaves the record as it was.
    Converter draft;
    draft.profilename = fileName;
    draft.xwidth = ui->xwidth->text();
    draft.ywidth = ui->ywidth->text();
    draft.standbytemp = ui->standbytemp->text();
    draft.preheattime = ui->preheattime->text();
    draft.remainingtime = ui->remainingtime->isChecked();
    draft.heaterlines = converter.heaterlines;
    draft.startgcode = ui->startgcode->toPlainText();
    draft.endgcode = ui->endgcode->toPlainText();
    if (!draft.writeProfile(true)) {
        ui->noteMsg->setText(fixedText(settingstexts::saveFailedPrefix) + fileName
                             + fixedText(settingstexts::saveFailedSuffix));
        return false;
    }
    // The record holds what loading the file gives (a last line feed, no empty lines), so
    // the profile converts the same now as after a restart.
    converter.profilename = fileName;
    converter.loadProfile(fileName);
    if (!converter.saveCache(fileName, true)) {
        ui->noteMsg->setText(fixedText(settingstexts::cacheFailed));
        return false;
    }
    return true;
}

bool Settings::widthsCanBeSaved()
{
    if (isWholePlateWidth(ui->xwidth->text()) && isWholePlateWidth(ui->ywidth->text()))
        return true;
    ui->noteMsg->setText(fixedText(settingstexts::wholeWidthRefusal));
    return false;
}
