#include "core/job/mythread.h"
#include "core/record/converter.h"
#include "frontend/printertime.h"
#include "preview/movecolours.h"
#include "preview/previewcolours.h"
#include "preview/previewrenderer.h"
#include "longcomment.h"
#include "testenvironment.h"
#include "ui/marvolund.h"
#include "ui/previewcanvas.h"
#include "ui/previewwindow.h"

#include <QCheckBox>
#include <QDir>
#include <QPointer>
#include <QLabel>
#include <QRadioButton>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTextBrowser>
#include <memory>

// The Preview link and its window, after a conversion through the real worker, as the user
// sees them: the picture, the layer slider, and what is said when the output is gone or damaged.
class TestPreviewWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void linkLooksLikeItsNeighbours();
    void showsTheOutputWritten();
    void layerChoices();
    void primingWhereThePlateCheckSays();
    void zoomAndPan();
    void zoomedOutNoFurtherThanAQuarter();
    void readAgainAfterReSwitch();
    void heatersOfTheProfile();
    void framedAgainWhenThePrintMoves();
    void longCommentChangesNothing();
    void smallestWindowShowsEveryControl();
    void keysStepLayersAfterTheControls();
    void movesOfTheLayer();
    void marksCanBeHidden();
    void titleNamesTheFile();
    void damagedOrMissingOutput_data();
    void damagedOrMissingOutput();
    void closedWhileReading();

private:
    QPushButton *button(const char *name) const { return window->findChild<QPushButton *>(name); }
    void convertTwotone();
    PreviewWindow *openPreview();
    // The Preview of the converted fixture once it shows a picture, else null.
    PreviewWindow *convertAndShow();
    // The picture shown, once one is.
    QImage shownPicture(PreviewWindow *preview);
    PreviewRequest requestFor(PreviewWindow *preview) const;

    std::unique_ptr<QTemporaryDir> home;
    QString prints;
    std::unique_ptr<Marvolund> window;
};

void TestPreviewWindow::init()
{
    home = std::make_unique<QTemporaryDir>();
    QVERIFY(home->isValid());
    const QString folder = testenv::windowHome(*home) + "/Zelvatrin/";
    // A plate that is not square, so its sides cannot be mistaken for one another.
    QVERIFY(testenv::writeFile(folder + "ZV_CACHE", "Default: Narrow.ini\nLastfile: "));
    QVERIFY(testenv::writeFile(folder + "Narrow.ini", "Xwidth:250\nYwidth:200\n\nStart.gcode\nG28\n\nEnd.gcode\nM84\n"));
    prints = home->path() + "/prints/";
    QVERIFY(QFile::copy(testenv::fixturePath("ui/twotone.gcode"), prints + "twotone.gcode"));
    window = std::make_unique<Marvolund>();
    window->show();
}

void TestPreviewWindow::cleanup()
{
    mythread.wait();
    window.reset();
    Marvolund::setFileChooser(nullptr);
}

