/*
 * Starts the built command-line program with --preview and checks the exit code, the text on its
 * error output, and the files it leaves behind. Before every test row init() builds a fresh home
 * folder holding one print, and the slots share that state through home and prints. A _data
 * function supplies the rows, the slot of the same name reads them with QFETCH, and runCli() does
 * the run. Three outcomes are told apart: 0 when the picture is written, 2 when the request is
 * refused before converting, and 1 when the conversion succeeded but the picture did not.
 */
#include "core/timing/timemodel.h"
#include "frontend/printertime.h"
#include "testenvironment.h"

#include "core/platform/platformfiles.h"
#include "preview/previewrenderer.h"

#include <QDir>
#include <QImage>

#include <filesystem>
#include <system_error>

#ifndef Q_OS_WIN
#include <sys/mount.h>
#include <unistd.h>
#endif

// zelvatrin-cli --preview, run as a user runs it: the picture of each converted file.
class TestCliPreview : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds these slots by name: init() runs before each row, and name_data() feeds
    // name(), so a pair must be renamed together.
    void init();

    void writesThePicture_data();
    void writesThePicture();
    void namesOfSeveralPictures();
    void refusedSizes_data();
    void refusedSizes();
    void refusedPictureNames_data();
    void refusedPictureNames();
    void outputNamedThroughASecondMount();
    void pictureCannotBeWritten_data();
    void pictureCannotBeWritten();
    void pictureNameIsALink_data();
    void pictureNameIsALink();

private:
    // Null until the first init(). Replacing or destroying the QTemporaryDir removes its folder
    // from disk.
    std::unique_ptr<QTemporaryDir> home;
    // Ends with "/", so file names are appended directly, whereas home->path() needs a "/" added.
    QString prints;
};

namespace {

using CliRun = testenv::ProgramRun;

// Takes the error_code overload so that a failure comes back as false for QVERIFY instead of as an
// exception. The existing file must already be there, on the same file system, and the new name
// must be free.
bool createHardLink(const QString &existing, const QString &name)
{
    std::error_code error;
    std::filesystem::create_hard_link(platformfiles::nativePath(existing), platformfiles::nativePath(name), error);
    return !error;
}

CliRun runCli(const QStringList &arguments)
{
    // QStringLiteral accepts only a literal, so ZV_CLI has to be a macro that expands to a quoted
    // string.
    return testenv::runProgram(QStringLiteral(ZV_CLI), arguments);
}

} // namespace

void TestCliPreview::init()
{
    // The assignment destroys the previous row's folder, so files left by one row can't satisfy or
    // upset the checks of the next.
    home = std::make_unique<QTemporaryDir>();
    QVERIFY(home->isValid());
    testenv::freshDocuments(*home);
    prints = home->path() + "/prints/";
    QVERIFY(QDir().mkpath(prints));
    // QFile::copy() doesn't overwrite, so this relies on the prints folder being new.
    QVERIFY(QFile::copy(testenv::fixturePath("ui/twotone.gcode"), prints + "twotone.gcode"));
}

void TestCliPreview::writesThePicture_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("name");

    QTest::newRow("default size") << QStringList{} << QSize(1200, 900) << "shot.png";
    QTest::newRow("size asked for") << QStringList{"--preview-size", "640x400"} << QSize(640, 400) << "shot.png";
    // The "=" spelling is used here and the two-argument spelling in the row above, so both forms
    // are covered. 320 is also the lowest side accepted; 319 is refused in refusedSizes_data().
    QTest::newRow("smallest") << QStringList{"--preview-size=320x320"} << QSize(320, 320) << "shot.png";
    QTest::newRow("suffix in capitals") << QStringList{} << QSize(1200, 900) << "SHOT.PNG";
}

