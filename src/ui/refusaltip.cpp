#include "ui/refusaltip.h"

#include "ui/windowtexts.h"

#include <QApplication>
#include <QLineEdit>
#include <QPoint>
#include <QToolTip>

void explainRefusals(QLineEdit *field, const QString &label, const QString &rule)
{
    const QString tip = windowtexts::refusedInput.arg(label, rule);
    const auto showTip = [field, tip] {
        QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())), tip, field);
    };
    QObject::connect(field, &QLineEdit::inputRejected, field, [field, tip, showTip] {
        field->setToolTip(tip);
        showTip();
    });
    // Every key hides a tip; after a refusal it comes back with the next keys, or "-5" would
    // read 5 without a word on why.
    QObject::connect(field, &QLineEdit::textEdited, field, [field, showTip] {
        if (!field->toolTip().isEmpty())
            showTip();
    });
    QObject::connect(qApp, &QApplication::focusChanged, field, [field](QWidget *left) {
        if (left != field || field->toolTip().isEmpty())
            return;
        field->setToolTip(QString());
        QToolTip::hideText();
    });
}
