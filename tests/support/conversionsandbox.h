#pragma once

#include "core/record/converter.h"
#include "core/job/mythread.h"
#include "testenvironment.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

// A fresh home with a configuration folder and a folder for sources, and a job record set to
// the short job's inputs; runs conversions there and collects the codes they send.
class ConversionSandbox
{
public:
    ConversionSandbox()
        : documents(testenv::freshDocuments(home))
    {
        QDir(documents).mkpath(QStringLiteral("Zelvatrin"));
        QDir(home.path()).mkpath(QStringLiteral("prints"));
        converter.reset();
        converter.xwidth = converter.ywidth = QStringLiteral("200");
        converter.skiplines = 0;
        converter.e0temp = QStringLiteral("220");
        converter.e1temp = QStringLiteral("210");
        converter.bedtemp = QStringLiteral("60");
        converter.fanspeed = QStringLiteral("50");
        converter.fanonheight = QStringLiteral("0.6");
        converter.bridgefanspeed = QStringLiteral("85");
        converter.thickness = QStringLiteral("0.2");
        converter.minmodely = 90;
        converter.lasttool = 0;
        converter.accelstate = 0;
        converter.startgcode = QStringLiteral("G28\n");
        converter.endgcode = QStringLiteral("M84\n");
        converter.printtime = QStringLiteral("about 1 Hours 2 Mimutes");
        converter.rightextrusion = converter.leftextrusion = QStringLiteral("none");
    }

    QString configFolder() const { return documents + QStringLiteral("/Zelvatrin/"); }
    QString olderWorkFile() const { return configFolder() + QStringLiteral("TEMP_GCODE"); }
    QString sourcePath(const QString &name = QStringLiteral("job.gcode")) const
    {
        return home.path() + QStringLiteral("/prints/") + name;
    }
    QString outputPath(const QString &name = QStringLiteral("job.gcode")) const
    {
        return home.path() + QStringLiteral("/prints/ZV_") + name;
    }

    // Writes the source and makes it the record's input.
    void useSource(const QByteArray &bytes, const QString &name = QStringLiteral("job.gcode"))
    {
        QVERIFY(testenv::writeFile(sourcePath(name), bytes));
        converter.inputfile = sourcePath(name);
    }

    // The conversion on this thread, as a command-line tool calls it.
    QString convertHere()
    {
        QList<int> codes;
        QObject collector;
        collectFrom(QThread::currentThread(), collector, codes);
        converter.captureJob();
        converter.convert();
        return joined(codes);
    }

    // The conversion on the worker, as the window starts it.
    QString convertOnWorker()
    {
        QList<int> codes;
        QObject collector;
        collectFrom(&mythread, collector, codes);
        converter.captureJob();
        mythread.start();
        mythread.wait();
        return joined(codes);
    }

    // A code sent from another thread than the job's, which the window would take out of order,
    // shows as -1 in `codes`, where it arrives.
    static void collectFrom(QThread *jobThread, QObject &collector, QList<int> &codes)
    {
        QObject::connect(
            &mythread, &Mythread::pleaseUpdateOutput, &collector,
            [jobThread, &codes](int code) { codes << (QThread::currentThread() == jobThread ? code : -1); },
            Qt::DirectConnection);
    }

    // Codes separated by spaces; a run of 1s (any number of them) shows as one "1".
    static QString joined(const QList<int> &codes)
    {
        QStringList parts;
        for (int code : codes) {
            if (!(code == 1 && !parts.isEmpty() && parts.last() == QLatin1String("1")))
                parts << QString::number(code);
        }
        return parts.join(QLatin1Char(' '));
    }

    // What the output holds between "; Starting model codes" and the Z lift of the ending.
    static QByteArray bodyOf(const QByteArray &output)
    {
        const QByteArray start("; Starting model codes\n");
        const int from = output.indexOf(start);
        const int to = output.lastIndexOf("G1 F1200 Z");
        if (from < 0 || to < from)
            return QByteArray("<no body>");
        return output.mid(from + start.size(), to - from - start.size());
    }

    QTemporaryDir home;
    const QString documents;
};