void TestCliPreview::writesThePicture()
{
    QFETCH(QStringList, options);
    QFETCH(QSize, size);
    QFETCH(QString, name);
    const QString picture = home->path() + "/" + name;

    // The stream operator appends to the local copy that QFETCH made, so the row's own data is
    // unchanged.
    const CliRun run = runCli(options << "--preview" << picture << prints + "twotone.gcode");

    QCOMPARE(run.exitCode, 0);
    // Only the end is compared, so other messages may come first. The converted file stands beside
    // its source with "ZV_" before the name.
    QVERIFY2(run.errors.endsWith(picture + ": picture of " + prints + "ZV_twotone.gcode\n"), qPrintable(run.errors));
    QImage written(picture, "PNG");
    // A missing or unreadable picture loads as a null image of size 0x0, so this comparison
    // catches that as well as a wrong size.
    QCOMPARE(written.size(), size);
    // The window's picture of the same output on the default profile's plate.
    PreviewRequest request;
    request.file = prints + "ZV_twotone.gcode";
    // The legend's time is the printer's time of the file written.
    TimeModel model;
    const QByteArray output = testenv::readFile(request.file);
    // The view borrows the bytes of output without copying them, so output must stay alive and
    // unchanged during the read.
    model.read(std::string_view(output.constData(), size_t(output.size())));
    model.finish();
    request.printerTime = hoursAndMinutes(model.printSeconds());
    request.plate = QSizeF(400, 400);
    request.size = size;
    const PreviewResult drawn = renderPreview(request);
    QCOMPARE(int(drawn.error), int(PreviewError::None));
    // QImage's comparison is false for images of different formats even when the pixels agree, so
    // the loaded picture is first brought to the format of the drawn one.
    QVERIFY(written.convertToFormat(QImage::Format_RGB32) == drawn.picture);
}

void TestCliPreview::namesOfSeveralPictures()
{
    QVERIFY(QDir().mkpath(prints + "other"));
    QVERIFY(QFile::copy(prints + "twotone.gcode", prints + "other/twotone.gcode"));
    // Two different base names and one repeated in another folder: box and twotone get their own
    // suffix, and the second twotone must not replace the first one's picture.
    QVERIFY(QFile::copy(prints + "twotone.gcode", prints + "box.gcode"));

    const CliRun run = runCli({"--quiet", "--preview", home->path() + "/shot.png", prints + "twotone.gcode",
                               prints + "box.gcode", prints + "other/twotone.gcode"});

    QCOMPARE(run.exitCode, 0);
    // The sort explains the order: "-" comes before ".", so shot-twotone-2.png precedes
    // shot-twotone.png.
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
    // Here the empty argument is the picture's name. The print follows it on the command line and
    // must not be taken for that name.
    QTest::newRow("no picture name") << QStringList{"--preview", ""} << "--preview: give the name of the picture";
}

void TestCliPreview::refusedSizes()
{
    QFETCH(QStringList, options);
    QFETCH(QString, says);

    // The size rows pass no --preview at all, so a bad size has to be refused even when no picture
    // is asked for.
    const CliRun run = runCli(options << prints + "twotone.gcode");

    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.errors.contains(says), qPrintable(run.errors));
    QVERIFY(!QFile::exists(prints + "ZV_twotone.gcode"));
}

