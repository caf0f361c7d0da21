#include "analysis/sourcescan.h"

#include "analysis/boundedlines.h"
#include "analysis/printtimetext.h"
#include "analysis/scantexts.h"
#include "core/platform/filetext.h"
#include "core/record/converter.h"
#include "core/rules/gcodetexts.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Lines of the slicer's dialect that the scan recognises, tested at the line's first character.
const char bedTemperature[] = "M109 S";
const char leftWeight[] = "; Left Toolhead Weight (grams): ";
const char rightWeight[] = "; Right Toolhead Weight (grams):"; // no space: it matches without one
const char nozzleTemperature[] = "M104 S";
// Older slicer versions name the tool first: "M104 T0 S230; Temperature Change".
const char olderNozzleT0[] = "M104 T0 S";
const char olderNozzleT1[] = "M104 T1 S";
const char thicknessComment[] = "; Thickness ";
const char durationComment[] = "; Duration: ";
const char chunkComment[] = "; Chunk";
const char foreignMarkers[][6] = {"M109", "M1000", "M117"};
const char modelStart[] = "M73 P0; Update";
// Older slicer versions write the first progress line without "Update": "M73 P0; ".
const char olderModelStart[] = "M73 P0;";

enum class LineOutcome { Read, ChunkTwo, ForeignMarker, NotText };

// The lines read before the first one that begins with `marker`, and the lowest plate Y of
// chunk 0 after it: the model's first layer, which counts once that line proves to be the start.
struct ModelStart
{
    void see(const QByteArray &line)
    {
        if (found)
            return;
        if (line.startsWith(marker))
            found = true;
        else
            ++count;
    }

    void seeChunkZeroY(float plateY)
    {
        if (found && std::isfinite(plateY))
            lowestChunkZeroY = std::min(lowestChunkZeroY, plateY);
    }

    const char *marker;
    bool found = false;
    quint32 count = 0;
    float lowestChunkZeroY = std::numeric_limits<float>::infinity();
};

struct ScanState
{
    Converter &record;
    QStringList &paragraphs;
    int halfPlate = 0;
    float chunk = 0.0f;
    bool sawChunk = false;
    bool sawText = false; // a character other than a blank
    ModelStart modelStartLine{modelStart};
    ModelStart olderModelStartLine{olderModelStart};
};

// The word after the first `letter`, up to the next space. Without that letter the line itself
// is cut at its first space, which for a Y seldom gives a number.
QString wordAfter(const QByteArray &line, char letter)
{
    const int from = line.indexOf(letter) + 1;
    int end = line.indexOf(' ', from);
    if (end < 0)
        end = line.size();
    return filetext::decoded(line.constData() + from, end - from);
}

// Field n of the line split at every single space, empty fields kept.
QString field(const QByteArray &line, int n)
{
    return filetext::decoded(line).section(QLatin1Char(' '), n, n);
}

// The line's first run of number bytes, as text.
QString firstNumberText(const QByteArray &line)
{
    return Converter::extractNumber(filetext::decoded(line));
}

// Temperatures of 5 or less are switch-off commands, and a text that is no whole number reads as 0.
void keepTemperature(const QString &value, QString &target)
{
    if (value.toInt() > 5)
        target = value;
}

// The number after the prefix, up to a blank or the ';' that the older lines put right after it.
QString olderTemperature(const QByteArray &line)
{
    const int from = int(sizeof olderNozzleT0) - 1;
    int end = from;
    while (end < line.size() && line.at(end) != ' ' && line.at(end) != ';')
        ++end;
    return filetext::decoded(line.constData() + from, end - from);
}

void markTool(const QByteArray &line, Converter &record)
{
    if (line.contains("T0"))
        record.lasttool = 0;
    else if (line.contains("T1"))
        record.lasttool = 1;
}

bool isForeignMarker(const QByteArray &line)
{
    for (const char *marker : foreignMarkers) {
        if (line.startsWith(marker))
            return true;
    }
    return false;
}

LineOutcome recognise(const QByteArray &line, ScanState &state)
{
    Converter &record = state.record;
    if (line.startsWith(bedTemperature)) {
        keepTemperature(wordAfter(line, 'S'), record.bedtemp);
    } else if (line.startsWith(leftWeight)) {
        record.leftweight = field(line, 5);
        record.leftextrusion = scantexts::leftWeight(record.leftweight);
        state.paragraphs << record.leftextrusion;
    } else if (line.startsWith(rightWeight)) {
        record.rightweight = field(line, 5);
        record.rightextrusion = scantexts::rightWeight(record.rightweight);
        state.paragraphs << record.rightextrusion;
    } else if (line.startsWith(nozzleTemperature)) {
        if (line.contains("T0"))
            keepTemperature(wordAfter(line, 'S'), record.e0temp);
        else if (line.contains("T1"))
            keepTemperature(wordAfter(line, 'S'), record.e1temp);
    } else if (line.startsWith(olderNozzleT0)) {
        keepTemperature(olderTemperature(line), record.e0temp);
    } else if (line.startsWith(olderNozzleT1)) {
        keepTemperature(olderTemperature(line), record.e1temp);
    } else if (line.startsWith(thicknessComment)) {
        record.thickness = firstNumberText(line);
    } else if (line.startsWith(durationComment)) {
        record.printtime = field(line, 2);
    } else if (line.startsWith(chunkComment)) {
        state.sawChunk = true;
        state.chunk = firstNumberText(line).toFloat();
        if (state.chunk == 2.0f)
            return LineOutcome::ChunkTwo;
    } else if (isForeignMarker(line)) {
        return LineOutcome::ForeignMarker;
    }
    return LineOutcome::Read;
}

