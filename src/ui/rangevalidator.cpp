/*
 * Turns Qt's intermediate verdict into a refusal once the typed number exceeds the top; other
 * verdicts pass unchanged, as does an empty field.
 */
#include "ui/rangevalidator.h"

Rangevalidator::Rangevalidator(int bottom, int top, QObject *parent)
    : QIntValidator(bottom, top, parent)
{
}

QValidator::State Rangevalidator::validate(QString &input, int &pos) const
{
    const State state = QIntValidator::validate(input, pos);
    if (state != Intermediate)
        return state;
    bool ok = false;
    const qlonglong value = locale().toLongLong(input, &ok);
    return ok && value > top() ? Invalid : state;
}
