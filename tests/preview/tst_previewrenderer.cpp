#include "longcomment.h"
#include "testenvironment.h"

#include "core/reading/blocklinereader.h"
#include "preview/movecolours.h"
#include "preview/previewcolours.h"
#include "preview/previewlegend.h"
#include "preview/previewlayout.h"
#include "preview/previewpicture.h"
#include "preview/previewrenderer.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>

#include <array>

// The picture of a small known print, drawn at a fixed size, looked at where its parts must be.
class TestPreviewRenderer : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void pixelsAtKnownPoints_data();
    void pixelsAtKnownPoints();
    void whatThePrintAddsUp();
    void layersWhereTheModelRises_data();
    void layersWhereTheModelRises();
    void netFilament_data();
    void netFilament();
    void wholePrintInView_data();
    void wholePrintInView();
    void originLabelWhole_data();
    void originLabelWhole();
    void toolChangesCounted_data();
    void toolChangesCounted();
    void marksWhereTheyHappen();
    void layerUpToAMove();
    void framing_data();
    void framing();
    void stretchesGiveTheSamePicture_data();
    void stretchesGiveTheSamePicture();
    void longLineReadByItsStart_data();
    void longLineReadByItsStart();
    void layersAsShown_data();
    void layersAsShown();
    void zoomedDrawnAtScale();
    void solidInfillWithoutGaps_data();
    void solidInfillWithoutGaps();
    void gridAsTheLegendSays_data();
    void gridAsTheLegendSays();
    void slidingFromCheckpoints();
    void nozzleTemperatures_data();
    void nozzleTemperatures();
    void nozzlePlans_data();
    void nozzlePlans();
    void movesBelowPrintTemperature_data();
    void movesBelowPrintTemperature();
    void legendFitsAnySize_data();
    void legendFitsAnySize();
    void nameBreaksWhereNeeded_data();
    void nameBreaksWhereNeeded();
    void numberKeptWithItsUnit();
    void headingKeptWithItsLines();
    void numbersBeyondAnyPlate();
    void damagedOrMissing_data();
    void damagedOrMissing();

private:
    std::unique_ptr<QTemporaryDir> folder;
};