void countHeader(const QByteArray &line, ScanState &state)
{
    state.modelStartLine.see(line);
    state.olderModelStartLine.see(line);
}

// Lowers the priming lines' reference Y to a plate Y of the model.
void lowerModelYTo(float candidate, ScanState &state)
{
    // An infinite Y ("inf", or beyond float range) would put the priming lines nowhere.
    if (std::isfinite(candidate) && state.record.minmodely > candidate) {
        state.record.minmodely = candidate;
        state.record.modellowesty = candidate - float(state.halfPlate);
    }
}

// skiplines: the slicer's own start block, every line before the model's first progress line.
// An "Update" line read before the stop decides, as it always has; only without one does an
// older progress line mark the start.
bool findModelStart(ScanState &state)
{
    const ModelStart &start = state.modelStartLine.found || !state.olderModelStartLine.found
                                  ? state.modelStartLine
                                  : state.olderModelStartLine;
    state.record.skiplines = start.count;
    lowerModelYTo(start.lowestChunkZeroY, state);
    return start.found;
}

// The priming lines go below the lowest plate Y of the model's first layers: chunk 0 from the
// model's start on (the slicer's own moves come before it), and the chunks numbered above 0.
void lowerModelY(const QByteArray &line, ScanState &state)
{
    const float candidate = state.halfPlate + wordAfter(line, 'Y').toFloat();
    if (state.chunk > 0.0f) {
        lowerModelYTo(candidate, state);
    } else {
        state.modelStartLine.seeChunkZeroY(candidate);
        state.olderModelStartLine.seeChunkZeroY(candidate);
    }
}

// Text holds no control character but a tab, a vertical tab, a page break or a carriage return.
bool isText(const QByteArray &line)
{
    return std::none_of(line.cbegin(), line.cend(), [](char c) {
        const uchar u = uchar(c);
        return u < 0x20 && u != '\t' && u != '\v' && u != '\f' && u != '\r';
    });
}

// The file's own buffer reads in modest blocks, so the rest of a large file is never touched.
LineOutcome readHead(QFile &file, ScanState &state)
{
    bool first = true;
    BoundedLines lines(file);
    QByteArray line;
    while (lines.next(line)) {
        if (first && line.startsWith(gcodetext::byteOrderMark.data()))
            line.remove(0, int(gcodetext::byteOrderMark.size()));
        first = false;
        // The slicer's header is text; from the first chunk on the lines are the body's, which
        // the conversion copies whatever they hold.
        if (!state.sawChunk && !isText(line))
            return LineOutcome::NotText;
        state.sawText = state.sawText || !line.trimmed().isEmpty();

        markTool(line, state.record);
        const LineOutcome outcome = recognise(line, state);
        if (outcome != LineOutcome::Read)
            return outcome;
        countHeader(line, state);
        lowerModelY(line, state);
    }
    return LineOutcome::Read;
}

ScanVerdict verdictOf(LineOutcome outcome, const ScanState &state, bool modelStarts)
{
    if (outcome == LineOutcome::NotText)
        return ScanVerdict::NotText;
    if (!state.sawText)
        return ScanVerdict::Empty;
    const bool fromMakerBot = outcome == LineOutcome::ChunkTwo
                              || (outcome == LineOutcome::Read && state.sawChunk);
    if (!fromMakerBot)
        return ScanVerdict::Foreign;
    return modelStarts ? ScanVerdict::MakerBot : ScanVerdict::NoModelStart;
}

ScanReport unreadable(const QString &path, const QString &name)
{
    ScanReport report;
    report.verdict = ScanVerdict::Unreadable;
    report.paragraphs << (path.isEmpty() ? scantexts::fileGone : scantexts::cantRead(name));
    return report;
}

} // namespace

ScanReport scanSourceFile(Converter &record)
{
    const QString path = record.inputfile;
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);

    // Only a plain file: a device or a pipe could stream without end.
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return unreadable(path, name);

    ScanReport report;
    report.paragraphs << scantexts::selected(name);
    ScanState state{record, report.paragraphs};
    state.halfPlate = record.ywidth.toInt() / 2;
    // Each file is primed below its own lowest Y, not below that of an earlier file.
    record.minmodely = float(state.halfPlate);
    record.modellowesty = std::numeric_limits<float>::infinity();

    const LineOutcome outcome = readHead(file, state);
    file.close();

    const bool modelStarts = findModelStart(state);
    report.verdict = verdictOf(outcome, state, modelStarts);
    if (report.verdict == ScanVerdict::NotText || report.verdict == ScanVerdict::Empty) {
        report.paragraphs << (report.verdict == ScanVerdict::Empty ? scantexts::emptyFile(name)
                                                                   : scantexts::notText(name));
        return report;
    }
    if (report.verdict == ScanVerdict::Foreign) {
        report.paragraphs << scantexts::notFromMakerBot << scantexts::rampSuite;
        return report;
    }
    report.paragraphs << scantexts::thicknessLine(record.thickness);
    const QString time = printTimeText(record.printtime);
    record.printtime = scantexts::about(time);
    report.paragraphs << scantexts::takesAbout(time);
    if (report.verdict == ScanVerdict::NoModelStart)
        report.paragraphs << scantexts::noModelStart;
    return report;
}
