#include "testenvironment.h"

#include "preview/previewrenderer.h"

#include <QDir>
#include <QImage>

// zelvatrin-cli --preview, run as a user runs it: the picture of each converted file.
class TestCliPreview : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void writesThePicture_data();
    void writesThePicture();
    void namesOfSeveralPictures();
    void refusedSizes_data();
    void refusedSizes();
    void pictureCannotBeWritten();

private:
    std::unique_ptr<QTemporaryDir> home;
    QString prints;
};

namespace {

using CliRun = testenv::ProgramRun;

CliRun runCli(const QStringList &arguments)
{
    return testenv::runProgram(QStringLiteral(ZV_CLI), arguments);
}

} // namespace

void TestCliPreview::init()
{
    home = std::make_unique<QTemporaryDir>();
    QVERIFY(home->isValid());
    testenv::freshDocuments(*home);
    prints = home->path() + "/prints/";
    QVERIFY(QDir().mkpath(prints));
    QVERIFY(QFile::copy(testenv::fixturePath("ui/twotone.gcode"), prints + "twotone.gcode"));
}

void TestCliPreview::writesThePicture_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QSize>("size");

    QTest::newRow("default size") << QStringList{} << QSize(1200, 900);
    QTest::newRow("size asked for") << QStringList{"--preview-size", "640x400"} << QSize(640, 400);
    QTest::newRow("smallest") << QStringList{"--preview-size=320x320"} << QSize(320, 320);
}

void TestCliPreview::writesThePicture()
{
    QFETCH(QStringList, options);
    QFETCH(QSize, size);
    const QString picture = home->path() + "/shot.png";

    const CliRun run = runCli(options << "--preview" << picture << prints + "twotone.gcode");

    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.errors.endsWith(picture + ": picture of " + prints + "ZV_twotone.gcode\n"), qPrintable(run.errors));
    QImage written(picture, "PNG");
    QCOMPARE(written.size(), size);
    // The window's picture of the same output on the default profile's plate.
    PreviewRequest request;
    request.file = prints + "ZV_twotone.gcode";
    request.plate = QSizeF(400, 400);
    request.size = size;
    const PreviewResult drawn = renderPreview(request);
    QCOMPARE(int(drawn.error), int(PreviewError::None));
    QVERIFY(written.convertToFormat(QImage::Format_RGB32) == drawn.picture);
}

void TestCliPreview::namesOfSeveralPictures()
{
    QVERIFY(QDir().mkpath(prints + "other"));
    QVERIFY(QFile::copy(prints + "twotone.gcode", prints + "other/twotone.gcode"));
    QVERIFY(QFile::copy(prints + "twotone.gcode", prints + "box.gcode"));

    const CliRun run = runCli({"--quiet", "--preview", home->path() + "/shot.png", prints + "twotone.gcode",
                               prints + "box.gcode", prints + "other/twotone.gcode"});

    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QDir(home->path()).entryList({"*.png"}, QDir::Files, QDir::Name),
             QStringList({"shot-box.png", "shot-twotone-2.png", "shot-twotone.png"}));
    QCOMPARE(QImage(home->path() + "/shot-twotone-2.png").size(), QSize(1200, 900));
}

void TestCliPreview::refusedSizes_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("says");

    const QString refused = "--preview-size \"%1\" is refused: give two whole numbers from 320 to 4096";
    QTest::newRow("too small") << QStringList{"--preview-size", "319x900"} << refused.arg("319x900");
    QTest::newRow("too large") << QStringList{"--preview-size", "1200x4097"} << refused.arg("1200x4097");
    QTest::newRow("one number") << QStringList{"--preview-size", "1200"} << refused.arg("1200");
    QTest::newRow("not numbers") << QStringList{"--preview-size", "wxh"} << refused.arg("wxh");
    QTest::newRow("no picture name") << QStringList{"--preview", ""} << "--preview: give the name of the picture";
}

void TestCliPreview::refusedSizes()
{
    QFETCH(QStringList, options);
    QFETCH(QString, says);

    const CliRun run = runCli(options << prints + "twotone.gcode");

    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.errors.contains(says), qPrintable(run.errors));
    QVERIFY(!QFile::exists(prints + "ZV_twotone.gcode"));
}

// The conversion stands; the run says what is missing and ends with 1.
void TestCliPreview::pictureCannotBeWritten()
{
    const QString picture = home->path() + "/no folder/shot.png";

    const CliRun run = runCli({"--preview", picture, prints + "twotone.gcode"});

    QCOMPARE(run.exitCode, 1);
    QVERIFY(QFile::exists(prints + "ZV_twotone.gcode"));
    QVERIFY2(run.errors.endsWith("I can't write the picture " + picture + ".\n"), qPrintable(run.errors));
}

ZV_TEST_MAIN(TestCliPreview)
#include "tst_clipreview.moc"