namespace {

const QSizeF plate(100, 80);
const QSize pictureSize(640, 480);

PreviewRequest requestFor(const QString &file, int stretches = 0)
{
    PreviewRequest request;
    request.file = file;
    request.plate = plate;
    request.size = pictureSize;
    request.stretches = stretches;
    return request;
}

// One layer of the known print, without the layers below it.
PreviewRequest knownLayerAlone(int layer)
{
    PreviewRequest request = requestFor(testenv::fixturePath("preview/ZV_known.gcode"));
    request.layer = layer;
    request.layersBelow = false;
    return request;
}

// Layers that rise, each lifted on a line of its own, the tool changed every third one.
QByteArray risingLayers(const QByteArray &print, int count)
{
    QByteArray rising;
    for (int layer = 1; layer <= count; ++layer) {
        if (layer % 3 == 0)
            rising += layer % 2 ? "T1\n" : "T0\n";
        rising += "G1 Z" + QByteArray::number(layer * 0.2, 'f', 1) + " F9000\nG1 X30 Y" + QByteArray::number(20 + layer % 40)
                  + " F9000\nG92 E0\nG1 X60 E1.5\nG1 Y50 E3\nG1 X30 E4.5\nG1 E4\n";
    }
    return QByteArray(print).replace("M73 P100", rising + "M73 P100");
}

QByteArray knownPrint()
{
    return testenv::readFile(testenv::fixturePath("preview/ZV_known.gcode"));
}

// Layers above the known print's, the first of `moves` extruding moves: each begins on a move
// that names its height.
QByteArray tallLayers(const QByteArray &print, const QList<int> &moves)
{
    QByteArray layers;
    for (int layer = 0; layer < moves.size(); ++layer) {
        layers += "G1 X30 Y20 F9000\nG92 E0\nG1 X60 Y20 Z" + QByteArray::number(0.8 + layer * 0.2, 'f', 1) + " E1\n";
        for (int move = 2; move <= moves[layer]; ++move)
            layers += "G1 X" + QByteArray(move % 2 ? "30" : "60") + " Y20 E" + QByteArray::number(move) + "\n";
    }
    return QByteArray(print).replace("M73 P100", layers + "M73 P100");
}

// Paths are at least a pixel wide and land on whole pixels; a point's pixel or one beside it.
bool colourNear(const QImage &picture, QPointF mm, QRgb colour, const PreviewLayout &layout)
{
    const QPoint centre = layout.toPicture(mm).toPoint();
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (picture.pixel(centre + QPoint(dx, dy)) == colour)
                return true;
    return false;
}

bool colourIn(const QImage &picture, const QRect &area, QRgb colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (picture.pixel(x, y) == colour)
                return true;
    return false;
}

std::vector<qint64> layerOffsets(const PreviewResult &result)
{
    std::vector<qint64> offsets;
    if (result.index)
        for (const LayerStart &layer : result.index->layers)
            offsets.push_back(layer.offset);
    return offsets;
}

// The known print's body repeated, so that a file has many stretches to split into.
QByteArray repeatedBody(const QByteArray &print, int times, const QByteArray &between = QByteArray())
{
    const int start = print.indexOf("; Chunk 0");
    const int end = print.indexOf("M73 P100");
    const QByteArray body = print.mid(start, end - start);
    QByteArray out = print.left(start);
    for (int i = 0; i < times; ++i)
        out += body + between;
    return out + print.mid(end);
}

// `print` with the line that starts with `line` made `tail` longer.
QByteArray lengthened(const QByteArray &print, const QByteArray &line, const QByteArray &tail)
{
    const int at = print.indexOf(line);
    const int end = print.indexOf('\n', at);
    return print.left(end) + tail + print.mid(end);
}

// `print` with each line cut to what the line reader holds of it.
QByteArray cutAtTheLimit(const QByteArray &print)
{
    QByteArray cut;
    for (int start = 0; start < print.size();) {
        const int feed = print.indexOf('\n', start);
        const int end = feed < 0 ? print.size() : feed;
        cut += print.mid(start, int(std::min<qint64>(end - start, BlockLineReader::heldLineLimit)));
        cut += feed < 0 ? QByteArray() : QByteArray("\n");
        start = end + 1;
    }
    return cut;
}

// What each tool takes from the spool, summed plainly over every E the file gives: absolute E,
// "G92 E" resets, "T0"/"T1" selecting the tool.
std::array<double, 2> plainNetFilament(const QByteArray &print)
{
    std::array<double, 2> total{0, 0};
    int tool = 0;
    double e = 0;
    const QRegularExpression eWord(QStringLiteral("^[^;]* E(-?[0-9.]+)"));
    for (QByteArray line : print.split('\n')) {
        line = line.trimmed();
        const QRegularExpressionMatch match = eWord.match(QString::fromLatin1(line));
        if (line.startsWith("T0") || line.startsWith("T1"))
            tool = line[1] - '0';
        else if (line.startsWith("G92") && match.hasMatch())
            e = match.captured(1).toDouble();
        else if (line.startsWith("G1 ") && match.hasMatch()) {
            total[size_t(tool)] += match.captured(1).toDouble() - e;
            e = match.captured(1).toDouble();
        }
    }
    return total;
}

// The legend of `facts` alone, as `result`'s picture places it.
QImage legendImage(const PreviewResult &result, const LegendFacts &facts)
{
    QImage image(result.layout.legendArea().size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    previewlegend::draw(painter, image.rect(), facts, result.layout.fontPixels(), result.layout.legendColumns());
    return image;
}

} // namespace

void TestPreviewRenderer::init()
{
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
}

void TestPreviewRenderer::pixelsAtKnownPoints_data()
{
    QTest::addColumn<QPointF>("point"); // plate millimetres
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<bool>("there");

    // The top layer in full colour, the layers below it faded.
    const QRgb t0 = movecolours::fadedTool[0];
    const QRgb t1 = movecolours::fadedTool[1];
    QTest::newRow("far plate corner") << QPointF(100, 80) << previewcolours::outline << true;
    QTest::newRow("origin corner marked") << QPointF(0, 0) << previewcolours::origin << true;
    QTest::newRow("grid line at 50 mm") << QPointF(50, 70) << previewcolours::grid << true;
    QTest::newRow("between grid lines") << QPointF(55, 75) << previewcolours::plate << true;
    QTest::newRow("beside the plate") << QPointF(-2, 40) << previewcolours::background << true;
    QTest::newRow("priming line of T0") << QPointF(50, 5) << t0 << true;
    QTest::newRow("T0 segment") << QPointF(45, 30) << t0 << true;
    QTest::newRow("T1 segment") << QPointF(45, 40) << t1 << true;
    QTest::newRow("T1 move on the plate") << QPointF(72, 20) << t1 << true;
    QTest::newRow("same move beyond the plate") << QPointF(88, -20.0 / 3) << movecolours::fadedOffPlate << true;
    QTest::newRow("beyond the plate not in T1") << QPointF(88, -20.0 / 3) << t1 << false;
    QTest::newRow("T0 after the second tool change, on top") << QPointF(40, 55) << movecolours::tool[0] << true;
    QTest::newRow("travel move not drawn in T0") << QPointF(55, 17.5) << t0 << false;
    QTest::newRow("travel move not drawn in T1") << QPointF(55, 17.5) << t1 << false;
    QTest::newRow("travel after a retract not drawn") << QPointF(45, 35) << t0 << false;
}

void TestPreviewRenderer::pixelsAtKnownPoints()
{
    QFETCH(QPointF, point);
    QFETCH(QRgb, colour);
    QFETCH(bool, there);

    PreviewRequest request = requestFor(testenv::fixturePath("preview/ZV_known.gcode"));
    request.zoom.withPlate = true;
    const PreviewResult result = renderPreview(request);

    QCOMPARE(int(result.error), int(PreviewError::None));
    QCOMPARE(result.picture.size(), pictureSize);
    QCOMPARE(colourNear(result.picture, point, colour, result.layout), there);
}

void TestPreviewRenderer::whatThePrintAddsUp()
{
    const QString file = testenv::fixturePath("preview/ZV_known.gcode");
    const PreviewResult result = renderPreview(requestFor(file));

    // Each height the body first extrudes at is a layer; the first begins with the file, so
    // that the priming lines before it are part of it.
    const QByteArray print = knownPrint();
    QCOMPARE(layerOffsets(result), (std::vector<qint64>{0,
                                                      print.indexOf("G1 X30.000 Y40.000 Z0.400 F1500"),
                                                      print.indexOf("G1 X40.000 Y50.000 Z0.600 F1500")}));
    QCOMPARE(result.layer, 2);
    // To scale: the plate's sides keep their ratio.
    const PreviewLayout layout = result.layout;
    const QPointF corner = layout.toPicture(QPointF(0, 0));
    const QPointF far = layout.toPicture(QPointF(100, 80));
    QCOMPARE(qRound((far.x() - corner.x()) / (corner.y() - far.y()) * 100), 125);
}

// A layer starts at the first move of the body that extrudes above all before it, however
// many moves a layer has and whatever the Start block does before the body.
void TestPreviewRenderer::layersWhereTheModelRises_data()
{
    QTest::addColumn<QByteArray>("print");
    QTest::addColumn<QByteArrayList>("layerMoves"); // the first moves of the layers after the first, in order

    const QByteArray print = knownPrint();
    const QByteArrayList known{"G1 X30.000 Y40.000 Z0.400 F1500", "G1 X40.000 Y50.000 Z0.600 F1500"};
    QTest::newRow("a Start block that purges above the first layers")
        << QByteArray(print).replace("; ................................\n",
                                     "G92 E0\nG1 X10.000 Y70.000 Z5.000 F9000\nG1 X40.000 Y70.000 E3.000 F1800; purge\n")
        << known;
    QTest::newRow("a layer of more moves than layers a print can have")
        << tallLayers(print, {70000, 10}) << known + QByteArrayList{"G1 X60 Y20 Z0.8 E1", "G1 X60 Y20 Z1.0 E1"};
}

void TestPreviewRenderer::layersWhereTheModelRises()
{
    QFETCH(QByteArray, print);
    QFETCH(QByteArrayList, layerMoves);
    const QString file = folder->path() + "/ZV_print.gcode";
    QVERIFY(testenv::writeFile(file, print));
    std::vector<qint64> expected{0};
    for (const QByteArray &move : layerMoves)
        expected.push_back(print.indexOf(move, int(expected.back())));

    for (int stretches : {1, 3}) {
        const PreviewResult result = renderPreview(requestFor(file, stretches));
        QCOMPARE(int(result.error), int(PreviewError::None));
        QCOMPARE(layerOffsets(result), expected);
        // All of them kept: the window's layer slider is on.
        QVERIFY(result.index->layersComplete);
    }
}

// Net: a retraction and the restart after it cancel, the priming lines count.
void TestPreviewRenderer::netFilament_data()
{
    QTest::addColumn<QByteArray>("print");

    const QByteArray print = knownPrint();
    QTest::newRow("known print") << print;
    QTest::newRow("many retractions") << repeatedBody(print, 30);
    QTest::newRow("more priming")
        << QByteArray(print).replace("G1 X80.000 E6.000 F1800; prime", "G1 X80.000 E16.000 F1800; prime");
}

void TestPreviewRenderer::netFilament()
{
    QFETCH(QByteArray, print);
    const QString file = folder->path() + "/ZV_print.gcode";
    QVERIFY(testenv::writeFile(file, print));

    const PreviewResult result = renderPreview(requestFor(file, 3));

    QCOMPARE(int(result.error), int(PreviewError::None));
    const std::array<double, 2> expected = plainNetFilament(print);
    const double *filament = result.index->filament;
    for (int tool = 0; tool < 2; ++tool)
        QVERIFY2(qAbs(filament[tool] - expected[size_t(tool)]) <= 0.005 * expected[size_t(tool)],
                 qPrintable(QString("T%1: %2 for %3").arg(tool).arg(filament[tool]).arg(expected[size_t(tool)])));
}

// Framed on the plate and the whole print: what lies beyond a small plate shows, in red.
void TestPreviewRenderer::wholePrintInView_data()
{
    QTest::addColumn<QByteArray>("print");
    QTest::addColumn<QRectF>("model"); // all that the print covers
    QTest::addColumn<QPointF>("beyond"); // a point of a move beyond the plate

    const QByteArray print = knownPrint();
    QTest::newRow("two plates to the right")
        << QByteArray(print)
               .replace("M2007 X90.000", "M2007 X300.000")
               .replace("G1 X40.000 Y60.000 Z0.600 F1800 E1.00000", "G1 X300.000 Y50.000 Z0.600 F1800 E1.00000")
        << QRectF(QPointF(20, -10), QPointF(300, 60)) << QPointF(290, 50);
    QTest::newRow("priming lines in front of the plate")
        << QByteArray(print).replace("G1 X20.000 Y5.000 Z0.200", "G1 X20.000 Y-120.000 Z0.200")
        << QRectF(QPointF(20, -120), QPointF(90, 60)) << QPointF(70, -120);
}

void TestPreviewRenderer::wholePrintInView()
{
    QFETCH(QByteArray, print);
    QFETCH(QRectF, model);
    QFETCH(QPointF, beyond);
    const QString file = folder->path() + "/ZV_print.gcode";
    QVERIFY(testenv::writeFile(file, print));

    const PreviewResult result = renderPreview(requestFor(file));

    QCOMPARE(int(result.error), int(PreviewError::None));
    const PreviewLayout &layout = result.layout;
    QVERIFY(layout.plotArea().contains(layout.toPicture(beyond).toPoint()));
    QVERIFY(layout.plotArea().contains(layout.toPicture(model.topLeft()).toPoint()));
    QVERIFY(layout.plotArea().contains(layout.toPicture(model.bottomRight()).toPoint()));
    const QRgb red[2] = {movecolours::offPlate, movecolours::fadedOffPlate};
    QVERIFY(colourNear(result.picture, beyond, red[0], layout) || colourNear(result.picture, beyond, red[1], layout));
}

void TestPreviewRenderer::originLabelWhole_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("withPlate");
    QTest::addColumn<QByteArray>("print");

