#include "core/mythread.h"
#include "preview/previewrenderer.h"
#include "testenvironment.h"
#include "ui/marvolund.h"
#include "ui/previewwindow.h"

#include <QDir>
#include <QPointer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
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
    void damagedOrMissingOutput_data();
    void damagedOrMissingOutput();
    void closedWhileReading();

private:
    QPushButton *button(const char *name) const { return window->findChild<QPushButton *>(name); }
    void convertTwotone();
    PreviewWindow *openPreview();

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
    auto *picture = preview->findChild<QLabel *>("picture");
    auto *layers = preview->findChild<QSlider *>("layers");
    QTRY_VERIFY_WITH_TIMEOUT(!picture->pixmap(Qt::ReturnByValue).isNull(), 20000);
    QCOMPARE(picture->pixmap(Qt::ReturnByValue).size(), picture->size() * preview->devicePixelRatioF());
    QCOMPARE(picture->text(), QString());
    // The renderer's picture of the output, on the plate of the profile it was converted with.
    PreviewRequest request;
    request.file = prints + "ZV_twotone.gcode";
    request.plate = QSizeF(250, 200);
    request.size = picture->pixmap(Qt::ReturnByValue).size();
    QVERIFY(picture->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_RGB32)
            == renderPreview(request).picture);
    QVERIFY(!preview->findChild<QProgressBar *>("progress")->isVisible());
    // The fixture extrudes at three heights.
    QVERIFY(layers->isEnabled());
    QCOMPARE(layers->maximum(), 3);
    QCOMPARE(layers->value(), 3);

    const qint64 whole = picture->pixmap(Qt::ReturnByValue).cacheKey();
    layers->setValue(1);
    QCOMPARE(preview->findChild<QLabel *>("layerText")->text(), QString("Up to layer 1 of 3"));
    QTRY_VERIFY_WITH_TIMEOUT(picture->pixmap(Qt::ReturnByValue).cacheKey() != whole, 20000);

    // A second conversion replaces the output: no preview of it until it is written.
    button("Switch_Btn")->click();
    QVERIFY(!button("preview")->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(button("Select_Btn")->isEnabled(), 20000);
    QVERIFY(button("preview")->isEnabled());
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
    QTRY_COMPARE_WITH_TIMEOUT(preview->findChild<QLabel *>("picture")->text(), message, 20000);
    QVERIFY(preview->findChild<QLabel *>("picture")->pixmap(Qt::ReturnByValue).isNull());
    QVERIFY(!preview->findChild<QSlider *>("layers")->isEnabled());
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
