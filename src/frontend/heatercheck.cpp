#include "frontend/heatercheck.h"

#include "core/record/converter.h"
#include "core/record/jobnumbers.h"
#include "core/temperatures/standbymode.h"
#include "frontend/frontendtexts.h"

namespace {

bool extrudes(const QString &grams)
{
    return grams.toDouble() > 0;
}

// What a nozzle that prints `grams` says about its temperature field.
void checkTemperature(const QString &field, const QString &label, const QString &side,
                      const QString &grams, QStringList &warnings)
{
    const int temperature = field.toInt();
    if (temperature == 0)
        warnings << frontendtexts::nozzleLeftCold.arg(label, side, grams.toHtmlEscaped());
    else if (!extrudesAt(field))
        warnings << frontendtexts::nozzleTooCool.arg(label, field.toHtmlEscaped(), side, grams.toHtmlEscaped());
}

// The right nozzle's weight, with the left one's when its parts go to it too.
QString rightNozzleGrams(const Converter &record, bool takesLeftParts)
{
    if (!takesLeftParts)
        return record.rightweight;
    if (!extrudes(record.rightweight))
        return record.leftweight;
    return QString::number(record.rightweight.toDouble() + record.leftweight.toDouble());
}

// A heated T1 whose parts go to T0 still gets its priming line, which it cannot push at that
// temperature; the priming then selects T0 for the model. The temperature plan heats and primes
// no nozzle that never prints.
QString t1AfterItsPriming(const Converter &record)
{
    if (!heatedForPrinting(record.e1temp) || standbymode::standbyTemperature(record))
        return QString();
    return frontendtexts::t1PrimedCold.arg(record.e1temp.toHtmlEscaped());
}

} // namespace

QStringList heaterWarnings(const Converter &record)
{
    // E0 is the right nozzle (T0), E1 the left one (T1).
    const bool leftExtrudes = extrudes(record.leftweight);
    const bool leftPartsGoRight = leftExtrudes && everyToolChangeSelectsT0(record.e1temp);
    QStringList warnings;
    if (extrudes(record.rightweight) || leftPartsGoRight)
        checkTemperature(record.e0temp, frontendtexts::e0Label, frontendtexts::rightNozzle,
                         rightNozzleGrams(record, leftPartsGoRight), warnings);
    if (leftPartsGoRight) {
        warnings << frontendtexts::leftPartsGoRight.arg(record.e1temp.toHtmlEscaped(), record.leftweight.toHtmlEscaped(),
                                                        t1AfterItsPriming(record));
    } else if (leftExtrudes) {
        checkTemperature(record.e1temp, frontendtexts::e1Label, frontendtexts::leftNozzle,
                         record.leftweight, warnings);
    }
    return warnings;
}
