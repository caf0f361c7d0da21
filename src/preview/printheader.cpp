#include "preview/printheader.h"

#include "preview/linewords.h"
#include "preview/pathtracer.h"
#include "preview/previewtexts.h"
#include "preview/rangereader.h"

#include <QFileInfo>

namespace {

bool startsWith(std::string_view line, const char *prefix)
{
    return line.substr(0, std::char_traits<char>::length(prefix)) == prefix;
}

// "; Right nozzle extrudes  40.0220  grams" -> "40.0220"
QString weightOf(std::string_view line, const char *prefix)
{
    QString text = QString::fromLatin1(line.data() + std::char_traits<char>::length(prefix),
                                       int(line.size() - std::char_traits<char>::length(prefix)));
    text.remove(QLatin1String(previewtexts::gramsWord));
    return text.trimmed();
}

class BoundsSink : public PathSink
{
public:
    void extrude(int, QPointF from, QPointF to) override
    {
        bounds |= QRectF(from, to).normalized();
        if (bounds.isEmpty()) // a line along an axis has no area; keep it as a thin box
            bounds = bounds.adjusted(-0.01, -0.01, 0.01, 0.01);
    }
    QRectF bounds;
};

} // namespace

PreviewError PrintHeader::read(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return PreviewError::Missing;
    fileSize = info.size();
    RangeReader reader(path, 0, std::min(fileSize, maxHeadBytes));
    if (!reader.isOpen() || info.isDir())
        return PreviewError::Unreadable;

    BoundsSink bounds;
    PathTracer tracer(MachineState(), true, fileSize, &bounds);
    std::string_view line;
    qint64 offset;
    bool first = true;
    bool low = false, high = false;
    while (reader.next(line, offset)) {
        if (first && !startsWith(line, previewtexts::createdByPrefix))
            return PreviewError::NotConverted;
        first = false;
        if (startsWith(line, previewtexts::startOfModelMarker)) {
            bodyStart = offset;
            break;
        }
        if (startsWith(line, previewtexts::lowCornerCode)) {
            const LineWords corner = LineWords::axesOf(line);
            low = corner.hasX && corner.hasY;
            minX = corner.x;
            minY = corner.y;
        } else if (startsWith(line, previewtexts::highCornerCode)) {
            const LineWords corner = LineWords::axesOf(line);
            high = corner.hasX && corner.hasY && corner.hasZ;
            maxX = corner.x;
            maxY = corner.y;
            maxZ = corner.z;
        } else if (startsWith(line, previewtexts::rightWeightPrefix)) {
            grams[0] = weightOf(line, previewtexts::rightWeightPrefix);
        } else if (startsWith(line, previewtexts::leftWeightPrefix)) {
            grams[1] = weightOf(line, previewtexts::leftWeightPrefix);
        }
        tracer.line(line, offset);
    }
    if (reader.failed())
        return PreviewError::Unreadable;
    hasExtents = low && high;
    if (!hasExtents || bodyStart < 0)
        return PreviewError::NotConverted;
    bodyState = tracer.state();
    preludeBounds = bounds.bounds;
    return PreviewError::None;
}
