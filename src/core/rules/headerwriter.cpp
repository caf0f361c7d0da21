#include "core/record/conversioninputs.h"

#include "core/rules/gcodetexts.h"
#include "core/output/gcodewriter.h"
#include "core/record/jobnumbers.h"

#include <QDateTime>

namespace {

void writeTextLine(GcodeWriter &out, std::string_view before, const QString &text, std::string_view after = {})
{
    out.write(before);
    out.writeText(text);
    out.writeLine(after);
}

} // namespace

QString ConversionInputs::conversionTimeNow()
{
    return QDateTime::currentDateTime().toString(QLatin1String(gcodetext::conversionTimeFormat));
}

void ConversionInputs::writeHeader(GcodeWriter &front, GcodeWriter &out, const QString &conversionTime) const
{
    front.writeLine(gcodetext::createdBy);
    writeTextLine(front, gcodetext::conversionTime, conversionTime);
    writeTextLine(front, gcodetext::printTime, printtime);
    writeTextLine(front, gcodetext::commentStart, rightextrusion);
    writeTextLine(front, gcodetext::commentStart, leftextrusion);
    front.writeLine(gcodetext::minimumPlaceholder);
    front.writeLine(gcodetext::maximumPlaceholder);
    writeTextLine(out, gcodetext::bedWait, bedtemp, gcodetext::bedWaitNote);
    writeTextLine(out, gcodetext::t1Heat, e1temp, gcodetext::t1HeatNote);
    writeTextLine(out, gcodetext::t0Wait, e0temp, gcodetext::extruderWaitNote);
    if (heatedForPrinting(e1temp))
        writeTextLine(out, gcodetext::t1Wait, e1temp, gcodetext::extruderWaitNote);
    out.writeLine(gcodetext::startBlock);
    out.writeText(startgcode); // as held: without a final line feed the dots continue its last line
    out.writeLine(gcodetext::startBlockEnd);
}
