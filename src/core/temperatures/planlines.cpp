/*
 * Turns the temperature plan into heater lines for the converted file and keeps the time estimate
 * in step with them. planTemperatures makes spans of the time model's tool changes, lets
 * TemperaturePlan choose the lines, replaces the start if a nozzle goes unused, then follows both
 * heaters line by line to learn how long each M109 waits. Each wait delays what comes after it, so
 * the lines have to be handled in the plan's order. planComments words the outcome for the header.
 */
#include "core/temperatures/planlines.h"

#include "core/output/lineinsertions.h"
#include "core/record/conversioninputs.h"
#include "core/record/jobnumbers.h"
#include "core/rules/gcodetexts.h"
#include "core/rules/headerwriter.h"
#include "core/temperatures/standbymode.h"
#include "core/temperatures/temperatureplan.h"
#include "core/timing/printtime.h"
#include "core/timing/timemodel.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The time model's clock and heating after a start and the model's first lines, which take
// longer or shorter from where the start leaves the head.
std::pair<double, double> startTime(const QByteArray &start, std::string_view modelLines, const HeaterRates &rates)
{
    TimeModel model(rates);
    model.read(std::string_view(start.constData(), size_t(start.size())));
    model.read(modelLines);
    model.finish();
    return {model.printSeconds(), model.heatingSeconds()};
}

QByteArray heaterLine(const PlanLine &line)
{
    // Indexed by PlanLine::Kind, so the notes must keep the enum's order: Rest, Preheat, Ready,
    // Off.
    static constexpr const char *notes[] = {" ; rest while the other nozzle prints", " ; heat again for the next use",
                                            " ; wait until the nozzle is hot again", " ; off after its last use"};
    const char *command = line.kind == PlanLine::Kind::Ready ? "M109 T" : "M104 T";
    return command + QByteArray::number(line.tool) + " S" + QByteArray::number(line.temperature)
           + notes[int(line.kind)] + '\n';
}

// The whole lines of the model among the body's first bytes.
std::string_view modelLines(const QByteArray &bodyStart, qint64 modelStarts)
{
    const std::string_view bytes(bodyStart.constData(), size_t(bodyStart.size()));
    const size_t end = bytes.rfind('\n');
    // With modelStarts 100 and the last line feed at 180, the result is the 81 bytes from 100 to
    // 180. A last line feed before modelStarts means that no model line is complete here.
    if (end == std::string_view::npos || qint64(end) < modelStarts)
        return {};
    return bytes.substr(size_t(modelStarts), end + 1 - size_t(modelStarts));
}

// The latest move line that starts at or before `seconds`.
const Timeline::Mark *markAtOrBefore(const Timeline &timeline, double seconds)
{
    const std::vector<Timeline::Mark> &marks = timeline.marks();
    // Needs the marks in order of time. upper_bound gives the first mark later than `seconds`, so
    // the one before it is wanted; there is none when the first mark is already later.
    const auto after = std::upper_bound(marks.begin(), marks.end(), seconds,
                                        [](double time, const Timeline::Mark &mark) { return time < mark.seconds; });
    return after == marks.begin() ? nullptr : &*(after - 1);
}

// The layers, the lines' times and the total once `seconds` more pass at `at`.
void putOff(PrintTime &time, Timeline &lines, double at, double seconds)
{
    // A layer under way at `at` grows, a later one moves. With 10 s more at 50, a layer from 40
    // that takes 20 s then takes 30 s, and one from 60 starts at 70. A layer that ends just at
    // `at` grows too, which leaves no gap before the next.
    for (LayerTime &layer : time.layers) {
        if (layer.start >= at)
            layer.start += seconds;
        else if (layer.start + layer.seconds >= at)
            layer.seconds += seconds;
    }
    lines.putOff(at, seconds);
    time.printSeconds += seconds;
}

} // namespace

