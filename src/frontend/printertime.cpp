#include "frontend/printertime.h"

#include "core/record/converter.h"
#include "frontend/frontendtexts.h"

#include <cmath>

QString hoursAndMinutes(double seconds)
{
    const qint64 minutes = std::isfinite(seconds) && seconds > 0 ? qint64(std::llround(seconds / 60)) : 0;
    if (minutes < 60)
        return frontendtexts::minutesOnly.arg(minutes);
    return frontendtexts::hoursMinutes.arg(minutes / 60).arg(minutes % 60);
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
    if (!(time.printSeconds > 0))
        return QString();
    return frontendtexts::printerTime.arg(profileShownName(record.job).toHtmlEscaped(),
                                          hoursAndMinutes(time.printSeconds),
                                          hoursAndMinutes(time.movesSeconds()),
                                          hoursAndMinutes(time.heatingSeconds));
}
