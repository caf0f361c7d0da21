/*
 * Asks a modal question before a profile is replaced or deleted. The two public functions only
 * supply the texts and the object name; one shared helper runs the box and turns the answer into a
 * bool.
 */
#include "profiles/profilequestions.h"

#include "profiles/settingstexts.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

bool confirm(QWidget *parent, const char *objectName, const QString &question, const char *action)
{
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(settingstexts::settingsTitle), question,
                    QMessageBox::Cancel, parent);
    box.setObjectName(QLatin1String(objectName));
    QPushButton *agree = box.addButton(QString::fromUtf8(action), QMessageBox::AcceptRole);
    box.setDefaultButton(QMessageBox::Cancel);
    box.exec();
    // exec() returns an opaque value for a custom button, so the clicked button itself is
    // compared; Escape and closing the box count as Cancel.
    return box.clickedButton() == agree;
}

} // namespace

bool confirmReplace(QWidget *parent, const QString &name)
{
    using namespace settingstexts;
    return confirm(parent, "replaceQuestion",
                   QString::fromUtf8(replaceQuestionPrefix) + name + QString::fromUtf8(replaceQuestionSuffix),
                   replaceAction);
}

bool confirmDelete(QWidget *parent, const QString &name)
{
    using namespace settingstexts;
    return confirm(parent, "deleteQuestion",
                   QString::fromUtf8(deleteQuestionPrefix) + name + QString::fromUtf8(deleteQuestionSuffix),
                   deleteAction);
}
