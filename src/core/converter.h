#pragma once

#include "core/conversioninputs.h"
#include "core/conversionresult.h"

#include <QString>
#include <QtGlobal>
#include <atomic>
#include <limits>

// The job record shared by every part of the program; there is exactly one, `converter`.
// Numbers typed by the user or read from files are held as text and converted where used.
class Converter
{
public:
    Converter();

    void reset();

    // Copies everything a conversion reads into `job`. Called on the GUI thread right
    // before the worker starts, so later edits (a Settings window saving) cannot reach it.
    void captureJob();
    // The whole conversion of `job`, reported through the record's counters and the worker's
    // signal; runs on the worker thread.
    void convert();

    static QString extractNumber(QString text);

    // Profile store: files in the configuration folder.
    void loadProfile(const QString &fileName);
    void loadCache();
    // Both give false when the file could not be written; the earlier file then stays.
    bool saveCache(const QString &fileName, bool overwrite);
    bool writeProfile(bool current);
    static QString defaultStartBlock();
    static QString defaultEndBlock();

    QString fanspeed;
    QString fanonheight;
    QString bridgefanspeed;
    QString e0temp;
    QString e1temp;
    QString bedtemp;
    QString inputfile;
    QString outputfile;
    QString profilename;
    QString xwidth;
    QString ywidth;
    QString startgcode;
    QString endgcode;
    quint32 skiplines = 0;
    QString rightextrusion;
    QString leftextrusion;
    // The grams of the weight lines that those sentences quote; empty when the file has none.
    QString rightweight;
    QString leftweight;
    QString printtime;
    qint32 lasttool = 0;
    QString statustext;
    std::atomic<qint64> filesize{0};
    std::atomic<qint64> fileposition{0};
    float minmodely = 0.0f;
    // The lowest Y (from the plate centre) of the last scanned file's chunks above 0; infinity
    // when it has none. Kept so that a profile loaded after the scan (Settings) still primes
    // below the model instead of at half the plate, across it.
    float modellowesty = std::numeric_limits<float>::infinity();
    QString thickness;
    quint8 accelstate = 0;

    // The frozen inputs of the running (or last) conversion.
    ConversionInputs job;
    // What the last conversion found; written before its code 2 is sent.
    ConversionResult result;
};

extern Converter converter;