    const QByteArray fromTheCorner = QByteArray(knownPrint()).replace("M2006 X20.000 Y-10.000", "M2006 X0.000 Y0.000");
    for (const QSize size : {QSize(320, 320), QSize(1200, 400), QSize(1200, 900), QSize(400, 1200)}) {
        const QByteArray name = QByteArray::number(size.width()) + "x" + QByteArray::number(size.height());
        QTest::newRow(name + ", the plate") << size << true << knownPrint();
        QTest::newRow(name + ", a print from the corner") << size << false << fromTheCorner;
    }
}

// The "0,0" beside the plate's corner is never cut off by the plot's edge.
void TestPreviewRenderer::originLabelWhole()
{
    QFETCH(QSize, size);
    QFETCH(bool, withPlate);
    QFETCH(QByteArray, print);
    const QString file = folder->path() + "/ZV_print.gcode";
    QVERIFY(testenv::writeFile(file, print));
    PreviewRequest request = requestFor(file);
    request.size = size;
    request.zoom.withPlate = withPlate;

    const PreviewResult result = renderPreview(request);

    QCOMPARE(int(result.error), int(PreviewError::None));
    const QRect plot = result.layout.plotArea();
    QVERIFY(plot.contains(result.layout.toPicture(QPointF(0, 0)).toPoint()));
    const QRectF label = previewpicture::originLabelArea(result.layout);
    QVERIFY2(QRectF(plot).contains(label), qPrintable(QString("%1,%2 %3x%4").arg(label.x()).arg(label.y())
                                                          .arg(label.width()).arg(label.height())));
    // Its text drawn there: dark pixels, antialiased.
    int dark = 0;
    const QRect area = label.toAlignedRect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            dark += qGray(result.picture.pixel(x, y)) < 48;
    QVERIFY(dark > 3);
}

void TestPreviewRenderer::toolChangesCounted_data()
{
    QTest::addColumn<int>("stretches");
    QTest::newRow("read in one") << 1;
    QTest::newRow("read in stretches") << 7;
}

// The legend counts the tool changes in all as a plain reading of the file does, read in one or
// in stretches, and the layers' own counts add up to it.
void TestPreviewRenderer::toolChangesCounted()
{
    QFETCH(int, stretches);
    const QByteArray print = risingLayers(knownPrint(), 60);
    const QString file = folder->path() + "/ZV_print.gcode";
    QVERIFY(testenv::writeFile(file, print));
    int plain = 0, tool = 0;
    for (const QByteArray &line : print.split('\n')) {
        if ((line.startsWith("T0") || line.startsWith("T1")) && line[1] - '0' != tool) {
            ++plain;
            tool = line[1] - '0';
        }
    }
    QVERIFY(plain > 20);

    PreviewRequest request = requestFor(file, stretches);
    const PreviewResult top = renderPreview(request);
    QCOMPARE(int(top.error), int(PreviewError::None));
    QCOMPARE(top.legend.allToolChanges, qint64(plain));
    request.index = top.index;
    qint64 layered = 0;
    for (int layer = 0; layer < int(top.index->layers.size()); ++layer) {
        request.layer = layer;
        layered += renderPreview(request).legend.layerToolChanges;
    }
    QCOMPARE(layered, qint64(plain));
}

// A tool change is marked where it happens in the new nozzle's colour, a retraction with a dot;
// each can be hidden.
void TestPreviewRenderer::marksWhereTheyHappen()
{
    // The known print's first layer ends on its way to T1, which is selected at (30, 40);
    // T0's retraction lies at (60, 30).
    PreviewRequest request = knownLayerAlone(0);
    const PreviewResult marked = renderPreview(request);
    QCOMPARE(int(marked.error), int(PreviewError::None));
    QCOMPARE(marked.legend.layerToolChanges, 1);
    const auto near = [](const PreviewResult &result, QPointF mm, QRgb colour) {
        const QPoint at = result.layout.toPicture(mm).toPoint();
        return colourIn(result.picture, QRect(at - QPoint(4, 4), at + QPoint(4, 4)), colour);
    };
    QVERIFY(near(marked, QPointF(30, 40), movecolours::tool[1]));
    QVERIFY(near(marked, QPointF(60, 30), previewcolours::mark));
    request.toolChanges = false;
    request.retractions = false;
    const PreviewResult bare = renderPreview(request);
    QVERIFY(!near(bare, QPointF(30, 40), movecolours::tool[1]));
    QVERIFY(!near(bare, QPointF(60, 30), previewcolours::mark));
    QVERIFY(bare.picture.copy(bare.layout.legendArea()) != marked.picture.copy(marked.layout.legendArea()));
}

// The layer shown up to one of its moves: what comes after it is not drawn, the nozzle is
// marked where that move ends, and the moves' count is the layer's.
void TestPreviewRenderer::layerUpToAMove()
{
    // The second layer, by T1: from (30, 40) to (60, 40), then on to (90, -10); then a travel
    // to where the next layer starts.
    PreviewRequest request = knownLayerAlone(1);
    const PreviewResult whole = renderPreview(request);
    QCOMPARE(int(whole.error), int(PreviewError::None));
    QCOMPARE(whole.moves, 3);
    const QRgb t1 = movecolours::tool[1];
    QVERIFY(colourNear(whole.picture, QPointF(45, 40), t1, whole.layout));
    QVERIFY(colourNear(whole.picture, QPointF(75, 15), t1, whole.layout));
    request.lastMove = 0;
    const PreviewResult first = renderPreview(request);
    QCOMPARE(first.moves, 3);
    QVERIFY(colourNear(first.picture, QPointF(45, 40), t1, first.layout));
    QVERIFY(!colourNear(first.picture, QPointF(75, 15), t1, first.layout));
    // The nozzle's marker where the first move ends, and nowhere in the whole layer.
    const auto marked = [](const PreviewResult &result) {
        const QPoint at = result.layout.toPicture(QPointF(60, 40)).toPoint() + QPoint(0, result.layout.fontPixels() * 3 / 4);
        return colourIn(result.picture, QRect(at - QPoint(1, 1), at + QPoint(1, 1)), previewcolours::mark);
    };
    QVERIFY(marked(first));
    QVERIFY(!marked(whole));
    request.lastMove = 2;
    QVERIFY(renderPreview(request).picture == whole.picture);

    // The top layer in part over the layers below: the first reading of the file shows what a
    // later one does, nothing of the top layer's later moves faded below it.
    const QString rising = folder->path() + "/ZV_print.gcode";
    QVERIFY(testenv::writeFile(rising, risingLayers(knownPrint(), 2)));
    PreviewRequest top = requestFor(rising);
    top.lastMove = 0;
    const PreviewResult fresh = renderPreview(top);
    QVERIFY(fresh.moves > 1);
    top.index = fresh.index;
    QVERIFY(fresh.picture == renderPreview(top).picture);
}

void TestPreviewRenderer::framing_data()
{
    QTest::addColumn<bool>("withPlate");
    QTest::newRow("the print") << false;
    QTest::newRow("the plate and the print") << true;
}

// Framed on the print, its model and priming lines fill the plot; with the plate, the plate's
// far corner shows too, at a smaller scale.
void TestPreviewRenderer::framing()
{
    QFETCH(bool, withPlate);
    PreviewRequest request = requestFor(testenv::fixturePath("preview/ZV_known.gcode"));
    request.zoom.withPlate = withPlate;
    const PreviewResult result = renderPreview(request);
    request.zoom.withPlate = !withPlate;
    const PreviewResult other = renderPreview(request);

    QCOMPARE(int(result.error), int(PreviewError::None));
    const PreviewLayout &layout = result.layout;
    const auto inView = [&layout](QPointF mm) { return layout.plotArea().contains(layout.toPicture(mm).toPoint()); };
    // The model's extents and the priming line's ends.
    for (const QPointF &mm : {QPointF(20, -10), QPointF(90, 60), QPointF(20, 5), QPointF(80, 5)})
        QVERIFY(inView(mm));
    QCOMPARE(inView(QPointF(100, 80)), withPlate);
    QCOMPARE(inView(QPointF(0, 0)), withPlate);
    QCOMPARE(layout.scale() < other.layout.scale(), withPlate);
    // The print fills the plot one way or the other, with a margin.
    if (!withPlate) {
        const QPointF low = layout.toPicture(QPointF(20, -10)), high = layout.toPicture(QPointF(90, 60));
        const QRect plot = layout.plotArea();
        QVERIFY(high.x() - low.x() > 0.85 * plot.width() || low.y() - high.y() > 0.85 * plot.height());
    }
}

