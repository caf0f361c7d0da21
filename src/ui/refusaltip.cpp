#include "ui/refusaltip.h"

#include "ui/windowtexts.h"

#include <QLineEdit>
#include <QPoint>
#include <QToolTip>

void explainRefusals(QLineEdit *field, const QString &label, const QString &rule)
{
    const QString tip = windowtexts::refusedInput.arg(label, rule);
    QObject::connect(field, &QLineEdit::inputRejected, field, [field, tip] {
        field->setToolTip(tip);
        QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())), tip, field);
    });
    QObject::connect(field, &QLineEdit::textChanged, field, [field] {
        field->setToolTip(QString());
        QToolTip::hideText();
    });
}