// Select, then Switch; done when the pane's last line names the output.
void TestPreviewWindow::convertTwotone()
{
    const QString source = prints + "twotone.gcode";
    Marvolund::setFileChooser([source](QWidget *, const QString &, const QString &, const QString &) {
        return source;
    });
    button("Select_Btn")->click();
    QVERIFY(!button("preview")->isEnabled());
    button("Switch_Btn")->click();
    QVERIFY(!button("preview")->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(button("Switch_Btn")->text(), QString("reSwitch"), 20000);
}

PreviewWindow *TestPreviewWindow::openPreview()
{
    button("preview")->click();
    return window->findChild<PreviewWindow *>();
}

PreviewWindow *TestPreviewWindow::convertAndShow()
{
    convertTwotone();
    PreviewWindow *preview = openPreview();
    return preview && !shownPicture(preview).isNull() ? preview : nullptr;
}

QImage TestPreviewWindow::shownPicture(PreviewWindow *preview)
{
    auto *picture = preview->findChild<PreviewCanvas *>("picture");
    const bool shown = QTest::qWaitFor([&] { return !picture->pixmap().isNull(); }, 20000);
    return shown ? picture->pixmap().toImage().convertToFormat(QImage::Format_RGB32) : QImage();
}

// The renderer's picture of the output at the window's size, on the plate of the profile it
// was converted with.
PreviewRequest TestPreviewWindow::requestFor(PreviewWindow *preview) const
{
    PreviewRequest request;
    request.file = prints + "ZV_twotone.gcode";
    request.printerTime = hoursAndMinutes(converter.result.printtime.printSeconds);
    request.plate = QSizeF(250, 200);
    request.size = preview->findChild<PreviewCanvas *>("picture")->pixmap().size();
    return request;
}

// The renderer's picture of `request` at the size shown.
bool shows(PreviewWindow *preview, PreviewRequest request)
{
    const QImage shown = preview->findChild<PreviewCanvas *>("picture")->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    request.size = shown.size();
    return shown == renderPreview(request).picture;
}

// The picture once it differs from `old`.
bool changedFrom(PreviewCanvas *picture, qint64 old)
{
    return QTest::qWaitFor([&] { return picture->pixmap().cacheKey() != old && !picture->pixmap().isNull(); }, 20000);
}

void TestPreviewWindow::linkLooksLikeItsNeighbours()
{
    QPushButton *preview = button("preview");
    QPushButton *settings = button("settings");
    QCOMPARE(preview->text(), QString("Preview"));
    QCOMPARE(preview->font(), settings->font());
    QCOMPARE(preview->styleSheet(), settings->styleSheet());
    QCOMPARE(preview->focusPolicy(), Qt::NoFocus);
    QCOMPARE(preview->geometry().right() + 1, settings->geometry().left());
    QVERIFY(!preview->isEnabled());
}

void TestPreviewWindow::showsTheOutputWritten()
{
    convertTwotone();
    QVERIFY(button("preview")->isEnabled());

    PreviewWindow *preview = openPreview();
    QVERIFY(preview);
    auto *picture = preview->findChild<PreviewCanvas *>("picture");
    auto *layers = preview->findChild<QSlider *>("layers");
    const QImage shown = shownPicture(preview);
    QCOMPARE(shown.size(), picture->pictureRoom());
    QCOMPARE(picture->text(), QString());
    QVERIFY(shows(preview, requestFor(preview)));
    QVERIFY(!preview->findChild<QProgressBar *>("progress")->isVisible());
    // At its least size the window still shows the whole picture.
    preview->resize(preview->minimumSizeHint());
    QTRY_VERIFY_WITH_TIMEOUT(picture->pixmap().size() == picture->pictureRoom(), 20000);
    QVERIFY(picture->pictureRoom().width() >= 320 && picture->pictureRoom().height() >= 320);
    QVERIFY(shows(preview, requestFor(preview)));
    // The fixture extrudes at three heights; the top one is shown first.
    QVERIFY(layers->isEnabled());
    QCOMPARE(layers->maximum(), 3);
    QCOMPARE(layers->value(), 3);
    QCOMPARE(preview->findChild<QLabel *>("layerText")->text(),
             QString("Layer 3 of 3, Z 0.80 mm, 0 min 04 s, starts at 0 h 05 min"));

    // A second conversion replaces the output: no preview of it until it is written.
    button("Switch_Btn")->click();
    QVERIFY(!button("preview")->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(button("Select_Btn")->isEnabled(), 20000);
    QVERIFY(button("preview")->isEnabled());
}

// The slider, "this layer" or "up to this layer", and the travel moves: each the renderer's
// picture of that choice.
void TestPreviewWindow::layerChoices()
{
    PreviewWindow *preview = convertAndShow();
    QVERIFY(preview);
    auto *picture = preview->findChild<PreviewCanvas *>("picture");
    PreviewRequest request = requestFor(preview);

    qint64 old = picture->pixmap().cacheKey();
    preview->findChild<QSlider *>("layers")->setValue(2);
    // The layer's time and its start by the printer's time model: 2 s, at 5 min.
    const LayerTime &second = converter.result.printtime.layers.at(1);
    QVERIFY(qAbs(second.seconds - 2) < 0.5 && qAbs(second.start - 300) < 30);
    QCOMPARE(preview->findChild<QLabel *>("layerText")->text(),
             QString("Layer 2 of 3, Z 0.40 mm, 0 min 02 s, starts at 0 h 05 min"));
    QVERIFY(changedFrom(picture, old));
    request.layer = 1;
    QVERIFY(shows(preview, request));

    old = picture->pixmap().cacheKey();
    preview->findChild<QRadioButton *>("thisLayer")->click();
    QVERIFY(changedFrom(picture, old));
    request.layersBelow = false;
    QVERIFY(shows(preview, request));

    old = picture->pixmap().cacheKey();
    preview->findChild<QCheckBox *>("travel")->click();
    QVERIFY(changedFrom(picture, old));
    request.travel = true;
    QVERIFY(shows(preview, request));
    request.travel = false;
    QVERIFY(!shows(preview, request));
}

// On a plate too shallow for the print, the plate check's reach in Y starts at the farther
// priming line: the first layer alone shows it there, beyond the plate in red, and nothing in
// front of it.
void TestPreviewWindow::primingWhereThePlateCheckSays()
{
    const QString folder = testenv::windowHome(*home) + "/Zelvatrin/";
    QVERIFY(testenv::writeFile(folder + "Narrow.ini", "Xwidth:250\nYwidth:20\n\nStart.gcode\nG28\n\nEnd.gcode\nM84\n"));
    window = std::make_unique<Marvolund>();
    window->show();
    PreviewWindow *preview = convertAndShow();
    QVERIFY(preview);
    auto *picture = preview->findChild<PreviewCanvas *>("picture");
    const QString pane = window->findChild<QTextBrowser *>("textBrowser")->toPlainText();
    const QRegularExpressionMatch reach = QRegularExpression("Y from ([-0-9.]+) to").match(pane);
    QVERIFY2(reach.hasMatch(), qPrintable(pane));
    const double front = reach.captured(1).toDouble();
    qint64 old = picture->pixmap().cacheKey();
    preview->findChild<QRadioButton *>("thisLayer")->click();
    QVERIFY(changedFrom(picture, old));
    old = picture->pixmap().cacheKey();
    preview->findChild<QSlider *>("layers")->setValue(1);
    QVERIFY(changedFrom(picture, old));

    PreviewRequest request = requestFor(preview);
    request.plate = QSizeF(250, 20);
    request.layer = 0;
    request.layersBelow = false;
    const PreviewResult first = renderPreview(request);
    QVERIFY(shownPicture(preview) == first.picture);
    QVERIFY(front < 0);
    // A path a pixel wide lands on whole pixels: the point's pixel or one beside it.
    const auto near = [&first](QPointF mm, QRgb colour) {
        const QPoint centre = first.layout.toPicture(mm).toPoint();
        for (int dy = -1; dy <= 1; ++dy)
            if (first.picture.pixel(centre + QPoint(0, dy)) == colour)
                return true;
        return false;
    };
    QVERIFY(near(QPointF(125, front), movecolours::offPlate));
    QVERIFY(!near(QPointF(125, front - 1.5), movecolours::offPlate));
}

// The window opens framed on the print. The wheel zooms at the cursor, a drag pans, a
// double-click and Fit go between the plate with the print and the print alone; each picture
// drawn anew at its scale.
void TestPreviewWindow::zoomAndPan()
{
    convertTwotone();
    PreviewWindow *preview = openPreview();
    QVERIFY(preview);
    auto *picture = preview->findChild<PreviewCanvas *>("picture");
    const QImage whole = shownPicture(preview);
    QVERIFY(!whole.isNull());
    PreviewRequest request = requestFor(preview);
    const PreviewLayout framed = renderPreview(request).layout;

    // Two steps of the wheel over a point of the plate, the second before the first one's
    // picture has come: that point stays under the cursor.
    const QPoint cursor = framed.toPicture(QPointF(100, 80)).toPoint();
    qint64 old = picture->pixmap().cacheKey();
    QWheelEvent step(cursor, picture->mapToGlobal(cursor), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(picture, &step);
    QApplication::sendEvent(picture, &step);
    QVERIFY(changedFrom(picture, old));
    const QPointF under = framed.fromPicture(cursor);
    request.zoom.factor = 1.25 * 1.25;
    request.zoom.centred = true;
    request.zoom.centre = under + (framed.centre() - under) / request.zoom.factor;
    const PreviewResult zoomed = renderPreview(request);
    QVERIFY(shownPicture(preview) == zoomed.picture);
    QVERIFY(QLineF(zoomed.layout.fromPicture(cursor), under).length() < 0.01);

    // A drag by 40 pixels to the right shows what was 40 pixels to the left of the cursor there.
    old = picture->pixmap().cacheKey();
    QTest::mousePress(picture, Qt::LeftButton, Qt::NoModifier, cursor);
    QMouseEvent move(QEvent::MouseMove, cursor + QPoint(40, 0), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(picture, &move);
    QTest::mouseRelease(picture, Qt::LeftButton, Qt::NoModifier, cursor + QPoint(40, 0));
    QVERIFY(changedFrom(picture, old));
    request.zoom.centre -= QPointF(40 / zoomed.layout.scale(), 0);
    const PreviewResult panned = renderPreview(request);
    QVERIFY(shownPicture(preview) == panned.picture);
    QVERIFY(QLineF(panned.layout.fromPicture(cursor + QPoint(40, 0)), under).length() < 0.01);

    // A double-click, and Fit, show the plate and the print, then the print alone again.
    PreviewRequest withPlate = requestFor(preview);
    withPlate.zoom.withPlate = true;
    const QImage plateAndPrint = renderPreview(withPlate).picture;
    QVERIFY(plateAndPrint != whole);
    auto *fit = preview->findChild<QPushButton *>("fit");
    QCOMPARE(fit->toolTip(), QString("Show the plate and all of the print (or double-click the picture)"));
    old = picture->pixmap().cacheKey();
    QTest::mouseDClick(picture, Qt::LeftButton, Qt::NoModifier, cursor);
    QVERIFY(changedFrom(picture, old));
    QVERIFY(shownPicture(preview) == plateAndPrint);
    QCOMPARE(fit->toolTip(), QString("Show the print alone (or double-click the picture)"));
    old = picture->pixmap().cacheKey();
    fit->click();
    QVERIFY(changedFrom(picture, old));
    QVERIFY(shownPicture(preview) == whole);

    QWheelEvent wheel(cursor, picture->mapToGlobal(cursor), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(picture, &wheel);
    QTRY_VERIFY_WITH_TIMEOUT(shownPicture(preview) == zoomed.picture.copy(), 20000);
    old = picture->pixmap().cacheKey();
    fit->click();
    QVERIFY(changedFrom(picture, old));
    QVERIFY(shownPicture(preview) == plateAndPrint);
}

// Forty steps of the wheel away from the plate end at a quarter of the framed view, the point
// under the cursor kept there.
void TestPreviewWindow::zoomedOutNoFurtherThanAQuarter()
{
    PreviewWindow *preview = convertAndShow();
    QVERIFY(preview);
    auto *picture = preview->findChild<PreviewCanvas *>("picture");
    PreviewRequest request = requestFor(preview);
    const PreviewLayout framed = renderPreview(request).layout;

    const QPoint cursor = framed.toPicture(QPointF(100, 80)).toPoint();
    const qint64 old = picture->pixmap().cacheKey();
    QWheelEvent step(cursor, picture->mapToGlobal(cursor), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    for (int i = 0; i < 40; ++i)
        QApplication::sendEvent(picture, &step);
    QVERIFY(changedFrom(picture, old));
    const QPointF under = framed.fromPicture(cursor);
    request.zoom.factor = 0.25;
    request.zoom.centred = true;
    request.zoom.centre = under + (framed.centre() - under) / request.zoom.factor;
    const PreviewResult farthest = renderPreview(request);
    QTRY_VERIFY_WITH_TIMEOUT(shownPicture(preview) == farthest.picture, 20000);
    QCOMPARE(farthest.layout.scale(), framed.scale() / 4);
}

// An open Preview shows the output as the window wrote it last, at the layer chosen.
void TestPreviewWindow::readAgainAfterReSwitch()
{
    PreviewWindow *preview = convertAndShow();
    QVERIFY(preview);
    auto *picture = preview->findChild<PreviewCanvas *>("picture");
    qint64 old = picture->pixmap().cacheKey();
    preview->findChild<QSlider *>("layers")->setValue(2);
    QVERIFY(changedFrom(picture, old));
    // Until it is written again, the output seems cut short to anyone who reads it.
    const QString output = prints + "ZV_twotone.gcode";
    const QByteArray written = testenv::readFile(output);
    QVERIFY(testenv::writeFile(output, written.left(written.indexOf("; Chunk 2"))));
    old = picture->pixmap().cacheKey();

    button("Switch_Btn")->click();
    QTRY_VERIFY_WITH_TIMEOUT(button("Select_Btn")->isEnabled(), 20000);
    QVERIFY(changedFrom(picture, old));
    // Whole again, byte for byte but for its conversion time.
    QCOMPARE(testenv::withoutConversionTime(testenv::readFile(output)), testenv::withoutConversionTime(written));
    QCOMPARE(preview->findChild<QSlider *>("layers")->value(), 2);
    PreviewRequest request = requestFor(preview);
    request.layer = 1;
    QVERIFY(shows(preview, request));
}

// The moves printed below print temperature are found with the heaters of the profile the file
// was converted with: here its nozzles cool so slowly that a rest of T1 leaves it hot.
void TestPreviewWindow::heatersOfTheProfile()
{
    const QString folder = testenv::windowHome(*home) + "/Zelvatrin/";
    QVERIFY(testenv::writeFile(folder + "Narrow.ini",
                               "Xwidth:250\nYwidth:200\nNozzlecooling:0.01\n\nStart.gcode\nG28\n\nEnd.gcode\nM84\n"));
    window = std::make_unique<Marvolund>();
    window->show();
    PreviewWindow *preview = convertAndShow();
    QVERIFY(preview);
    auto *picture = preview->findChild<PreviewCanvas *>("picture");
    // A planned file whose rested nozzle is heated again without a wait, read anew at a layer.
    QVERIFY(testenv::writeFile(prints + "ZV_twotone.gcode",
                               testenv::readFile(testenv::fixturePath("preview/ZV_rested.gcode"))));
    const qint64 old = picture->pixmap().cacheKey();
    preview->findChild<QSlider *>("layers")->setValue(2);
    QVERIFY(changedFrom(picture, old));

    PreviewRequest request = requestFor(preview);
    request.layer = 1;
    request.heaterRates.nozzleCooling = 0.01;
    QVERIFY(shows(preview, request));
    // At the usual rates T1 cools at its rest and prints those moves below 215 degrees.
    request.heaterRates = HeaterRates();
    QVERIFY(!shows(preview, request));
}

// Zoomed in on the print, then the print is sliced elsewhere on the plate and converted again:
// the view is framed on the print as it now lies, not left on where it was.
void TestPreviewWindow::framedAgainWhenThePrintMoves()
{
    PreviewWindow *preview = convertAndShow();
    QVERIFY(preview);
    auto *picture = preview->findChild<PreviewCanvas *>("picture");
    const PreviewLayout framed = renderPreview(requestFor(preview)).layout;
    const QPoint cursor = framed.toPicture(QPointF(125, 100)).toPoint();
    qint64 old = picture->pixmap().cacheKey();
    QWheelEvent wheel(cursor, picture->mapToGlobal(cursor), QPoint(), QPoint(0, 1200), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(picture, &wheel);
    QVERIFY(changedFrom(picture, old));

    // Every X of the source 60 mm further right.
    const QString source = prints + "twotone.gcode";
    QString moved = QString::fromLatin1(testenv::readFile(source));
    const QRegularExpression x("X(-?[0-9]+\\.[0-9]+)");
    for (QRegularExpressionMatchIterator it = x.globalMatch(QString(moved)); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        moved.replace(match.captured(0) + " ", "X" + QString::number(match.captured(1).toDouble() + 60, 'f', 3) + " ");
    }
    QVERIFY(testenv::writeFile(source, moved.toLatin1()));
    button("Select_Btn")->click();
    old = picture->pixmap().cacheKey();
    button("Switch_Btn")->click();
    QTRY_VERIFY_WITH_TIMEOUT(button("Select_Btn")->isEnabled(), 20000);
    QVERIFY(changedFrom(picture, old));
    QTRY_VERIFY_WITH_TIMEOUT(shows(preview, requestFor(preview)), 20000);
}

// A move's comment several times longer than the line reader holds is copied into the output;
// the Preview shows the print as it does without it, the layers after it included.
void TestPreviewWindow::longCommentChangesNothing()
{
    // How far into its converted line the move's comment goes on: the second "Infill" line.
    convertTwotone();
    const QString output = prints + "ZV_twotone.gcode";
    const QByteArray plain = testenv::readFile(output);
    const QByteArray label = "; Infill";
    const int infill = plain.indexOf(label, plain.indexOf(label) + 1) + label.size();
    const QByteArray comment = testenv::longComment(infill - (plain.lastIndexOf('\n', infill) + 1));
    const QString source = prints + "twotone.gcode";
    const QByteArray move = "G1 X8.000 Y8.000 Z0.400 F1800 A1.21400; Infill";
    QVERIFY(testenv::writeFile(source, testenv::readFile(source).replace(move, move + comment)));
    button("Select_Btn")->click();
    button("Switch_Btn")->click();
    QTRY_VERIFY_WITH_TIMEOUT(button("Select_Btn")->isEnabled(), 20000);
    const QByteArray written = testenv::readFile(output);
    QVERIFY(written.contains("E1.21400; Infill" + comment + " \n"));

    PreviewWindow *preview = openPreview();
    QVERIFY(preview);
    const QImage shown = shownPicture(preview);
    QVERIFY(!shown.isNull());
    QCOMPARE(preview->findChild<QLabel *>("layerText")->text(),
             QString("Layer 3 of 3, Z 0.80 mm, 0 min 04 s, starts at 0 h 05 min"));
    QVERIFY(QDir(prints).mkdir("short"));
    const QString shorter = prints + "short/ZV_twotone.gcode";
    QVERIFY(testenv::writeFile(shorter, QByteArray(written).replace(comment, QByteArray())));
    PreviewRequest request = requestFor(preview);
    request.file = shorter;
    QVERIFY(shows(preview, request));

    // The layer after the long line's, then its own, each alone.
    auto *picture = preview->findChild<PreviewCanvas *>("picture");
    qint64 old = picture->pixmap().cacheKey();
    preview->findChild<QRadioButton *>("thisLayer")->click();
    QVERIFY(changedFrom(picture, old));
    request.layersBelow = false;
    QVERIFY(shows(preview, request));
    old = picture->pixmap().cacheKey();
    preview->findChild<QSlider *>("layers")->setValue(2);
    QVERIFY(changedFrom(picture, old));
    request.layer = 1;
    QVERIFY(shows(preview, request));
}

// Made as small as the window lets itself be, every control's text in full.
void TestPreviewWindow::smallestWindowShowsEveryControl()
{
    PreviewWindow *preview = convertAndShow();
    QVERIFY(preview);

    preview->resize(1, 1);
    for (QWidget *control : QList<QWidget *>{preview->findChild<QLabel *>("layerText"),
                                             preview->findChild<QRadioButton *>("thisLayer"),
                                             preview->findChild<QRadioButton *>("upToThisLayer"),
                                             preview->findChild<QCheckBox *>("travel"),
                                             preview->findChild<QCheckBox *>("toolChanges"),
                                             preview->findChild<QCheckBox *>("retractions"),
                                             preview->findChild<QPushButton *>("fit")})
        QVERIFY2(control->width() >= control->sizeHint().width(), qPrintable(control->objectName()));
}

// Clicked with the mouse, the controls leave the focus on the slider: the arrow keys still
// step the layers. The slider's label keeps its width, so the slider does not move.
void TestPreviewWindow::keysStepLayersAfterTheControls()
{
    PreviewWindow *preview = convertAndShow();
    QVERIFY(preview);
    QVERIFY(QTest::qWaitForWindowActive(preview));
    auto *layers = preview->findChild<QSlider *>("layers");
    QTRY_VERIFY(layers->hasFocus());
    // Room for the times that may follow the height, at one width whatever the label says.
    auto *label = preview->findChild<QLabel *>("layerText");
    QCOMPARE(label->minimumWidth(), label->maximumWidth());
    QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(
                                  "Layer 12 of 80, Z 2.40 mm, 1 min 05 s, starts at 0 h 14 min"));
    const int sliderLeft = layers->geometry().left();
    int expected = layers->value();
    for (const char *name : {"fit", "thisLayer", "upToThisLayer", "travel"}) {
        auto *control = preview->findChild<QAbstractButton *>(name);
        QTest::mouseClick(control, Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        expected = std::max(1, expected - 1);
        QVERIFY2(layers->value() == expected, name);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        QCOMPARE(layers->geometry().left(), sliderLeft);
    }
    QCOMPARE(preview->findChild<QLabel *>("layerText")->text(),
             QString("Layer 1 of 3, Z 0.20 mm, 0 min 13 s, starts at 0 h 05 min"));
}

// The second slider draws the layer shown up to one of its moves; the arrow keys step it move
// by move, and another layer starts whole.
void TestPreviewWindow::movesOfTheLayer()
{
    PreviewWindow *preview = convertAndShow();
    QVERIFY(preview);
    QVERIFY(QTest::qWaitForWindowActive(preview));
    auto *picture = preview->findChild<PreviewCanvas *>("picture");
    auto *moves = preview->findChild<QSlider *>("moves");
    auto *label = preview->findChild<QLabel *>("moveText");
    PreviewRequest request = requestFor(preview);
    const int count = renderPreview(request).moves;
    QVERIFY(count > 2);
    QTRY_VERIFY(moves->isEnabled());
    QCOMPARE(moves->maximum(), count);
    QCOMPARE(moves->value(), count);
    QCOMPARE(label->text(), "Moves 1 to " + QString::number(count) + " of this layer");

    qint64 old = picture->pixmap().cacheKey();
    moves->setValue(1);
    QCOMPARE(label->text(), QString("Moves 1 to 1 of this layer"));
    QVERIFY(changedFrom(picture, old));
    request.lastMove = 0;
    QVERIFY(shows(preview, request));

    moves->setFocus();
    old = picture->pixmap().cacheKey();
    QTest::keyClick(moves, Qt::Key_Right);
    QCOMPARE(moves->value(), 2);
    QCOMPARE(label->text(), QString("Moves 1 to 2 of this layer"));
    QVERIFY(changedFrom(picture, old));
    request.lastMove = 1;
    QVERIFY(shows(preview, request));

    old = picture->pixmap().cacheKey();
    preview->findChild<QSlider *>("layers")->setValue(2);
    QVERIFY(changedFrom(picture, old));
    request.layer = 1;
    request.lastMove = -1;
    QTRY_VERIFY(moves->isEnabled());
    QCOMPARE(moves->value(), moves->maximum());
    QCOMPARE(moves->maximum(), renderPreview(request).moves);
    QVERIFY(shows(preview, request));
}

// The marks of tool changes and of retractions each go with their box.
void TestPreviewWindow::marksCanBeHidden()
{
    PreviewWindow *preview = convertAndShow();
    QVERIFY(preview);
    auto *picture = preview->findChild<PreviewCanvas *>("picture");
    PreviewRequest request = requestFor(preview);
    for (const char *name : {"toolChanges", "retractions"}) {
        auto *box = preview->findChild<QCheckBox *>(name);
        QVERIFY(box->isChecked());
        const qint64 old = picture->pixmap().cacheKey();
        box->click();
        QVERIFY(changedFrom(picture, old));
        (QByteArray(name) == "toolChanges" ? request.toolChanges : request.retractions) = false;
        QVERIFY2(shows(preview, request), name);
    }
}

// Each Preview window names the file it shows, so two of them can be told apart.
void TestPreviewWindow::titleNamesTheFile()
{
    PreviewWindow *preview = convertAndShow();
    QVERIFY(preview);
    QCOMPARE(preview->windowTitle(), QString("ZV_twotone.gcode  |  Preview  |  Zelvatrin"));
}

void TestPreviewWindow::damagedOrMissingOutput_data()
{
    QTest::addColumn<bool>("remove");
    QTest::addColumn<QString>("message");

    QTest::newRow("removed") << true
                             << "I can't find the converted file ZV_twotone.gcode any more. Please convert "
                                "the source again to see it.";
    QTest::newRow("cut short") << false
                               << "The file ZV_twotone.gcode ends before its model does, so it is damaged. "
                                  "Please convert the source again.";
}

void TestPreviewWindow::damagedOrMissingOutput()
{
    QFETCH(bool, remove);
    QFETCH(QString, message);
    convertTwotone();
    const QString output = prints + "ZV_twotone.gcode";
    if (remove) {
        QVERIFY(QFile::remove(output));
    } else {
        const QByteArray written = testenv::readFile(output);
        QVERIFY(testenv::writeFile(output, written.left(written.indexOf("; Chunk 2"))));
    }

    PreviewWindow *preview = openPreview();
    QVERIFY(preview);
    QTRY_COMPARE_WITH_TIMEOUT(preview->findChild<PreviewCanvas *>("picture")->text(), message, 20000);
    QVERIFY(preview->findChild<PreviewCanvas *>("picture")->pixmap().isNull());
    // Nothing to choose for a picture that is not there.
    for (const char *name : {"layers", "moves", "thisLayer", "upToThisLayer", "travel", "toolChanges", "retractions", "fit"})
        QVERIFY2(!preview->findChild<QWidget *>(name)->isEnabled(), name);
}

// The reading stops with the window; nothing of it reaches a window that is gone.
void TestPreviewWindow::closedWhileReading()
{
    convertTwotone();
    const QString output = prints + "ZV_twotone.gcode";
    const QByteArray written = testenv::readFile(output);
    const int start = written.indexOf("; Chunk 0");
    const int end = written.indexOf("M73 P100");
    QByteArray big = written.left(start);
    while (big.size() < 60000000)
        big += written.mid(start, end - start);
    QVERIFY(testenv::writeFile(output, big + written.mid(end)));

    PreviewWindow *preview = openPreview();
    QVERIFY(preview);
    QTRY_VERIFY_WITH_TIMEOUT(preview->findChild<QProgressBar *>("progress")->isVisible(), 20000);
    QPointer<PreviewWindow> watched(preview);
    preview->close();
    QTRY_VERIFY_WITH_TIMEOUT(watched.isNull(), 20000);
    QVERIFY(window->findChildren<PreviewWindow *>().isEmpty());
}

ZV_TEST_MAIN(TestPreviewWindow)
#include "tst_previewwindow.moc"