// Read in stretches that start without knowing the state before them, then laid over in file
// order: the picture and the layers are those of one sequential reading.
void TestPreviewRenderer::stretchesGiveTheSamePicture_data()
{
    QTest::addColumn<QByteArray>("print");

    const QByteArray print = knownPrint();
    QTest::newRow("known print") << print;
    QTest::newRow("many layers") << repeatedBody(print, 40);
    QByteArray relative = repeatedBody(print, 10, "M83\nG1 X10.000 Y70.000 E0.5\nG1 X20 Y75 E0.5\nM82\n");
    QTest::newRow("relative extrusion between layers") << relative;
    QTest::newRow("relative extrusion to the end")
        << repeatedBody(print, 10, "G1 X50 Y70 E9\n").replace("; Chunk 2\n", "M83\n; Chunk 2\n");
    QTest::newRow("stretches with no move at all")
        << repeatedBody(print, 6, QByteArray(";\n").repeated(6000));
    QTest::newRow("a tool kept over many stretches")
        << repeatedBody(print, 8, QByteArray("G1 X50.000 Y70.000 F9000\n").repeated(100));
    QByteArray tenths;
    for (int i = 1; i <= 3000; ++i)
        tenths += "G1 X" + QByteArray::number(30 + i % 2 * 20) + " Y20 E" + QByteArray::number(i / 10.0, 'f', 1) + "\n";
    QTest::newRow("filament in tenths, summed in other groups") << repeatedBody(print, 2, tenths);
    QTest::newRow("carriage returns") << QByteArray(repeatedBody(print, 12)).replace("\n", "\r\n");
    QTest::newRow("rising layers") << risingLayers(print, 300);
}

void TestPreviewRenderer::stretchesGiveTheSamePicture()
{
    QFETCH(QByteArray, print);
    const QString file = folder->path() + "/ZV_print.gcode";
    QVERIFY(testenv::writeFile(file, print));

    const PreviewResult whole = renderPreview(requestFor(file, 1));
    QCOMPARE(int(whole.error), int(PreviewError::None));
    for (int stretches : {2, 3, 5, 8, 13}) {
        const PreviewResult split = renderPreview(requestFor(file, stretches));
        QCOMPARE(int(split.error), int(PreviewError::None));
        QVERIFY2(split.picture == whole.picture, qPrintable(QString::number(stretches)));
        QCOMPARE(layerOffsets(split), layerOffsets(whole));
        // To the last bit: the legend rounds them.
        QVERIFY(split.index->filament[0] == whole.index->filament[0]);
        QVERIFY(split.index->filament[1] == whole.index->filament[1]);
        // Each layer starts in the state that one reading finds for it.
        for (size_t i = 0; i < whole.index->layers.size(); ++i) {
            const MachineState &found = split.index->layers[i].before;
            const MachineState &known = whole.index->layers[i].before;
            QVERIFY2(found.tool == known.tool && found.x == known.x && found.y == known.y && found.z == known.z
                         && found.e == known.e && found.sameModes(known),
                     qPrintable(QString("layer %1 of %2 stretches").arg(i).arg(stretches)));
        }
        // A layer read alone from the state that the stretches found for it.
        PreviewRequest layer = requestFor(file, stretches);
        layer.layer = int(whole.index->layers.size()) / 2;
        layer.layersBelow = false;
        layer.index = split.index;
        const QImage fromSplit = renderPreview(layer).picture;
        layer.index = whole.index;
        QVERIFY2(fromSplit == renderPreview(layer).picture, qPrintable(QString::number(stretches)));
    }
}

// A line longer than the line reader holds is read by its start alone, which holds a move's
// words: the picture is that of the file with each such line cut there, and that of the same
// print without the long text where it lies after the move's command. The lines after it are
// read where they are.
void TestPreviewRenderer::longLineReadByItsStart_data()
{
    QTest::addColumn<QByteArray>("print");
    QTest::addColumn<QByteArray>("asIf"); // the same lines where the picture is concerned

    const QByteArray print = knownPrint();
    const QByteArray move = "G1 X60.000 Y40.000 Z0.400 F1800 E1.50000; Inset";
    QTest::newRow("a move's long comment") << lengthened(print, move, testenv::longComment(move.size())) << print;
    const QByteArray chunk = "; Chunk 1\n";
    const QByteArray withLongLine = lengthened(print, chunk, "\n;" + testenv::longComment(1));
    QTest::newRow("a long comment line") << withLongLine << print;
    QTest::newRow("two long lines in the stretch of a layer")
        << lengthened(withLongLine, move, testenv::longComment(move.size())) << print;
    QTest::newRow("carriage returns")
        << QByteArray(lengthened(print, move, testenv::longComment(move.size()))).replace("\n", "\r\n")
        << QByteArray(print).replace("\n", "\r\n");
    // A damaged file: the words past what is held are not read.
    const QByteArray command = "G1 X60.000 Y40.000 Z0.400 F1800";
    const QByteArray spaces(int(BlockLineReader::heldLineLimit), ' ');
    QTest::newRow("a move whose command runs past the start read")
        << QByteArray(print).replace(move, command + spaces + " E1.50000; Inset")
        << QByteArray(print).replace(move, command);
}

void TestPreviewRenderer::longLineReadByItsStart()
{
    QFETCH(QByteArray, print);
    QFETCH(QByteArray, asIf);
    QVERIFY(QDir(folder->path()).mkdir("cut"));
    QVERIFY(QDir(folder->path()).mkdir("asIf"));
    const QString file = folder->path() + "/ZV_print.gcode";
    const QString cutFile = folder->path() + "/cut/ZV_print.gcode";
    const QString asIfFile = folder->path() + "/asIf/ZV_print.gcode";
    QVERIFY(testenv::writeFile(file, print));
    QVERIFY(testenv::writeFile(cutFile, cutAtTheLimit(print)));
    QVERIFY(testenv::writeFile(asIfFile, asIf));

    const PreviewResult expected = renderPreview(requestFor(asIfFile, 1));
    QCOMPARE(int(expected.error), int(PreviewError::None));
    QVERIFY(renderPreview(requestFor(cutFile, 1)).picture == expected.picture);
    // The lines after a long one start where they do in the file.
    std::vector<qint64> offsets;
    for (const qint64 offset : layerOffsets(expected)) {
        const QByteArray line = asIf.mid(int(offset), asIf.indexOf('\n', int(offset)) - int(offset));
        offsets.push_back(print.indexOf(line));
    }
    for (int stretches : {1, 3, 8}) {
        const PreviewResult result = renderPreview(requestFor(file, stretches));
        QCOMPARE(int(result.error), int(PreviewError::None));
        QVERIFY2(result.picture == expected.picture, qPrintable(QString::number(stretches)));
        QCOMPARE(layerOffsets(result), offsets);
        QVERIFY(result.index->filament[0] == expected.index->filament[0]);
        QVERIFY(result.index->filament[1] == expected.index->filament[1]);
        // Each layer alone, from where the file gives it.
        PreviewRequest layer = requestFor(file, stretches);
        layer.index = result.index;
        layer.layersBelow = false;
        PreviewRequest asIfLayer = requestFor(asIfFile, stretches);
        asIfLayer.index = expected.index;
        asIfLayer.layersBelow = false;
        for (layer.layer = asIfLayer.layer = 0; layer.layer < int(offsets.size()); ++layer.layer, ++asIfLayer.layer)
            QVERIFY(renderPreview(layer).picture == renderPreview(asIfLayer).picture);
    }
}

