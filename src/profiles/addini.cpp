#include "profiles/addini.h"

#include "profiles/profilefilename.h"
#include "profiles/profilerules.h"
#include "profiles/settingstexts.h"

#include <QPoint>
#include <QToolTip>

Addini::Addini(QWidget *parent)
    : QLineEdit(parent)
{
    setWindowFlags(windowFlags() & ~Qt::WindowMinimizeButtonHint & ~Qt::WindowMaximizeButtonHint);
    setWindowTitle(QString::fromUtf8(settingstexts::newPrinterTitle));
    setWindowModality(Qt::ApplicationModal);
    resize(400, 25);
    connect(this, &QLineEdit::returnPressed, this, &Addini::havenameit_slot);
    // A refusal speaks about the text it refused; once the text changes it no longer applies.
    connect(this, &QLineEdit::textChanged, this, [this] { setToolTip(QString()); });
}

void Addini::havenameit_slot()
{
    // A name that would leave the configuration folder (or that the file system refuses)
    // keeps the window open with the text, so the user can correct it.
    if (!isSafeProfileName(profileFileName(text()))) {
        const QString hint = QString::fromUtf8(settingstexts::unsafeNameHint);
        setToolTip(hint);
        QToolTip::showText(mapToGlobal(QPoint(0, height())), hint, this);
        return;
    }
    close();
    emit havenameit_signal(text());
}
