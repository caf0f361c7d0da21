#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

struct PlanOutcome;
struct PrintTime;

// What --json says of one source: one JSON object on one line, its keys always in this order
// (source, output, converted, reason when not converted, warnings, profile, filament_mm,
// slicer_minutes, print_s, moves_s, heating_s, layers, idle_nozzles); what is not known is null.
struct SourceOutcome
{
    QString source;
    QString output;
    bool converted = false;
    QString reason;
    QStringList warnings;
    QString profile;
    std::optional<double> slicerMinutes;
    const PrintTime *time = nullptr; // of the output, when it was converted
    const PlanOutcome *plan = nullptr; // the temperature plan's, when it was converted with one
};

QByteArray jsonLine(const SourceOutcome &outcome);