void TestPreviewRenderer::layersAsShown_data()
{
    QTest::addColumn<QByteArray>("print");
    QTest::addColumn<int>("layer");
    QTest::addColumn<bool>("below");
    QTest::addColumn<bool>("travel");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<bool>("there");

    const QByteArray print = knownPrint();
    const QRgb t0 = movecolours::tool[0];
    const QRgb t1 = movecolours::tool[1];
    const QRgb fadedT0 = movecolours::fadedTool[0];
    QTest::newRow("this layer in full colour") << print << 1 << false << false << QPointF(45, 40) << t1 << true;
    QTest::newRow("this layer: none below") << print << 1 << false << false << QPointF(45, 30) << fadedT0 << false;
    QTest::newRow("this layer: none above") << print << 1 << false << false << QPointF(40, 55) << t0 << false;
    QTest::newRow("up to this layer: faded below") << print << 1 << true << false << QPointF(45, 30) << fadedT0 << true;
    QTest::newRow("up to this layer: on top") << print << 1 << true << false << QPointF(45, 40) << t1 << true;
    QTest::newRow("up to this layer: none above") << print << 1 << true << false << QPointF(40, 55) << t0 << false;
    // Printed just before the first layer, the priming lines are part of it.
    QTest::newRow("the first layer: its priming line") << print << 0 << false << false << QPointF(50, 5) << t0 << true;
    QTest::newRow("up to the first layer: its priming line")
        << print << 0 << true << false << QPointF(50, 5) << t0 << true;
    QTest::newRow("up to the first layer: none faded")
        << print << 0 << true << false << QPointF(50, 5) << fadedT0 << false;
    QTest::newRow("up to the second layer: the priming line faded")
        << print << 1 << true << false << QPointF(50, 5) << fadedT0 << true;
    QTest::newRow("travel of this layer shown") << print << 1 << false << true << QPointF(65, 20) << movecolours::travel
                                                << true;
    QTest::newRow("travel not asked for") << print << 1 << false << false << QPointF(65, 20) << movecolours::travel
                                          << false;
    QTest::newRow("travel of another layer") << print << 0 << true << true << QPointF(65, 20) << movecolours::travel
                                             << false;
    QTest::newRow("tool kept from the layer below")
        << QByteArray(print).replace("\nT0\n", "\n") << 2 << false << false << QPointF(40, 55) << t1 << true;
}

void TestPreviewRenderer::layersAsShown()
{
    QFETCH(QByteArray, print);
    QFETCH(int, layer);
    QFETCH(bool, below);
    QFETCH(bool, travel);
    QFETCH(QPointF, point);
    QFETCH(QRgb, colour);
    QFETCH(bool, there);
    const QString file = folder->path() + "/ZV_print.gcode";
    QVERIFY(testenv::writeFile(file, print));
    PreviewRequest request = requestFor(file);
    const PreviewResult whole = renderPreview(request);
    QCOMPARE(int(whole.error), int(PreviewError::None));

    // As the window asks, with the index of its first picture, and as a first reading does.
    request.layer = layer;
    request.layersBelow = below;
    request.travel = travel;
    for (const auto &index : {whole.index, std::shared_ptr<const PrintIndex>()}) {
        request.index = index;
        const PreviewResult shown = renderPreview(request);
        QCOMPARE(int(shown.error), int(PreviewError::None));
        QCOMPARE(shown.layer, layer);
        QCOMPARE(colourNear(shown.picture, point, colour, shown.layout), there);
        // The legend names the faded layers below where, and only where, they are drawn.
        const QRect plot = shown.layout.plotArea();
        QCOMPARE(shown.legend.fadedBelow, colourIn(shown.picture, plot, movecolours::fadedTool[0])
                                              || colourIn(shown.picture, plot, movecolours::fadedTool[1]));
    }
}

// Zoomed in, the moves are drawn again at the new scale: a path as wide as the nozzle's
// 0.4 mm there, not a pixel enlarged.
void TestPreviewRenderer::zoomedDrawnAtScale()
{
    PreviewRequest request = requestFor(testenv::fixturePath("preview/ZV_known.gcode"));
    request.layer = 0;
    request.zoom.factor = 40;
    request.zoom.centred = true;
    request.zoom.centre = QPointF(45, 30);

    const PreviewResult result = renderPreview(request);

    QCOMPARE(int(result.error), int(PreviewError::None));
    const PreviewLayout &layout = result.layout;
    QCOMPARE(layout.fromPicture(layout.toPicture(QPointF(45, 30))), QPointF(45, 30));
    QVERIFY(layout.plotArea().contains(layout.toPicture(QPointF(45, 30)).toPoint()));
    const QRgb t0 = movecolours::tool[0];
    // The segment runs along Y 30; 0.15 mm beside it is still the path, 0.3 mm is not.
    QVERIFY(colourNear(result.picture, QPointF(45, 30.15), t0, layout));
    QVERIFY(colourNear(result.picture, QPointF(45, 29.85), t0, layout));
    QVERIFY(!colourNear(result.picture, QPointF(45, 30.3), t0, layout));
    QVERIFY(layout.scale() > 30 * layout.fitScale());
    // The plate fills the plot, and no more: between the plot and the legend, the background.
    const QRgb corner = result.picture.pixel(layout.plotArea().topLeft() + QPoint(2, 2));
    QVERIFY(corner == previewcolours::plate || corner == previewcolours::grid);
    for (int y = 0; y < result.picture.height(); ++y)
        QCOMPARE(result.picture.pixel(layout.plotArea().right() + 5, y), previewcolours::background);
}

void TestPreviewRenderer::solidInfillWithoutGaps_data()
{
    QTest::addColumn<double>("factor");
    for (double factor : {1.0, 1.3, 1.7, 2.2, 2.9, 3.6, 4.5, 6.1, 8.3, 11.7})
        QTest::addRow("zoomed %.1f times", factor) << factor;
}

// A top layer of solid infill, its lines 0.4 mm apart, shows no line of the plate through it
// at any scale.
void TestPreviewRenderer::solidInfillWithoutGaps()
{
    QFETCH(double, factor);
    QByteArray infill = "G1 Z0.800 F9000\nG1 X40 Y20 F9000\nG92 E0\n";
    for (int line = 0; line < 50; ++line) {
        const QByteArray y = QByteArray::number(20 + 0.4 * line, 'f', 3);
        infill += "G1 Y" + y + " E" + QByteArray::number(line + 0.5, 'f', 1) + "\nG1 X" + (line % 2 ? "40" : "60")
                  + " E" + QByteArray::number(line + 1.0, 'f', 1) + "\n";
    }
    const QString file = folder->path() + "/ZV_print.gcode";
    QVERIFY(testenv::writeFile(file, QByteArray(knownPrint()).replace("M73 P100", infill + "M73 P100")));
    PreviewRequest request = requestFor(file);
    request.layersBelow = false;
    request.zoom.factor = factor;
    request.zoom.centred = true;
    request.zoom.centre = QPointF(50, 30);

    const PreviewResult result = renderPreview(request);

    QCOMPARE(int(result.error), int(PreviewError::None));
    const QRect inside = QRectF(result.layout.toPicture(QPointF(42, 39)), result.layout.toPicture(QPointF(58, 21)))
                             .toAlignedRect()
                             .intersected(result.layout.plotArea());
    QVERIFY(!inside.isEmpty());
    QVERIFY(!colourIn(result.picture, inside, previewcolours::plate));
    QVERIFY(colourIn(result.picture, inside, movecolours::tool[0]));
}

void TestPreviewRenderer::gridAsTheLegendSays_data()
{
    QTest::addColumn<QByteArray>("print");
    QTest::addColumn<double>("factor");
    QTest::addColumn<QPointF>("centre"); // looked at when zoomed
    QTest::addColumn<double>("step");    // 0: no grid line shows

    const QByteArray print = knownPrint();
    QTest::newRow("framed") << print << 1.0 << QPointF() << 10.0;
    QTest::newRow("zoomed out as far as it goes") << print << 1e-9 << QPointF(50, 40) << 10.0;
    QTest::newRow("zoomed in between grid lines") << print << 400.0 << QPointF(55, 75) << 0.0;
    QTest::newRow("zoomed in on a grid line") << print << 400.0 << QPointF(50, 75) << 10.0;
    QTest::newRow("a print reaching far beyond the plate")
        << QByteArray(print).replace("M2007 X90.000", "M2007 X9000.000") << 1.0 << QPointF() << 0.0;
}

