/*
 * Formats the computer's current local time with the pattern that gcodetext supplies.
 */
#include "core/record/conversioninputs.h"

#include "core/rules/gcodetexts.h"

#include <QDateTime>

QString ConversionInputs::conversionTimeNow()
{
    return QDateTime::currentDateTime().toString(QLatin1String(gcodetext::conversionTimeFormat));
}
