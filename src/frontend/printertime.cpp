/*
 * Turns seconds into texts, looks up a layer by its height, and builds the result line from the
 * record's print time and profile name.
 */
#include "frontend/printertime.h"

#include "core/record/converter.h"
#include "frontend/frontendtexts.h"

#include <algorithm>
#include <cmath>

QString hoursAndMinutes(double seconds)
{
    // Rounding comes before the split, so 3599 s gives 1 h 0 min, not 60 min. NaN, infinite and
    // negative times count as 0.
    const qint64 minutes = std::isfinite(seconds) && seconds > 0 ? qint64(std::llround(seconds / 60)) : 0;
    if (minutes < 60)
        return frontendtexts::minutesOnly.arg(minutes);
    return frontendtexts::hoursMinutes.arg(minutes / 60).arg(minutes % 60);
}

QString minutesAndSeconds(double seconds)
{
    const qint64 whole = std::isfinite(seconds) && seconds > 0 ? qint64(std::llround(seconds)) : 0;
    return frontendtexts::minutesSeconds.arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

QString clockHoursMinutes(double seconds)
{
    const qint64 minutes = std::isfinite(seconds) && seconds > 0 ? qint64(std::llround(seconds / 60)) : 0;
    // Hours stay even at zero and minutes get two digits: 300 s gives 0 h 05 min.
    return frontendtexts::hoursMinutes.arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

const LayerTime *layerAt(const PrintTime &time, double z)
{
    // The layers must be sorted by rising z. For z 0.6 the search starts at 0.5995, so a layer at
    // 0.5998 matches; if the next is 0.8, the result is null. The pointer refers into time.layers.
    const auto found = std::lower_bound(time.layers.begin(), time.layers.end(), z - 0.0005,
                                        [](const LayerTime &layer, double height) { return layer.z < height; });
    return found != time.layers.end() && std::fabs(found->z - z) < 0.0005 ? &*found : nullptr;
}

QString profileShownName(const ConversionInputs &job)
{
    QString name = job.profilename;
    if (name.endsWith(QLatin1String(".ini")))
        name.chop(4);
    return name;
}

QString printerTimeLine(const Converter &record)
{
    const PrintTime &time = record.result.printtime;
    // Written as a negation so that NaN gives no line either.
    if (!(time.printSeconds > 0))
        return QString();
    return frontendtexts::printerTime.arg(profileShownName(record.job).toHtmlEscaped(),
                                          hoursAndMinutes(time.printSeconds),
                                          hoursAndMinutes(time.movesSeconds()),
                                          hoursAndMinutes(time.heatingSeconds));
}
