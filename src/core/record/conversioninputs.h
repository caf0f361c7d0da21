#pragma once

#include "core/timing/printerlimits.h"

#include <QString>
#include <QtGlobal>

// Everything a conversion reads from the job record. The record is built on it, so that a job
// is captured with one copy and runs, with its threads, on a value that nothing global changes.
struct ConversionInputs
{
    // The time as the header's conversion time line gives it.
    static QString conversionTimeNow();

    QString inputfile;
    QString fanspeed;
    QString fanonheight;
    QString bridgefanspeed;
    QString e0temp;
    QString e1temp;
    QString bedtemp;
    QString xwidth;
    QString ywidth;
    QString startgcode;
    QString endgcode;
    QString rightextrusion;
    QString leftextrusion;
    QString printtime;
    QString thickness;
    // The profile's temperature plan: the standby temperature of an idle nozzle (empty: both
    // stay at print temperature to the end) and the preheat seconds (empty: the default).
    QString standbytemp;
    QString preheattime;
    // The profile's name (its file, with ".ini") and what it says of the printer beyond its
    // plate and its code: the heaters' rates, and whether the printer's display gets M73 lines
    // of the remaining time.
    QString profilename;
    HeaterRates heaterrates;
    bool remainingtime = false;
    quint32 skiplines = 0;
    qint32 lasttool = 0;
    float minmodely = 0.0f;
};
