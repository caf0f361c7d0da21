#include "frontend/heatercheck.h"

#include "core/converter.h"
#include "frontend/frontendtexts.h"

namespace {

struct Nozzle
{
    const QString &field;
    const QString &label;
    const QString &grams;
    const QString &side;
};

} // namespace

QStringList heaterWarnings(const Converter &record)
{
    // E0 is the right nozzle (T0), E1 the left one (T1).
    const Nozzle nozzles[] = {
        {record.e0temp, frontendtexts::e0Label, record.rightweight, frontendtexts::rightNozzle},
        {record.e1temp, frontendtexts::e1Label, record.leftweight, frontendtexts::leftNozzle},
    };
    QStringList warnings;
    for (const Nozzle &nozzle : nozzles) {
        if (nozzle.field.toInt() == 0 && nozzle.grams.toDouble() > 0)
            warnings << frontendtexts::nozzleLeftCold.arg(nozzle.label, nozzle.side,
                                                          nozzle.grams.toHtmlEscaped());
    }
    return warnings;
}
