#include "frontend/inputvalidators.h"

#include "core/temperatures/standbymode.h"
#include "frontend/digitsvalidator.h"

#include <QRegExp>
#include <QRegExpValidator>

namespace {

// A height with one decimal; three-digit heights only where an alternative allows them
// (123.4 and 399.9, not 145.5).
constexpr char fanOnHeightPattern[] =
    "([0-3]{1,3}[\\.])([0-9]{1})|([0-9]{1,2}[\\.])([0-9]{1})|([0-9]{1}[\\.])([1-9]{1})|"
    "([3]{1}[0-9]{1,2}[\\.])([0-9]{1})";

// A decimal comma, as many keyboards type it, becomes the point that the G-code needs before
// the pattern looks at the text.
class CommaAsPoint : public QRegExpValidator
{
public:
    using QRegExpValidator::QRegExpValidator;

    State validate(QString &input, int &pos) const override
    {
        input.replace(QLatin1Char(','), QLatin1Char('.'));
        return QRegExpValidator::validate(input, pos);
    }
};

} // namespace

namespace inputvalidators {

QValidator *nozzleTemperature(QObject *parent)
{
    return new DigitsValidator(300, parent);
}

QValidator *bedTemperature(QObject *parent)
{
    return new DigitsValidator(120, parent);
}

QValidator *fanOnHeight(QObject *parent)
{
    return new CommaAsPoint(QRegExp(QString::fromLatin1(fanOnHeightPattern)), parent);
}

QValidator *fanSpeed(QObject *parent)
{
    return new DigitsValidator(100, parent);
}

QValidator *plateWidth(QObject *parent)
{
    return new DigitsValidator(9999, parent);
}

QValidator *standbyTemperature(QObject *parent)
{
    return new DigitsValidator(standbymode::highestStandby, parent);
}

QValidator *preheatSeconds(QObject *parent)
{
    return new DigitsValidator(standbymode::longestPreheat, parent);
}

} // namespace inputvalidators