// The legend names the grid's spacing where, and only where, a line of it is drawn, and keeps
// that line's room where none is, so it does not reflow as the view zooms; zoomed out as far as
// it goes, the plate keeps a part of its framed size.
void TestPreviewRenderer::gridAsTheLegendSays()
{
    QFETCH(QByteArray, print);
    QFETCH(double, factor);
    QFETCH(QPointF, centre);
    QFETCH(double, step);
    const QString file = folder->path() + "/ZV_print.gcode";
    QVERIFY(testenv::writeFile(file, print));
    PreviewRequest request = requestFor(file);
    const PreviewResult framed = renderPreview(request);
    request.zoom.factor = factor;
    request.zoom.centred = factor != 1;
    request.zoom.centre = centre;

    const PreviewResult result = renderPreview(request);

    QCOMPARE(int(result.error), int(PreviewError::None));
    QCOMPARE(result.legend.gridStep, step);
    QCOMPARE(colourIn(result.picture, result.layout.plotArea(), previewcolours::grid), step > 0);
    const auto plateWidth = [](const PreviewLayout &layout) {
        return layout.toPicture(QPointF(layout.plateSize().width(), 0)).x() - layout.toPicture(QPointF(0, 0)).x();
    };
    QVERIFY(plateWidth(result.layout) >= plateWidth(framed.layout) / 4 - 0.5);
    LegendFacts gridless = result.legend;
    gridless.gridStep = 0;
    LegendFacts gridded = gridless;
    gridded.gridStep = 10;
    QCOMPARE(previewlegend::heightFor(gridless, 16, 300), previewlegend::heightFor(gridded, 16, 300));
}

// A window keeps what its pictures drew below each stretch's end; the slider's pictures drawn
// on from there, up and down the layers, are those drawn from the file's start.
void TestPreviewRenderer::slidingFromCheckpoints()
{
    const QString file = folder->path() + "/ZV_print.gcode";
    QVERIFY(testenv::writeFile(file, risingLayers(knownPrint(), 400)));
    PreviewRequest request = requestFor(file, 7);
    request.cache = std::make_shared<BelowCache>();
    const PreviewResult first = renderPreview(request);
    QCOMPARE(int(first.error), int(PreviewError::None));
    const int top = int(first.index->layers.size()) - 1;
    QVERIFY(top > 300);

    request.index = first.index;
    PreviewRequest plain = request;
    plain.cache.reset();
    for (int layer : {top, 0, top / 2, top / 2 + 1, 3, top - 1, top / 3, top / 3 - 1, 250}) {
        request.layer = plain.layer = layer;
        QVERIFY2(renderPreview(request).picture == renderPreview(plain).picture, qPrintable(QString::number(layer)));
    }
    // Another view draws other pixels: nothing of the last one is drawn on.
    request.zoom.factor = plain.zoom.factor = 3;
    QVERIFY(renderPreview(request).picture == renderPreview(plain).picture);
}

void TestPreviewRenderer::nozzleTemperatures_data()
{
    QTest::addColumn<QByteArray>("print");
    QTest::addColumn<bool>("withRight"); // the left nozzle's parts print with the right one
    QTest::addColumn<bool>("t0TooCool");
    QTest::addColumn<bool>("t1TooCool");

    const QByteArray print = knownPrint();
    const auto e1At = [&print](const QByteArray &degrees) {
        return QByteArray(print).replace("M104 T1 S215", "M104 T1 S" + degrees);
    };
    QTest::newRow("both hot enough") << print << false << false << false;
    QTest::newRow("E1 at 169 keeps its parts, too cool") << e1At("169") << false << false << true;
    QTest::newRow("E1 at 170") << e1At("170") << false << false << false;
    QTest::newRow("E1 at 151") << e1At("151") << false << false << true;
    QTest::newRow("E1 at 150") << e1At("150") << true << false << true;
    QTest::newRow("E1 at 0") << e1At("0") << true << false << true;
    QTest::newRow("no parts for the left nozzle")
        << e1At("0").replace("; Left nozzle extrudes  0.050  grams\n", "") << false << false << true;
    // Cold, but it never extrudes: nothing to warn of.
    QTest::newRow("left nozzle cold and unused")
        << e1At("0").replace("T1\n", "T0\n") << true << false << false;
    QTest::newRow("E1 not heated by the header")
        << QByteArray(print).replace("M104 T1 S215 ; set extruder target temperature\n", "") << false << false << false;
    QTest::newRow("E0 at 160") << QByteArray(print).replace("M109 T0 S230", "M109 T0 S160") << false << true << false;
}

// The legend gives each nozzle's temperature. One below 170 degrees extrudes nothing: its moves
// are drawn in the colour that says so and its filament is not counted. E1 at 150 degrees or
// less makes every tool change select T0: the legend says that the left nozzle's parts print
// with the right one.
void TestPreviewRenderer::nozzleTemperatures()
{
    QFETCH(QByteArray, print);
    QFETCH(bool, withRight);
    QFETCH(bool, t0TooCool);
    QFETCH(bool, t1TooCool);
    const QString file = folder->path() + "/ZV_print.gcode";
    QVERIFY(testenv::writeFile(file, print));
    PrintHeader header;
    QCOMPARE(int(header.read(file)), int(PreviewError::None));
    QCOMPARE(header.leftPartsPrintWithRight(), withRight);

    PreviewRequest request = requestFor(file);
    request.layer = 1; // T1's layer over T0's below it
    const PreviewResult result = renderPreview(request);

    QCOMPARE(int(result.error), int(PreviewError::None));
    QCOMPARE(result.legend.leftPrintsWithRight, withRight);
    const bool tooCool[2] = {t0TooCool, t1TooCool};
    const QPointF layerShown(45, 40), layerBelow(45, 30); // T1, T0
    QCOMPARE(colourNear(result.picture, layerShown, movecolours::tooCool, result.layout), t1TooCool);
    const bool leftUsed = print.contains("\nT1\n");
    QCOMPARE(colourNear(result.picture, layerShown, movecolours::tool[1], result.layout), leftUsed && !t1TooCool);
    QCOMPARE(colourNear(result.picture, layerBelow, movecolours::fadedTooCool, result.layout), t0TooCool);
    const std::array<double, 2> pushed = plainNetFilament(print);
    for (int tool = 0; tool < 2; ++tool) {
        QCOMPARE(result.legend.tooCool[tool], tooCool[tool]);
        QVERIFY(qAbs(result.legend.filament[tool] - (tooCool[tool] ? 0 : pushed[size_t(tool)])) < 0.001);
        QCOMPARE(result.legend.temperature[tool], header.temperature[tool]);
    }
    QCOMPARE(header.temperature[0], t0TooCool ? QString("160") : QString("230"));

    // What the legend says for each is drawn: without it, it would look otherwise.
    const auto legendOf = [&result](const LegendFacts &facts) { return legendImage(result, facts); };
    LegendFacts plain = result.legend;
    plain.leftPrintsWithRight = false;
    plain.tooCool[0] = plain.tooCool[1] = false;
    QCOMPARE(legendOf(result.legend) != legendOf(plain), withRight || t0TooCool || t1TooCool);
    plain.temperature[0] = plain.temperature[1] = QString();
    QCOMPARE(legendOf(plain) != legendOf(result.legend), true);
}

void TestPreviewRenderer::nozzlePlans_data()
{
    QTest::addColumn<QByteArray>("comments"); // after the extent lines, as the conversion writes them
    QTest::addColumn<QString>("t0");
    QTest::addColumn<QString>("t1");

    QTest::newRow("mode off") << QByteArray() << "" << "";
    QTest::newRow("both rest")
        << QByteArray("; Idle nozzle T0: prints at 230 C, rests 2 times at 150 C, waits 12 s at tool changes\n"
                      "; Idle nozzle T1: prints at 215 C, rests 1 times at 150 C, waits 0 s at tool changes\n")
        << "Rests 2\u00a0times at 150\u00a0°C, waits 12\u00a0s at changes"
        << "Rests 1\u00a0times at 150\u00a0°C, waits 0\u00a0s at changes";
    QTest::newRow("T1 never prints")
        << QByteArray("; Idle nozzle T0: prints at 230 C, rests 0 times at 150 C, waits 0 s at tool changes\n"
                      "; Idle nozzle T1: never prints, not heated\n")
        << "Rests 0\u00a0times at 150\u00a0°C, waits 0\u00a0s at changes" << "Never prints, not heated";
}

