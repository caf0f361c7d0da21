#include "profiles/addini.h"

#include "core/record/configfolder.h"
#include "profiles/profilefilename.h"
#include "profiles/profilequestions.h"
#include "profiles/profilerules.h"
#include "profiles/settingstexts.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QPoint>
#include <QToolTip>

#include <algorithm>

Addini::Addini(QWidget *parent)
    : QLineEdit(parent)
{
    setWindowFlags(windowFlags() & ~Qt::WindowMinimizeButtonHint & ~Qt::WindowMaximizeButtonHint);
    setWindowTitle(QString::fromUtf8(settingstexts::newPrinterTitle));
    setWindowModality(Qt::ApplicationModal);
    setPlaceholderText(QString::fromUtf8(settingstexts::newPrinterPlaceholder));
    // Wide enough for the whole of what to type, at any font.
    const int textRoom = fontMetrics().horizontalAdvance(placeholderText()) + 4 * fontMetrics().averageCharWidth();
    resize(std::max(400, textRoom), sizeHint().height());
    connect(this, &QLineEdit::returnPressed, this, &Addini::havenameit_slot);
    // A refusal speaks about the text it refused; once the text changes it no longer applies.
    connect(this, &QLineEdit::textChanged, this, [this] { setToolTip(QString()); });
}

// A refused name keeps the window open with the text, so the user can correct it.
void Addini::havenameit_slot()
{
    const QString name = text().trimmed();
    if (name.isEmpty())
        return refuse(settingstexts::nameNeededHint);
    const QString fileName = profileFileName(name);
    // A name that would leave the configuration folder, or that the file system refuses.
    if (!isSafeProfileName(fileName))
        return refuse(settingstexts::unsafeNameHint);
    const QString folder = configFolderPath();
    if (!folder.isEmpty() && QFileInfo::exists(folder + fileName)
        && !confirmReplace(this, shownProfileName(fileName)))
        return;
    close();
    emit havenameit_signal(name);
}

void Addini::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Cancel)) {
        close();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void Addini::refuse(const char *hint)
{
    const QString text = QString::fromUtf8(hint);
    setToolTip(text);
    QToolTip::showText(mapToGlobal(QPoint(0, height())), text, this);
}
