/*
 * Words a duration in seconds for the report, and turns such a wording back into minutes. Both
 * directions take their unit words from scantexts, so a changed wording stays readable here.
 */
#include "analysis/printtimetext.h"

#include "analysis/scantexts.h"

#include <QStringList>

#include <cmath>
#include <limits>

namespace {

// Truncates toward zero like a plain cast, but gives 0 for NaN and saturates beyond 32 bits,
// where the cast is undefined ("; Duration: 1e20" or "nan" would otherwise be garbage).
qint32 wholeSeconds(float seconds)
{
    if (std::isnan(seconds))
        return 0;
    // This is 2^31, one more than the largest qint32, which a float cannot hold exactly; hence >=
    // here but < below, where -2^31 itself still fits.
    if (seconds >= 2147483648.0f)
        return std::numeric_limits<qint32>::max();
    if (seconds < -2147483648.0f)
        return std::numeric_limits<qint32>::min();
    return qint32(seconds);
}

} // namespace

QString printTimeText(const QString &seconds)
{
    const qint32 s = wholeSeconds(seconds.toFloat());
    const qint32 days = s / 86400;
    // Counts the hours of whole days too: 90061 seconds give 1 day, 25 hours in all and 1 minute,
    // worded "1 Day 1 Hour 1 Mimutes".
    const qint32 allHours = s / 3600;
    const qint32 minutes = (s - allHours * 3600) / 60;

    QString text;
    qint32 hours = allHours;
    if (days >= 1) {
        text = QString::number(days) + (days == 1 ? scantexts::day : scantexts::days);
        hours = allHours % 24;
    }
    if (hours >= 1)
        text += QString::number(hours) + (hours == 1 ? scantexts::hour : scantexts::hours);
    return text + QString::number(minutes) + scantexts::minutes;
}

std::optional<qint64> minutesOfPrintTime(const QString &printtime)
{
    if (!printtime.endsWith(scantexts::minutes))
        return std::nullopt;
    qint64 minutes = 0;
    qint64 number = 0;
    // Each unit word applies to the number last read, and other words such as "about" are passed
    // over: "about 1 Day 2 Hours 3 Mimutes" gives 1440 + 120 + 3 = 1563.
    for (const QString &word : printtime.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool isNumber = false;
        const qint64 value = word.toLongLong(&isNumber);
        if (isNumber)
            number = value;
        else if (word == scantexts::day.trimmed() || word == scantexts::days.trimmed())
            minutes += number * 24 * 60;
        else if (word == scantexts::hour.trimmed() || word == scantexts::hours.trimmed())
            minutes += number * 60;
        else if (word == scantexts::minutes.trimmed())
            minutes += number;
    }
    return minutes;
}
