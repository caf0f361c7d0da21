/*
 * Judges a text by its length, then its characters, then its value.
 */
#include "frontend/digitsvalidator.h"

DigitsValidator::DigitsValidator(int top, QObject *parent)
    : QValidator(parent)
    , top(top)
    , maxDigits(QString::number(top).size())
{
}

QValidator::State DigitsValidator::validate(QString &input, int &) const
{
    if (input.isEmpty())
        return Intermediate;
    // With top 300, "0300" is refused here for its length, while "030" goes on and passes as 30.
    if (input.size() > maxDigits)
        return Invalid;
    int value = 0;
    for (const QChar c : qAsConst(input)) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return Invalid;
        value = value * 10 + (c.unicode() - '0');
    }
    return value <= top ? Acceptable : Invalid;
}
