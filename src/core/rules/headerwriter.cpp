/*
 * Writes what precedes the model from the job's texts, split over two writers: the part that is
 * completed later goes to one, the heating, start block and priming to the other. The same path
 * serves a pass writing its output and a caller that wants only the second part as bytes in
 * memory.
 */
#include "core/rules/headerwriter.h"

#include "core/record/conversioninputs.h"
#include "core/rules/gcodetexts.h"
#include "core/output/gcodewriter.h"
#include "core/record/jobnumbers.h"
#include "core/rules/priming.h"

#include <QBuffer>

namespace {

constexpr int smallBlock = 4096;

void writeTextLine(GcodeWriter &out, std::string_view before, const QString &text, std::string_view after = {})
{
    out.write(before);
    out.writeText(text);
    out.writeLine(after);
}

} // namespace

void writeHeader(const ConversionInputs &job, GcodeWriter &front, GcodeWriter &out, const QString &conversionTime,
                 NozzlesInUse nozzles)
{
    front.writeLine(gcodetext::createdBy);
    writeTextLine(front, gcodetext::conversionTime, conversionTime);
    writeTextLine(front, gcodetext::printTime, job.printtime);
    writeTextLine(front, gcodetext::commentStart, job.rightextrusion);
    writeTextLine(front, gcodetext::commentStart, job.leftextrusion);
    front.writeLine(gcodetext::minimumPlaceholder);
    front.writeLine(gcodetext::maximumPlaceholder);
    writeTextLine(out, gcodetext::bedWait, job.bedtemp, gcodetext::bedWaitNote);
    // M104 sets T1's target without waiting, so T1 warms up while M109 holds the printer for T0;
    // T1's own wait comes last.
    if (nozzles.t1)
        writeTextLine(out, gcodetext::t1Heat, job.e1temp, gcodetext::t1HeatNote);
    if (nozzles.t0)
        writeTextLine(out, gcodetext::t0Wait, job.e0temp, gcodetext::extruderWaitNote);
    if (nozzles.t1 && heatedForPrinting(job.e1temp))
        writeTextLine(out, gcodetext::t1Wait, job.e1temp, gcodetext::extruderWaitNote);
    out.writeLine(gcodetext::startBlock);
    out.writeText(job.startgcode); // as held: without a final line feed the dots continue its last line
    out.writeLine(gcodetext::startBlockEnd);
}

void writeModelStart(const ConversionInputs &job, GcodeWriter &front, GcodeWriter &out,
                     const QString &conversionTime, NozzlesInUse nozzles)
{
    writeHeader(job, front, out, conversionTime, nozzles);
    // Priming follows the header because the nozzles must have been heated and the start block run
    // before they extrude.
    if (nozzles.t0 && heatedForPrinting(job.e0temp))
        primeT0(job, out);
    if (nozzles.t1 && heatedForPrinting(job.e1temp))
        primeT1(job, out);
    out.writeLine(gcodetext::startingModel);
}

// The conversion time can be left empty here: it goes only to the front part, which is dropped.
QByteArray modelStartLines(const ConversionInputs &job, NozzlesInUse nozzles)
{
    QByteArray front;
    QByteArray start;
    QBuffer frontBuffer(&front);
    QBuffer startBuffer(&start);
    frontBuffer.open(QIODevice::WriteOnly);
    startBuffer.open(QIODevice::WriteOnly);
    {
        GcodeWriter frontOut(frontBuffer, smallBlock);
        GcodeWriter out(startBuffer, smallBlock);
        writeModelStart(job, frontOut, out, QString(), nozzles);
        // The writer gathers its output in blocks, so the last bytes must reach the buffer before
        // start is returned.
        out.flush();
    }
    return start;
}
