/*
 * Writes the outcome of one source as a single line of JSON, put together by hand as bytes.
 * jsonLine collects the finished "key":value pieces in a list and joins them with commas, which
 * fixes the key order. The helpers above it each return a complete JSON value, so their results
 * can be nested without further quoting. The time and plan pointers are only read, and null stands
 * for not known.
 */
#include "cli/jsonreport.h"

#include "core/temperatures/planlines.h"
#include "core/timing/printtime.h"

#include <QLocale>

#include <cmath>

namespace {

QByteArray text(const QString &value)
{
    QByteArray out = "\"";
    for (const QChar c : value) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += '\\' + QString(c).toUtf8();
        else if (c.unicode() < 0x20)
            out += "\\u" + QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
        else
            out += QString(c).toUtf8();
    }
    return out + '"';
}

// Rounded to `decimals` and written as briefly as it reads back.
QByteArray number(double value, int decimals)
{
    // JSON has no notation for infinity or not-a-number.
    if (!std::isfinite(value))
        return "null";
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(value * scale) / scale;
    // With one decimal, 12.54 becomes 125.4, then 125, then 12.5. A value such as -0.04 rounds to
    // minus zero, which the comparison replaces by a plain 0.
    return QByteArray::number(rounded == 0 ? 0.0 : rounded, 'g', QLocale::FloatingPointShortest);
}

QByteArray texts(const QStringList &values)
{
    QByteArrayList items;
    for (const QString &value : values)
        items << text(value);
    return '[' + items.join(',') + ']';
}

// {"standby": 150, "heating_at_changes_s": 12.5, "T0": {"prints": true, "rests": 3, "waits_s": 12.5}, "T1": ...}
QByteArray idleNozzles(const PlanOutcome &plan)
{
    QByteArray nozzles = "{\"standby\":" + QByteArray::number(plan.standby)
                         + ",\"heating_at_changes_s\":" + number(plan.changeWaits(), 1);
    // Each entry brings its own leading comma, as the keys before the loop are always there.
    for (int tool = 0; tool < 2; ++tool)
        nozzles += ",\"T" + QByteArray::number(tool) + "\":{\"prints\":" + (plan.used[tool] ? "true" : "false")
                   + ",\"rests\":" + QByteArray::number(plan.rests[tool]) + ",\"waits_s\":" + number(plan.waits[tool], 1)
                   + '}';
    return nozzles + '}';
}

} // namespace

QByteArray jsonLine(const SourceOutcome &outcome)
{
    const PrintTime *time = outcome.time;
    QByteArrayList fields;
    fields << "\"source\":" + text(outcome.source);
    fields << "\"output\":" + (outcome.converted ? text(outcome.output) : QByteArray("null"));
    fields << "\"converted\":" + QByteArray(outcome.converted ? "true" : "false");
    if (!outcome.converted)
        fields << "\"reason\":" + text(outcome.reason);
    fields << "\"warnings\":" + texts(outcome.warnings);
    fields << "\"profile\":" + text(outcome.profile);
    fields << "\"filament_mm\":"
                  + (time ? "{\"T0\":" + number(time->filamentMm[0], 5) + ",\"T1\":" + number(time->filamentMm[1], 5) + '}'
                          : QByteArray("null"));
    fields << "\"slicer_minutes\":" + (outcome.slicerMinutes ? number(*outcome.slicerMinutes, 0) : QByteArray("null"));
    fields << "\"print_s\":" + (time ? number(time->printSeconds, 1) : QByteArray("null"));
    fields << "\"moves_s\":" + (time ? number(time->movesSeconds(), 1) : QByteArray("null"));
    fields << "\"heating_s\":" + (time ? number(time->heatingSeconds, 1) : QByteArray("null"));
    QByteArrayList layers;
    // Without a time the list stays empty and is written as [], not null.
    if (time) {
        for (const LayerTime &layer : time->layers)
            layers << "{\"z\":" + number(layer.z, 3) + ",\"s\":" + number(layer.seconds, 1) + '}';
    }
    fields << "\"layers\":[" + layers.join(',') + ']';
    fields << "\"idle_nozzles\":" + (outcome.plan ? idleNozzles(*outcome.plan) : QByteArray("null"));
    return '{' + fields.join(',') + "}\n";
}
