/*
 * Reads the head of a converted file up to the line that starts the model, and traces the moves
 * before it. PrintHeader::read lets the helpers below pick the values out of the header's lines,
 * then passes the same lines to a PathTracer, whose sink gathers the bounds of what is extruded.
 * The state the tracer ends with becomes bodyState, from which the model can be traced on. The two
 * questions about temperature look at the texts that read has stored, so they need a successful
 * read first.
 */
#include "preview/printheader.h"

#include "core/reading/gcodeline.h"
#include "core/rules/gcodetexts.h"
#include "core/record/jobnumbers.h"
#include "preview/linewords.h"
#include "preview/pathtracer.h"
#include "preview/previewtexts.h"
#include "preview/stretchlines.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

using gcodeline::startsWith;

// "; Right nozzle extrudes  40.0220  grams" -> "40.0220"
QString weightOf(std::string_view line, std::string_view prefix)
{
    // The caller must have matched the prefix already: remove_prefix is undefined on a shorter
    // line.
    line.remove_prefix(prefix.size());
    QString text = QString::fromLatin1(line.data(), int(line.size()));
    text.remove(QLatin1String(previewtexts::gramsWord));
    return text.trimmed();
}

// "M104 T1 S215 ; set extruder target temperature" -> "215"
QString temperatureOf(std::string_view line, std::string_view prefix)
{
    line.remove_prefix(prefix.size());
    // When no space follows the number, section gives back the whole rest of the line.
    return QString::fromLatin1(line.data(), int(line.size())).section(QLatin1Char(' '), 0, 0);
}

// "; Idle nozzle T1: prints at 210 C, rests 3 times at 150 C, waits 12 s at tool changes", or
// "...: never prints, not heated".
void readPlan(std::string_view line, PrintHeader::NozzlePlan plan[2])
{
    line.remove_prefix(gcodetext::planComment.size());
    const QString text = QString::fromLatin1(line.data(), int(line.size()));
    const int tool = text.left(1).toInt();
    static const QRegularExpression printing(
        QStringLiteral("^\\d: prints at (\\d+) C, rests (\\d+) times at (\\d+) C, waits (\\d+) s"));
    const QRegularExpressionMatch match = printing.match(text);
    PrintHeader::NozzlePlan &nozzle = plan[tool == 1 ? 1 : 0];
    nozzle.given = true;
    // Without a match the captured texts are empty and toInt makes them 0, so a nozzle that never
    // prints is given, with prints false and no numbers. The first example above yields printsAt
    // 210, rests 3, standby 150 and waits 12.
    nozzle.prints = match.hasMatch();
    nozzle.printsAt = match.captured(1).toInt();
    nozzle.rests = match.captured(2).toInt();
    nozzle.standby = match.captured(3).toInt();
    nozzle.waits = match.captured(4).toInt();
}

// The first line of a converted file, or what is left of it in a file cut inside it.
bool opensAConvertedFile(std::string_view line, bool fileEndsThere)
{
    // The second test is turned round, the stem starting with the line, so a file cut off inside
    // its first line passes here and read can call it Incomplete instead of NotConverted.
    return startsWith(line, previewtexts::createdByStem)
           || (fileEndsThere && startsWith(previewtexts::createdByStem, line));
}

// Unites the rectangles of all extrusions into one. The first one replaces the null rectangle that
// bounds starts as.
class BoundsSink : public PathSink
{
public:
    void extrude(int, QPointF from, QPointF to) override
    {
        // A move may run to the left or down, which would give a negative size: (10,5) to (2,5)
        // becomes x 2, width 8, height 0, and is then widened to a height of 0.02.
        bounds |= QRectF(from, to).normalized();
        if (bounds.isEmpty()) // a line along an axis has no area; keep it as a thin box
            bounds = bounds.adjusted(-0.01, -0.01, 0.01, 0.01);
    }
    QRectF bounds;
};

} // namespace

bool PrintHeader::leftPartsPrintWithRight() const
{
    // An empty weight converts to 0, so a header without a left weight answers no.
    return grams[1].toDouble() > 0 && !temperature[1].isEmpty() && everyToolChangeSelectsT0(temperature[1]);
}

bool PrintHeader::tooCoolToExtrude(int tool) const
{
    // A temperature that the header does not give is not taken as too cool.
    return !temperature[tool].isEmpty() && !extrudesAt(temperature[tool]);
}

PreviewError PrintHeader::read(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return PreviewError::Missing;
    fileSize = info.size();
    const qint64 headSize = std::min(fileSize, maxHeadBytes);
    StretchLines reader(path, 0, headSize);
    if (!reader.isOpen() || info.isDir())
        return PreviewError::Unreadable;

    BoundsSink bounds;
    PathTracer tracer(MachineState(), true, fileSize, &bounds);
    std::string_view line;
    qint64 offset;
    bool first = true;
    bool low = false, high = false;
    while (reader.next(line, offset)) {
        // The line's end reaches the file's size only when nothing follows it, not even a line
        // feed.
        if (first && !opensAConvertedFile(line, offset + qint64(line.size()) >= fileSize))
            return PreviewError::NotConverted;
        first = false;
        if (startsWith(line, gcodetext::startingModel)) {
            // Leaves before the tracer sees this line, so bodyState is the state in front of
            // bodyStart and a trace from there reads the line itself.
            bodyStart = offset;
            break;
        }
        if (startsWith(line, gcodetext::minimumPlaceholder)) {
            const LineWords corner = LineWords::axesOf(line);
            low = corner.hasX && corner.hasY;
            minX = corner.x;
            minY = corner.y;
        } else if (startsWith(line, gcodetext::maximumPlaceholder)) {
            const LineWords corner = LineWords::axesOf(line);
            high = corner.hasX && corner.hasY && corner.hasZ;
            maxX = corner.x;
            maxY = corner.y;
            maxZ = corner.z;
        } else if (startsWith(line, previewtexts::rightWeightPrefix)) {
            grams[0] = weightOf(line, previewtexts::rightWeightPrefix);
        } else if (startsWith(line, previewtexts::leftWeightPrefix)) {
            grams[1] = weightOf(line, previewtexts::leftWeightPrefix);
        } else if (startsWith(line, gcodetext::planComment)) {
            readPlan(line, plan);
        } else if (startsWith(line, gcodetext::t0Wait)) {
            temperature[0] = temperatureOf(line, gcodetext::t0Wait);
        } else if (startsWith(line, gcodetext::t1Heat)) {
            temperature[1] = temperatureOf(line, gcodetext::t1Heat);
        }
        tracer.line(line, offset);
    }
    // Asked before the next test, since a read error also ends the loop early and would pass for a
    // file cut short.
    if (reader.failed())
        return PreviewError::Unreadable;
    // A converted head that the file's end cuts short (a converted file is never empty).
    if (bodyStart < 0 && headSize == fileSize && tracer.endOfModel() < 0)
        return PreviewError::Incomplete;
    // What still has no model start here is either a head longer than maxHeadBytes or a file with
    // a model end but no start, and both are refused below.
    hasExtents = low && high;
    if (!hasExtents || bodyStart < 0)
        return PreviewError::NotConverted;
    bodyState = tracer.state();
    preludeBounds = bounds.bounds;
    return PreviewError::None;
}
