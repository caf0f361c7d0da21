#include "core/record/converter.h"

#include "core/job/conversionjob.h"
#include "core/job/recordprogress.h"
#include "core/numbers/numberrun.h"

#include <QByteArray>

Converter::Converter()
{
    xwidth = unknownValue();
    ywidth = unknownValue();
    reset();
}

// A function, not a global, because the global record is built during static initialisation.
QString Converter::unknownValue()
{
    return QString(QChar(0));
}

// Characters outside Latin-1 become '?', which is never part of a number.
QString Converter::extractNumber(QString text)
{
    const QByteArray bytes = text.toLatin1();
    const std::pair<const char *, const char *> run = numberRun(bytes.constData(), bytes.constData() + bytes.size());
    return QString::fromLatin1(run.first, int(run.second - run.first));
}

void Converter::reset()
{
    e0temp = QStringLiteral("0");
    e1temp = QStringLiteral("0");
    bedtemp = QStringLiteral("0");
    rightextrusion = QStringLiteral("none");
    leftextrusion = QStringLiteral("none");
    rightweight.clear();
    leftweight.clear();
    printtime = QStringLiteral("none");
    thickness = unknownValue();
    skiplines = 0;
}

void Converter::captureJob()
{
    job = static_cast<const ConversionInputs &>(*this);
}

void Converter::convert()
{
    RecordProgress progress(*this);
    ConversionJob(job, progress, std::chrono::seconds(lockwait)).run(accelstate);
}
