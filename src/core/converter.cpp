#include "core/converter.h"

#include "core/conversionjob.h"
#include "core/recordprogress.h"

namespace {
// A value not yet known: one U+0000 character, which converts to 0. A function, not a
// global, because the global record is built during static initialisation.
QString unknownValue()
{
    return QString(QChar(0));
}
}

Converter::Converter()
{
    xwidth = unknownValue();
    ywidth = unknownValue();
    reset();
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
    ConversionJob(job, progress).run(accelstate);
}