void TestCliPreview::refusedPictureNames_data()
{
    QTest::addColumn<QStringList>("sources"); // copies of the print, in the prints folder
    QTest::addColumn<QString>("picture");     // under the home folder
    QTest::addColumn<QString>("link");        // made at the picture's name when not empty
    QTest::addColumn<QString>("says");

    // "<home>" is a placeholder because Qt Test calls this function before init() has made the
    // row's folder. The test puts the real path in. %1 is the picture as typed, %2 the picture
    // that would be written, and %3 the file it would replace.
    const QString because = "--preview \"<home>/%1\" is refused: ";
    const QString notPng = because + "the picture's name must end in \".png\", such as shot.png.";
    const QString isSource = because + "the picture <home>/%2 would replace the file to convert <home>/%3.";
    const QString isOutput = because + "the picture <home>/%2 would replace the converted file <home>/%3.";
    QTest::newRow("a print taken for the picture, as *.gcode expands")
        << QStringList{"a.gcode", "b.gcode"} << "prints/a.gcode" << QString() << notPng.arg("prints/a.gcode");
    QTest::newRow("the output taken for the picture")
        << QStringList{"a.gcode"} << "prints/ZV_a.gcode" << QString() << notPng.arg("prints/ZV_a.gcode");
    QTest::newRow("another kind of picture") << QStringList{"a.gcode"} << "shot.jpg" << QString() << notPng.arg("shot.jpg");
    QTest::newRow("the source, spelled another way")
        << QStringList{"a.png"} << "prints/../prints/./a.png" << QString()
        << isSource.arg("prints/../prints/./a.png", "prints/../prints/./a.png", "prints/a.png");
    QTest::newRow("the output, not written yet")
        << QStringList{"a.png"} << "prints/ZV_a.png" << QString()
        << isOutput.arg("prints/ZV_a.png", "prints/ZV_a.png", "prints/ZV_a.png");
    QTest::newRow("the output spelled another way, not written yet")
        << QStringList{"a.png"} << "prints/../prints/ZV_a.png" << QString()
        << isOutput.arg("prints/../prints/ZV_a.png", "prints/../prints/ZV_a.png", "prints/ZV_a.png");
    // With two sources the picture's name gains each source's base name: prints/shot.png becomes
    // prints/shot-a.png for a.gcode, which is the second source.
    QTest::newRow("a picture of several named like another source")
        << QStringList{"a.gcode", "shot-a.png"} << "prints/shot.png" << QString()
        << isSource.arg("prints/shot.png", "prints/shot-a.png", "prints/shot-a.png");
    // For a.gcode the picture becomes prints/ZV_shot-a.png, the same name as the converted file of
    // shot-a.png.
    QTest::newRow("a picture of several named like another source's output")
        << QStringList{"a.gcode", "shot-a.png"} << "prints/ZV_shot.png" << QString()
        << isOutput.arg("prints/ZV_shot.png", "prints/ZV_shot-a.png", "prints/ZV_shot-a.png");
    // The name ends in .png and differs from the source's path, so in this row and the next only
    // the identity of the file behind the name can lead to the refusal.
    QTest::newRow("a symbolic link to the source")
        << QStringList{"a.gcode"} << "shot.png" << "symbolic" << isSource.arg("shot.png", "shot.png", "prints/a.gcode");
    QTest::newRow("a hard link to the source")
        << QStringList{"a.gcode"} << "shot.png" << "hard" << isSource.arg("shot.png", "shot.png", "prints/a.gcode");
}

// Refused before anything is converted, so every file stays as it was.
void TestCliPreview::refusedPictureNames()
{
    QFETCH(QStringList, sources);
    QFETCH(QString, picture);
    QFETCH(QString, link);
    QFETCH(QString, says);

    const QByteArray print = testenv::readFile(prints + "twotone.gcode");
    // The folder must hold nothing but the row's sources, since its whole listing is compared
    // below.
    QVERIFY(QFile::remove(prints + "twotone.gcode"));
    QStringList arguments{"--preview", home->path() + "/" + picture};
    for (const QString &source : sources) {
        QVERIFY(testenv::writeFile(prints + source, print));
        arguments << prints + source;
    }
    // The links are made only after the loop has written the sources, because a hard link needs an
    // existing file.
    const QString firstSource = prints + sources.first();
    if (link == "symbolic") {
        ZV_SKIP_WITHOUT_SYMBOLIC_LINKS();
        QVERIFY(testenv::makeSymbolicLink(firstSource, home->path() + "/" + picture));
    }
    else if (link == "hard")
        QVERIFY(createHardLink(firstSource, home->path() + "/" + picture));

    const CliRun run = runCli(arguments);

    QCOMPARE(run.exitCode, 2);
    // The whole error output is compared, so a further message, such as one about a conversion,
    // fails the test.
    QCOMPARE(run.errors, QString(says + "\n").replace("<home>", home->path()));
    QStringList untouched = sources;
    // entryList() returns its names sorted, so the expected list is sorted too.
    untouched.sort();
    QCOMPARE(QDir(prints).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name), untouched);
    for (const QString &source : sources)
        QCOMPARE(testenv::readFile(prints + source), print);
}

// The prints folder mounted a second time elsewhere: the converted file, not made yet, is still
// the one the picture would replace, by the folder's identity rather than its path.
void TestCliPreview::outputNamedThroughASecondMount()
{
#ifdef Q_OS_WIN
    QSKIP("Windows mounts no folder a second time");
#else
    QVERIFY(QFile::rename(prints + "twotone.gcode", prints + "s.png"));
    const QString second = home->path() + "/second";
    QVERIFY(QDir().mkpath(second));
    if (::mount(QFile::encodeName(prints).constData(), QFile::encodeName(second).constData(), nullptr, MS_BIND, nullptr) != 0)
        QSKIP("this user cannot mount a folder a second time");
    // QCOMPARE returns from the function when it fails, so the unmount is tied to the scope. It
    // must happen before home is removed, or the removal would meet a folder that is still
    // mounted.
    const auto unmount = qScopeGuard([&] { ::umount(QFile::encodeName(second).constData()); });

    const CliRun run = runCli({"--preview", second + "/ZV_s.png", prints + "s.png"});

    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.errors, "--preview \"" + second + "/ZV_s.png\" is refused: the picture " + second
                             + "/ZV_s.png would replace the converted file " + prints + "ZV_s.png.\n");
    // The renamed print is alone in the folder, so no ZV_s.png was made before the refusal.
    QCOMPARE(QDir(prints).entryList(QDir::Files | QDir::System | QDir::Hidden), QStringList{"s.png"});
