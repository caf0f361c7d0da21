/*
 * Lists a layer's moves and marks by running its lines through a PathTracer that reports to
 * MoveList. The reader writes each line's offset into the list before the tracer gets the line, so
 * the moves it reports carry the right one. When reading fails, what was gathered before stays in
 * the result beside the failed flag.
 */
#include "preview/layermoves.h"

#include "preview/pathtracer.h"
#include "preview/stretchlines.h"

#include <algorithm>

namespace {

class MoveList : public PathSink
{
public:
    explicit MoveList(LayerMoves &moves)
        : moves(moves)
    {
    }

    void extrude(int, QPointF, QPointF to) override { moved(to); }
    void travel(QPointF, QPointF to) override { moved(to); }
    void toolChange(int tool, QPointF at) override { mark(LayerMoves::Mark::ToolChange, at, tool); }
    void inPlace(QPointF at, double mm) override
    {
        mark(mm < 0 ? LayerMoves::Mark::Retraction : LayerMoves::Mark::Restart, at, -1);
    }

    qint64 offset = 0; // of the line being read

private:
    void moved(QPointF to) { moves.moves.push_back({offset, to}); }
    void mark(LayerMoves::Mark::Kind kind, QPointF at, int tool)
    {
        // The number of moves so far ties the mark to its place: a retraction after three moves
        // gets 3 and so comes just before moves[3].
        moves.marks.push_back({kind, at, tool, int(moves.moves.size())});
    }

    LayerMoves &moves;
};

} // namespace

int LayerMoves::toolChanges() const
{
    return int(std::count_if(marks.begin(), marks.end(), [](const Mark &mark) { return mark.kind == Mark::ToolChange; }));
}

LayerMoves LayerMoves::read(const QString &path, qint64 begin, qint64 end, const MachineState &start, qint64 bodyStart)
{
    LayerMoves layer;
    MoveList list(layer);
    PathTracer tracer(start, true, bodyStart, &list);
    StretchLines reader(path, begin, end);
    std::string_view line;
    while (reader.next(line, list.offset))
        tracer.line(line, list.offset);
    layer.failed = !reader.isOpen() || reader.failed();
    return layer;
}