// The legend gives each nozzle's temperature plan as the file's header says it, and draws it.
void TestPreviewRenderer::nozzlePlans()
{
    QFETCH(QByteArray, comments);
    QByteArray print = knownPrint();
    const int afterExtents = print.indexOf('\n', print.indexOf("M2007")) + 1;
    print.insert(afterExtents, comments);
    const QString file = folder->path() + "/ZV_print.gcode";
    QVERIFY(testenv::writeFile(file, print));

    const PreviewResult result = renderPreview(requestFor(file));

    QCOMPARE(int(result.error), int(PreviewError::None));
    QTEST(result.legend.plan[0], "t0");
    QTEST(result.legend.plan[1], "t1");
    const auto legendOf = [&result](const LegendFacts &facts) { return legendImage(result, facts); };
    LegendFacts plain = result.legend;
    plain.plan[0] = plain.plan[1] = QString();
    QCOMPARE(legendOf(result.legend) != legendOf(plain), !comments.isEmpty());
}

void TestPreviewRenderer::movesBelowPrintTemperature_data()
{
    QTest::addColumn<QByteArray>("print");
    QTest::addColumn<bool>("checked");  // the header gives the print temperatures
    QTest::addColumn<qint64>("t1Cold"); // T1's moves below its print temperature

    // The known print with the plan's lines: T1 rests at 150 while T0 prints, and the printer
    // does not wait for it to heat again.
    const QByteArray planned = testenv::readFile(testenv::fixturePath("preview/ZV_rested.gcode"));
    const int planStart = planned.indexOf("; Idle nozzle T0");
    const QByteArray rested = QByteArray(planned).remove(planStart, planned.indexOf("M190") - planStart);
    QTest::newRow("heated again without a wait") << planned << true << qint64(2);
    QTest::newRow("waited for at the change")
        << QByteArray(planned).replace("\nT1\n", "\nM109 T1 S215\nT1\n") << true << qint64(0);
    QTest::newRow("a few degrees below, within the allowance")
        << QByteArray(planned).replace("G4 S100", "G4 S1") << true << qint64(0);
    // Without a plan both nozzles are heated before the model and stay there: nothing to check.
    QTest::newRow("no plan in the header") << rested << false << qint64(0);
}

// The printer's time model, fed the file, tells the nozzle's temperature as each extruding move
// starts: a move more than 5 degrees below its print temperature is drawn in a colour of its own,
// in the layer shown and faded below it, with a square where a run of them starts, and the
// legend counts them.
void TestPreviewRenderer::movesBelowPrintTemperature()
{
    QFETCH(QByteArray, print);
    QFETCH(bool, checked);
    QFETCH(qint64, t1Cold);
    const QString file = folder->path() + "/ZV_print.gcode";
    QVERIFY(testenv::writeFile(file, print));
    const QPointF t1Move(45, 40), t1Start(30, 40); // T1's layer, the second
    PreviewRequest request = requestFor(file);
    request.cache = std::make_shared<BelowCache>();

    for (const bool fromIndex : {false, true}) {
        request.layer = 1;
        const PreviewResult here = renderPreview(request);
        QCOMPARE(int(here.error), int(PreviewError::None));
        for (int tool = 0; tool < 2; ++tool)
            QCOMPARE(here.legend.coldChecked[tool], checked);
        QCOMPARE(here.legend.coldMoves[0], qint64(0));
        QCOMPARE(here.legend.coldMoves[1], t1Cold);
        QCOMPARE(here.legend.coldFromLayer[1], t1Cold > 0 ? 2 : 0);
        QCOMPARE(here.legend.layerColdMoves, int(t1Cold));
        QCOMPARE(colourNear(here.picture, t1Move, movecolours::cold, here.layout), t1Cold > 0);
        QCOMPARE(colourNear(here.picture, t1Move, movecolours::tool[1], here.layout), t1Cold == 0);
        // The square beside the move's start, where the path does not reach.
        const QPoint beside = here.layout.toPicture(t1Start).toPoint() + QPoint(-2, -2);
        QCOMPARE(here.picture.pixel(beside) == movecolours::cold, t1Cold > 0);

        request.index = here.index; // the slider's pictures: drawn from what the first one found
        request.layer = 2;
        const PreviewResult above = renderPreview(request);
        QCOMPARE(colourNear(above.picture, t1Move, movecolours::fadedCold, above.layout), t1Cold > 0);
        QCOMPARE(above.legend.layerColdMoves, 0);
        QCOMPARE(above.legend.coldMoves[1], t1Cold);
        if (!fromIndex)
            request.index.reset();
    }

    // The legend draws what it says.
    const PreviewResult result = renderPreview(request);
    const auto legendOf = [&result](const LegendFacts &facts) { return legendImage(result, facts); };
    LegendFacts plain = result.legend;
    plain.coldChecked[0] = plain.coldChecked[1] = false;
    plain.coldMoves[1] = 0;
    QCOMPARE(legendOf(result.legend) != legendOf(plain), checked);
    const QImage legend = legendOf(result.legend);
    QCOMPARE(colourIn(legend, legend.rect(), movecolours::cold), t1Cold > 0);
}

void TestPreviewRenderer::legendFitsAnySize_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("beside"); // the legend on the plot's right

    QTest::newRow("usual") << QSize(1200, 900) << true;
    QTest::newRow("smallest") << QSize(320, 320) << false;
    QTest::newRow("wide and low") << QSize(4096, 400) << true;
    // Below, the plot is wider than beside it, and so larger.
    QTest::newRow("narrow and tall") << QSize(320, 4096) << false;
    QTest::newRow("narrow") << QSize(333, 901) << false;
    QTest::newRow("lower than a window allows") << QSize(360, 240) << false;
}

// Every line of the legend whole, no word wider than its room, beside the plot or below it.
void TestPreviewRenderer::legendFitsAnySize()
{
    QFETCH(QSize, size);
    QFETCH(bool, beside);
    const QString file = folder->path() + "/ZV_a_print_with_a_rather_long_name_from_the_slicer.gcode";
    QVERIFY(QFile::copy(testenv::fixturePath("preview/ZV_known.gcode"), file));
    PreviewRequest request = requestFor(file);
    request.size = size;
    request.travel = true;

    const PreviewResult result = renderPreview(request);

    QCOMPARE(int(result.error), int(PreviewError::None));
    const PreviewLayout &layout = result.layout;
    QCOMPARE(layout.legendArea().left() > layout.plotArea().right(), beside);
    QVERIFY(!layout.legendArea().intersects(layout.plotArea()));
    QVERIFY(QRect(QPoint(0, 0), size).contains(layout.legendArea()));
    LegendFacts facts;
    facts.fileName = QFileInfo(file).fileName();
    facts.filament[0] = result.index->filament[0];
    facts.filament[1] = result.index->filament[1];
    facts.grams[0] = "0.100";
    facts.grams[1] = "0.050";
    facts.temperature[0] = "230";
    facts.temperature[1] = "215";
    facts.layer = facts.layers = 3;
    facts.z = 0.6;
    facts.fadedBelow = facts.travel = facts.hasExtents = true;
    facts.plateWidth = plate.width();
    facts.plateDepth = plate.height();
    facts.gridStep = layout.gridStep();
    const int height = previewlegend::heightFor(facts, layout.fontPixels(), layout.legendArea().width(),
                                                layout.legendColumns());
    QVERIFY(height > 0);
    QVERIFY2(height <= layout.legendArea().height(),
             qPrintable(QString("%1 of %2").arg(height).arg(layout.legendArea().height())));
}

