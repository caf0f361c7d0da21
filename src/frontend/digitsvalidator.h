#pragma once

#include <QValidator>

// A whole number from 0 to `top` in plain digits 0-9, whatever the locale: no sign, no group
// separator, no other script's digits, no more digits than `top` has. The text goes into the
// G-code as it stands, so nothing else may stand in the field.
class DigitsValidator : public QValidator
{
public:
    DigitsValidator(int top, QObject *parent);

    State validate(QString &input, int &pos) const override;

private:
    const int top;
    const int maxDigits;
};
