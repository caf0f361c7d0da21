#pragma once

#include "core/record/conversioninputs.h"
#include "core/record/conversionresult.h"

#include <QString>
#include <QtGlobal>
#include <limits>

// The job record shared by every part of the program; there is exactly one, `converter`.
// Numbers typed by the user or read from files are held as text and converted where used.
// What a conversion reads is its base; the rest is what the program learns or shows about a job.
class Converter : public ConversionInputs
{
public:
    Converter();

    void reset();

    // Copies everything a conversion reads into `job`. Called on the GUI thread right
    // before the worker starts, so later edits (a Settings window saving) cannot reach it.
    void captureJob();
    // The whole conversion of `job`, reported through the record and the worker's signal;
    // runs on the worker thread.
    void convert();

    static QString extractNumber(QString text);
    // A value not yet known: one U+0000 character, which converts to 0.
    static QString unknownValue();

    // Profile store: files in the configuration folder. Defined with the store, in
    // profiles/recordprofile.cpp, so that core needs nothing of profiles.
    void loadProfile(const QString &fileName);
    void loadCache();
    // Both give false when the file could not be written; the earlier file then stays.
    bool saveCache(const QString &fileName, bool overwrite);
    bool writeProfile(bool current);
    static QString defaultStartBlock();
    static QString defaultEndBlock();

    QString outputfile;
    // The profile's heater rate lines as its file holds them, written back when it is saved.
    QString heaterlines;
    // The grams that the weight sentences of rightextrusion and leftextrusion quote; empty when
    // the file has no weight lines.
    QString rightweight;
    QString leftweight;
    // The lowest Y (from the plate centre) of the last scanned file's chunks above 0; infinity
    // when it has none. Kept so that a profile loaded after the scan (Settings) still primes
    // below the model instead of at half the plate, across it.
    float modellowesty = std::numeric_limits<float>::infinity();
    quint8 accelstate = 0;
    // Seconds a conversion waits for a lock file that cannot be judged (empty, damaged, another
    // computer's) before it gives up; the user may delete the file meanwhile.
    int lockwait = 30;

    // The frozen inputs of the running (or last) conversion.
    ConversionInputs job;
    // What the last conversion found; written before its code 2 is sent.
    ConversionResult result;
};

extern Converter converter;