#endif
}

void TestCliPreview::pictureCannotBeWritten_data()
{
    QTest::addColumn<QString>("name"); // in the home folder, with a file "notes" and a folder "drawn.png"
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing folder") << "no folder/shot.png" << testenv::systemReason(testenv::Missing::Folder);
    QTest::newRow("a file where the folder should be")
        << "notes/shot.png" << testenv::systemReason(testenv::Missing::FolderIsAFile);
    // This reason is spelled out, while the two above are taken from testenv::systemReason().
    QTest::newRow("a folder at the picture's name") << "drawn.png" << "Filename refers to a directory";
}

// The conversion stands; the run says why, in the system's words, and ends with 1.
void TestCliPreview::pictureCannotBeWritten()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    // Both obstacles are made for every row; the row's name decides which one is met. "no folder"
    // is never created.
    QVERIFY(testenv::writeFile(home->path() + "/notes", "the user's notes\n"));
    QVERIFY(QDir(home->path()).mkdir("drawn.png"));
    const QString picture = home->path() + "/" + name;

    const CliRun run = runCli({"--preview", picture, prints + "twotone.gcode"});

    QCOMPARE(run.exitCode, 1);
    QVERIFY(QFile::exists(prints + "ZV_twotone.gcode"));
    QVERIFY2(run.errors.endsWith("I can't write the picture " + picture + ": " + reason + "\n"), qPrintable(run.errors));
}

void TestCliPreview::pictureNameIsALink_data()
{
    QTest::addColumn<bool>("leadsToAFile");

    QTest::newRow("a link to a file of the user") << true;
    QTest::newRow("a link to nothing yet") << false;
}

// The picture is refused and nothing is written through the link; the conversion stands.
void TestCliPreview::pictureNameIsALink()
{
    // The link leads neither to a source nor to a converted file, so the run isn't refused at the
    // start with 2 as in refusedPictureNames(). It converts and then ends with 1.
    QFETCH(bool, leadsToAFile);
    const QString picture = home->path() + "/shot.png";
    const QString target = home->path() + "/notes.txt";
    ZV_SKIP_WITHOUT_SYMBOLIC_LINKS();
    if (leadsToAFile)
        QVERIFY(testenv::writeFile(target, "the user's notes\n"));
    QVERIFY(testenv::makeSymbolicLink(target, picture));

    const CliRun run = runCli({"--preview", picture, prints + "twotone.gcode"});

    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.errors.endsWith("I can't write the picture " + picture
                                 + ": it is a symbolic link, and I don't write through links (the file it leads to "
                                   "would be replaced). Remove the link and try again.\n"),
             qPrintable(run.errors));
    QVERIFY(QFile::exists(prints + "ZV_twotone.gcode"));
    // The link itself must survive too: a picture put in its place would leave no link target to
    // read.
    QCOMPARE(QFileInfo(picture).symLinkTarget(), target);
    QCOMPARE(testenv::readFile(target), leadsToAFile ? QByteArray("the user's notes\n") : QByteArray());
    // An empty read above can't tell a missing file from an empty one, so existence is checked
    // separately.
    QCOMPARE(QFileInfo::exists(target), leadsToAFile);
    // QDir::System makes the listing include a link that leads to nothing. The count is 2 for the
    // link and notes.txt, or 1 for the link alone; folders aren't listed, and a leftover temporary
    // file would raise it.
    QCOMPARE(QDir(home->path()).entryList(QDir::Files | QDir::System | QDir::Hidden).size(), leadsToAFile ? 2 : 1);
}

// The class has Q_OBJECT and is defined in a .cpp file, so its generated .moc must be included
// here, after the class, or its meta-object would be undefined at link time.
ZV_TEST_MAIN(TestCliPreview)
#include "tst_clipreview.moc"