PlanOutcome planTemperatures(const ConversionInputs &job, int standby, const WrittenBody &body, LineInsertions &into,
                             PrintTime &time, Timeline &lines)
{
    const TimeModel &model = body.model;
    const QByteArray written = modelStartLines(job);
    // The length of the start serves as the model's offset in the body, so modelStartLines(job)
    // must return exactly the bytes that the first pass wrote.
    const qint64 modelStarts = written.size();
    ToolSelects selects;
    for (const TimeModel::ToolChange &change : model.toolChanges())
        selects.selects.push_back({change.seconds, change.tool, change.offset, change.offset < modelStarts});
    selects.ends = model.printSeconds();
    selects.t1Prints = !everyToolChangeSelectsT0(job.e1temp);
    const std::vector<ToolSpan> spans = toolSpans(selects);
    const StandbySettings settings = standbymode::settings(job, standby);
    const TemperaturePlan plan(settings, spans);

    PlanOutcome outcome;
    double startShift = 0;
    const NozzlesInUse nozzles{plan.uses(0), plan.uses(1)};
    if (!(nozzles == NozzlesInUse{})) {
        const QByteArray start = modelStartLines(job, nozzles);
        into.replace(0, modelStarts, start);
        lines.leaveOut(0, modelStarts);
        const std::string_view firstLines = modelLines(body.start, modelStarts);
        const auto [before, heatedBefore] = startTime(written, firstLines, job.heaterrates);
        const auto [after, heatedAfter] = startTime(start, firstLines, job.heaterrates);
        // Negative when the new start is the shorter one.
        startShift = after - before;
        putOff(time, lines, 0, startShift);
        time.heatingSeconds += heatedAfter - heatedBefore;
    }

    // The heaters as the plan leaves them, hot at the model's start as the header's waits left
    // them; a wait puts off all that comes after it.
    Heater heaters[2] = {{settings.heatingPerSecond, settings.coolingPerSecond},
                         {settings.heatingPerSecond, settings.coolingPerSecond}};
    // Set so long before time 0 that the heaters have reached these targets when the model starts.
    for (int tool = 0; tool < 2; ++tool)
        heaters[tool].setTarget(-1e9, settings.printTemperature[tool]);
    double waited = 0;
    for (const PlanLine &line : plan.lines()) {
        const bool atChange = line.span < spans.size();
        // A span that begins in the priming lines has its heater lines moved up to the model's
        // start, out of the bytes that may be replaced. Offsets stay those of the body as written,
        // even after a replacement.
        qint64 offset = atChange ? std::max(spans[line.span].offset, modelStarts) : body.endingOffset;
        double seconds = atChange ? spans[line.span].begins : selects.ends;
        if (line.kind == PlanLine::Kind::Preheat) {
            // A preheat goes before the last move that starts no later than its time, and the
            // heater is reckoned from that move's time. For a change at 1000 s and a preheat due
            // at 970 s, with moves at 960 s and 985 s, heating starts at 960 s. Without a move
            // between the model's start and the change, it stays at the change.
            const Timeline::Mark *mark = markAtOrBefore(model.timeline(), line.seconds);
            if (mark && mark->offset > modelStarts && mark->offset < offset) {
                offset = mark->offset;
                seconds = mark->seconds;
            }
        }
        into.insertBefore(offset, heaterLine(line));
        Heater &heater = heaters[line.tool];
        heater.setTarget(seconds + waited, line.temperature);
        if (line.kind != PlanLine::Kind::Ready)
            continue;
        const double wait = heater.secondsToTarget(seconds + waited, false);
        outcome.waits[line.tool] += wait;
        // The heaters run on the model's own clock plus the waits so far, but `time` and `lines`
        // have already been moved by the changed start, so startShift is added only here.
        putOff(time, lines, seconds + waited + startShift, wait);
        time.heatingSeconds += wait;
        waited += wait;
    }
    outcome.standby = standby;
    for (int tool = 0; tool < 2; ++tool) {
        outcome.used[tool] = plan.uses(tool);
        outcome.rests[tool] = plan.rests(tool);
        outcome.printTemperature[tool] = settings.printTemperature[tool];
    }
    return outcome;
}

QByteArray planComments(const PlanOutcome &plan)
{
    QByteArray lines;
    for (int tool = 0; tool < 2; ++tool) {
        QString text = QString::fromLatin1(gcodetext::planComment.data(), int(gcodetext::planComment.size()))
                       + QString::number(tool) + QStringLiteral(": ");
        if (!plan.used[tool])
            text += QStringLiteral("never prints, not heated");
        else
            text += QStringLiteral("prints at %1 C, rests %2 times at %3 C, waits %4 s at tool changes")
                        .arg(plan.printTemperature[tool])
                        .arg(plan.rests[tool])
                        .arg(plan.standby)
                        .arg(std::llround(plan.waits[tool]));
        lines += text.toLatin1() + '\n';
    }
    return lines;
}