void TestPreviewRenderer::nameBreaksWhereNeeded_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("room"); // the line is as wide as this text, and a pixel
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("fits") << "ZV_tower.gcode" << "ZV_tower.gcode" << QStringList{"ZV_tower.gcode"};
    QTest::newRow("after a hyphen") << "ZV_temperature-tower.gcode" << "ZV_temperature-tow"
                                    << QStringList{"ZV_temperature-", "tower.gcode"};
    QTest::newRow("after an underscore") << "ZV_temperaturetower_final.gcode" << "ZV_temperaturetower_fi"
                                         << QStringList{"ZV_temperaturetower_", "final.gcode"};
    QTest::newRow("after a dot") << "ZV_tower.second.gcode" << "ZV_tower.second.gc"
                                 << QStringList{"ZV_tower.second.", "gcode"};
    QTest::newRow("inside a part only where it alone is wider")
        << "ZV-WWWWWWWWWWWW-WWWWWWW.gcode" << "WWWWWWWW"
        << QStringList{"ZV-", "WWWWWWWW", "WWWW-", "WWWWWWW.", "gcode"};
}

// A file's name too long for its line breaks between its parts, and inside a part only where
// that part alone is wider than the line; the legend draws it so.
void TestPreviewRenderer::nameBreaksWhereNeeded()
{
    QFETCH(QString, name);
    QFETCH(QString, room);
    QFETCH(QStringList, lines);
    const int font = 16;
    QFont bold;
    bold.setPixelSize(font);
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const int width = metrics.horizontalAdvance(room) + 1;

    QCOMPARE(previewlegend::nameLines(name, metrics, width), lines);
    const auto legendOf = [&](const QString &shown) {
        LegendFacts facts;
        facts.fileName = shown;
        QImage picture(width, 1000, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        previewlegend::draw(painter, picture.rect(), facts, font);
        return picture;
    };
    QVERIFY(legendOf(name) == legendOf(lines.join('\n')));
}

// A legend narrower than a height with its unit is refused rather than split between them, so
// that the legend goes where it has the room.
void TestPreviewRenderer::numberKeptWithItsUnit()
{
    const int font = 16;
    QFont plain;
    plain.setPixelSize(font);
    LegendFacts facts;
    facts.layer = facts.layers = 1;
    facts.z = 88888.88;
    const int width = QFontMetrics(plain).horizontalAdvance("88888.88 mm") - 1;

    QCOMPARE(previewlegend::heightFor(facts, font, width), -1);
    QVERIFY(previewlegend::heightFor(facts, font, width + 2 * font) > 0);
}

// Numbers that no float holds, or that lie far beyond the plate, cost the picture nothing else.
// At any height of the legend, in any number of columns, a heading stands in the column of the
// lines that follow it: never "T1, left nozzle" at the foot of one column and its filament at
// the head of the next.
void TestPreviewRenderer::headingKeptWithItsLines()
{
    const PreviewResult result = renderPreview(requestFor(testenv::fixturePath("preview/ZV_known.gcode")));
    QCOMPARE(int(result.error), int(PreviewError::None));
    const LegendFacts &facts = result.legend;
    const QStringList headings = {"T0, right nozzle, 230\u00a0°C", "T1, left nozzle, 215\u00a0°C", "Layer 3 of 3",
                                  "Model extents:"};
    int checked = 0;
    for (int columns = 1; columns <= 4; ++columns) {
        const int width = 260 * columns;
        const int full = previewlegend::heightFor(facts, 14, width, columns);
        QVERIFY(full > 0);
        for (int height = full; height > full / 2; --height) {
            const QVector<LegendLine> lines = previewlegend::place(QRect(0, 0, width, height), facts, 14, columns);
            for (int i = 0; i + 1 < lines.size(); ++i) {
                if (!headings.contains(lines[i].text))
                    continue;
                ++checked;
                QVERIFY2(lines[i + 1].column == lines[i].column,
                         qPrintable(QString("%1 in %2 columns of %3").arg(lines[i].text).arg(columns).arg(height)));
            }
            // Whole lines within the legend's room.
            for (const LegendLine &line : lines)
                QVERIFY(QRect(0, 0, width, height).contains(line.area));
        }
    }
    QVERIFY(checked > 100);
}

void TestPreviewRenderer::numbersBeyondAnyPlate()
{
    const QByteArray huge(400, '9');
    const QByteArray lines = "G1 X" + huge + " Y10 E100\nG1 X-" + huge + " Y-" + huge + " E200\nG1 X10 Y" + huge
                             + " E300\nG1 X1e30 Y5 E400\nG1 X-99999999 Y70 E500\nG1 X70 Y70 E600\n";
    const QString file = folder->path() + "/ZV_print.gcode";
    QVERIFY(testenv::writeFile(file, QByteArray(knownPrint()).replace("M73 P100", lines + "M73 P100")));

    PreviewRequest request = requestFor(file);
    request.zoom.withPlate = true;
    const PreviewResult result = renderPreview(request);

    QCOMPARE(int(result.error), int(PreviewError::None));
    QVERIFY(colourNear(result.picture, QPointF(45, 30), movecolours::fadedTool[0], result.layout));
    QVERIFY(colourNear(result.picture, QPointF(45, 40), movecolours::fadedTool[1], result.layout));
    // The last move heads back from far away onto the plate: red up to its edge, then the tool's.
    QVERIFY(colourNear(result.picture, QPointF(60, 70), movecolours::tool[0], result.layout));
    QVERIFY(colourNear(result.picture, QPointF(-2, 70), movecolours::offPlate, result.layout));
}

void TestPreviewRenderer::damagedOrMissing_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file; "/": a folder of that name
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("message");

    const QByteArray print = knownPrint();
    QTest::newRow("missing") << QByteArray() << int(PreviewError::Missing)
                             << "I can't find the converted file ZV_print.gcode any more. Please convert the "
                                "source again to see it.";
    const QString notConverted = "The file ZV_print.gcode is not a file that I converted (its header has no "
                                 "model extents), so I can't show it.";
    QTest::newRow("a folder") << QByteArray("/") << int(PreviewError::Unreadable)
                              << "I can't read the converted file ZV_print.gcode.";
    QTest::newRow("a source, not an output")
        << testenv::readFile(testenv::fixturePath("ui/twotone.gcode")) << int(PreviewError::NotConverted)
        << notConverted;
    QTest::newRow("no extents") << QByteArray(print).replace("M2007", "M2008") << int(PreviewError::NotConverted)
                                << notConverted;
    QTest::newRow("no model start") << QByteArray(print).replace("; Starting model codes", ";")
                                    << int(PreviewError::NotConverted) << notConverted;
    const QString cutShort = "The file ZV_print.gcode ends before its model does, so it is damaged. "
                             "Please convert the source again.";
    QTest::newRow("cut short") << print.left(print.indexOf("; Chunk 2")) << int(PreviewError::Incomplete)
                               << cutShort;
    QTest::newRow("cut short in its header") << print.left(print.indexOf("M2006")) << int(PreviewError::Incomplete)
                                             << cutShort;
    QTest::newRow("cut short in its first line") << print.left(9) << int(PreviewError::Incomplete) << cutShort;
    QTest::newRow("cut short before the model starts")
        << print.left(print.indexOf("; Starting model codes")) << int(PreviewError::Incomplete) << cutShort;
    QTest::newRow("another program's first line, cut short")
        << QByteArray("; Created by someone\nG1 X1") << int(PreviewError::NotConverted) << notConverted;
    QTest::newRow("binary noise") << QByteArray(4000, '\xff') << int(PreviewError::NotConverted) << notConverted;
}

void TestPreviewRenderer::damagedOrMissing()
{
    QFETCH(QByteArray, content);
    QFETCH(int, error);
    QFETCH(QString, message);
    const QString file = folder->path() + "/ZV_print.gcode";
    if (content == "/")
        QVERIFY(QDir().mkdir(file));
    else if (!content.isEmpty())
        QVERIFY(testenv::writeFile(file, content));

    const PreviewResult result = renderPreview(requestFor(file));

    QCOMPARE(int(result.error), error);
    QVERIFY(result.picture.isNull());
    QCOMPARE(previewMessage(result.error, "ZV_print.gcode"), message);
}

ZV_TEST_MAIN(TestPreviewRenderer)
#include "tst_previewrenderer.moc"
