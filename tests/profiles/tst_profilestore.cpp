/*
 * Exercises how Converter keeps printer profiles and the cache file ZV_CACHE, which names the
 * profile to start with and the last input file. init() gives each test row a new, empty
 * configuration folder in a temporary directory, and put() and get() work on real files in it. The
 * tests cover the first start, parsing, writing and reading back, the fall back to the default
 * profile, and writes that are refused or fail. Two patterns recur: fields are preset to values
 * the file does not hold, so that a value left over can be told from one that was loaded, and
 * folder contents are compared before and after, so that stray files show.
 */
#include "testenvironment.h"

#include "core/record/configfolder.h"
#include "core/record/converter.h"

#include <QDir>
#include <QFileInfo>
#include <QTextCodec>

#include <memory>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

// The profile that loadCache() falls back to and that saveCache() stores in place of a name it
// refuses.
const QString defaultName = QStringLiteral("Zorpek_3D_Printer.ini");

// firstStart() picks the blocks out by index: 3 is the Start marker, 4 to 11 its lines, 12 the End
// marker and 13 to 18 its lines. Adding or removing a line shifts those indexes and the sizes
// checked there.
const QStringList defaultProfileLines = {
    "Xwidth:400",
    "Ywidth:400",
    "",
    "Start.gcode",
    "G21; metric values",
    "G90; absolute positioning",
    "M107; start with the fan off",
    "G28 X0 Y0; move X/Y to min endstops",
    "G28 Z0; move Z to min endstops",
    "G1 Z15.0 F3600 ;move Z",
    "; Here you can add some extrusion instructions.",
    "M117 Printing ... ; message to screen",
    "End.gcode",
    "M107; fan off",
    "M104 T0 S0; extruder heater off",
    "M104 T1 S0; extruder heater off",
    "M140 S0; heated bed heater off (if you have it)",
    "M84; steppers off",
    "; OVER",
};

QByteArray defaultProfileBytes()
{
    // join() puts line feeds between the lines only, so the last line has none. The text is plain
    // ASCII, so Latin-1 and UTF-8 give the same bytes.
    return defaultProfileLines.join('\n').toLatin1();
}

// Each listed line followed by a line feed, as the loader keeps block lines.
QString blockOf(const QStringList &lines)
{
    QString block;
    for (const QString &line : lines)
        block += line + '\n';
    return block;
}

// Its x width of 350 tells it apart from the default profile with 400 and from the planted files
// with 999.
const QByteArray benchProfile = "Xwidth:350\nYwidth:250\n\nStart.gcode\nG28\n\nEnd.gcode\nM84\n";

// Just over the size a store file may have, made of lines that would otherwise load.
QByteArray oversized(const QByteArray &head, const QByteArray &line)
{
    QByteArray bytes = head;
    // Runs until the size is above 1,048,576 bytes, so the result exceeds a mebibyte by at most
    // one line. The line must not be empty, or the loop would not end.
    while (bytes.size() <= 1024 * 1024)
        bytes += line;
    return bytes;
}

#ifdef Q_OS_UNIX
// While it lives, no file may grow beyond `bytes`: a write past it fails as on a full disk.
class FileSizeLimit
{
public:
    // The limit holds for the whole process, not just for the files under test, so the object
    // should live only around the call that has to fail.
    explicit FileSizeLimit(rlim_t bytes)
    {
        // By default this signal ends the process when a write passes the limit; ignored, it lets
        // the write return an error instead.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit limited = saved;
        // Only the soft limit is lowered. The hard limit stays, so the destructor may raise the
        // soft one again without special rights.
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    // Runs as well when a failed QVERIFY leaves the scope early, so later tests do not inherit the
    // limit.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, SIG_DFL);
    }

private:
    // Both limits as they were before, for the destructor to put back.
    rlimit saved{};
};
#endif

} // namespace

class TestProfileStore : public QObject
{
    Q_OBJECT

private:
    // Owns the directory on disk: replacing the object in init() deletes the earlier row's
    // directory with its files.
    std::unique_ptr<QTemporaryDir> home;
    QString documents;
    // Ends in a slash, so file names are appended to it directly.
    QString folder;

    // The name is relative to the configuration folder and may hold "../" or a subfolder, which
    // lets tests plant files where Converter must not look. A failed QVERIFY returns from put()
    // only, but still marks the test as failed.
    void put(const QString &name, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(folder + name).absolutePath());
        QVERIFY(testenv::writeFile(folder + name, bytes));
    }
    QByteArray get(const QString &name) const { return testenv::readFile(folder + name); }
    // What the documents folder and the configuration folder hold, with the sizes of the latter.
    QStringList everything() const
    {
        // Hidden entries are listed too, so that a temporary file whose name starts with a dot
        // would not go unnoticed.
        const QDir::Filters all = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden;
        QStringList names = QDir(documents).entryList(all);
        // Subfolders are not searched; a test that cares about their content has to look there
        // itself.
        for (const QFileInfo &info : QDir(folder).entryInfoList(all))
            names << info.fileName() + ':' + QString::number(info.size());
        return names;
    }

private slots:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // files of another.
    void init()
    {
        home = std::make_unique<QTemporaryDir>();
        documents = testenv::freshDocuments(*home);
        folder = configFolderPath();
        // Confirms that the configuration folder lies inside this row's documents folder before
        // any test writes to it.
        QCOMPARE(folder, documents + "/Zelvatrin/");
        // mkdir() fails if the folder exists, so this also shows that asking for the path did not
        // create it.
        QVERIFY(QDir().mkdir(folder));
    }

    void firstStart()
    {
        Converter c;
        // The argument is not used when a missing cache file is created.
        c.saveCache(QStringLiteral("Bench.ini"), false);
        // With false, a file is written only if it is missing; existingFilesUntouched() checks the
        // other side of that.
        c.writeProfile(false);
        QCOMPARE(get("ZV_CACHE"), QByteArray("Default: Zorpek_3D_Printer.ini\nLastfile: "));
        const QByteArray profile = get(defaultName);
        // The two plate lines and the empty line make 23 bytes, the start block 261 and the end
        // block 161, together 445.
        QCOMPARE(profile.size(), 445);
        // 19 lines joined by 18 line feeds.
        QCOMPARE(profile.count('\n'), 18);
        QVERIFY(profile.endsWith("; OVER"));
        QCOMPARE(profile, defaultProfileBytes());
        QCOMPARE(Converter::defaultStartBlock().size(), 261);
        QCOMPARE(Converter::defaultEndBlock().size(), 161);
        QVERIFY(Converter::defaultEndBlock().startsWith("\nEnd.gcode\n"));

        c.loadCache();
        QCOMPARE(c.profilename, defaultName);
        QCOMPARE(c.inputfile, QString());
        QCOMPARE(c.xwidth, QStringLiteral("400"));
        QCOMPARE(c.ywidth, QStringLiteral("400"));
        // Eight lines from index 4, without the marker line at index 3: the loader does not keep
        // markers in the blocks.
        QCOMPARE(c.startgcode, blockOf(defaultProfileLines.mid(4, 8)));
        QCOMPARE(c.startgcode.size(), 250);
        QCOMPARE(c.endgcode, blockOf(defaultProfileLines.mid(13)));
        QCOMPARE(c.endgcode.size(), 151);
        // Half of the y width of 400.
        QCOMPARE(c.minmodely, 200.0f);
    }

    void loadProfile_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("kind"); // "file", "missing" or "folder"
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("xwidth");
        QTest::addColumn<QString>("ywidth");
        QTest::addColumn<QString>("startgcode");
        QTest::addColumn<QString>("endgcode");
        QTest::addColumn<float>("minmodely");

        // Before each row: xwidth "prevX", ywidth "90", blocks "prevStart\n" and "prevEnd\n".
        const QString x = "prevX", y = "90", start = "prevStart\n", end = "prevEnd\n";
        // There is no line feed after the last line; the loader adds one, so the expected end
        // block is "M84\n; end\n".
        const QByteArray lf = "Xwidth:350\nYwidth:250\n\nStart.gcode\nG28\nG1 Z5\n\nEnd.gcode\nM84\n; end";
        QByteArray crlf = lf;
        crlf.replace("\n", "\r\n");

        // minmodely is the y width halved as a whole number: 301 gives 150, not 150.5. A file that
        // loads without any blocks also empties the earlier ones.
        QTest::newRow("y width 301") << "T.ini" << "file" << QByteArray("Xwidth:300\nYwidth:301\n")
                                     << "300" << "301" << "" << "" << 150.0f;
        // Halving truncates towards zero, so -5 gives -2. The file has no Xwidth line, so the
        // earlier x width stays, unlike the blocks.
        QTest::newRow("y width -5") << "T.ini" << "file" << QByteArray("Ywidth:-5")
                                    << x << "-5" << "" << "" << -2.0f;
        // Text that is no whole number counts as 0 for minmodely, while ywidth keeps it as
        // written.
        QTest::newRow("y width 300.5") << "T.ini" << "file" << QByteArray("Ywidth:300.5")
                                       << x << "300.5" << "" << "" << 0.0f;
        QTest::newRow("y width blank and letters") << "T.ini" << "file" << QByteArray("Ywidth: abc")
                                                   << x << " abc" << "" << "" << 0.0f;
        // The stored texts keep their blanks and leading zero; the number made from "0250" is
        // still 250, which gives 125.
        QTest::newRow("values kept as written") << "T.ini" << "file" << QByteArray("Xwidth: 350 \nYwidth:0250")
                                                << " 350 " << "0250" << "" << "" << 125.0f;
        QTest::newRow("lf line ends") << "T.ini" << "file" << lf << "350" << "250" << "G28\nG1 Z5\n"
                                      << "M84\n; end\n" << 125.0f;
        QTest::newRow("crlf line ends") << "T.ini" << "file" << crlf << "350" << "250" << "G28\nG1 Z5\n"
                                        << "M84\n; end\n" << 125.0f;
        // The literal is split before the e because a hexadecimal escape takes in each hexadecimal
        // digit that follows it.
        QTest::newRow("letters beyond ASCII in UTF-8")
            << "T.ini" << "file" << QByteArray("Start.gcode\nM117 Gr\xC3\xBC\xC3\x9F" "e \xD0\x96\nEnd.gcode\nM84")
            << x << y << "M117 Grüße Ж\n" << "M84\n" << 45.0f;
        // Only a line with no characters at all is dropped; the one with three blanks stays part
        // of the block.
        QTest::newRow("empty lines dropped, blank line kept")
            << "T.ini" << "file" << QByteArray("Start.gcode\n\nG28\n\n   \nEnd.gcode\n\nM84\n\n")
            << x << y << "G28\n   \n" << "M84\n" << 45.0f;
        // The line counts twice: it sets xwidth and also stays in the start block. Standby and
        // Preheat lines behave differently, as planLines() shows.
        QTest::newRow("plate line inside start block")
            << "T.ini" << "file" << QByteArray("Start.gcode\nXwidth:350\nG28\n")
            << "350" << y << "Xwidth:350\nG28\n" << "" << 45.0f;
        // A marker has to stand at the very start of its line.
        QTest::newRow("commented marker is a line")
            << "T.ini" << "file" << QByteArray("Start.gcode\n; Start.gcode\nG28\n")
            << x << y << "; Start.gcode\nG28\n" << "" << 45.0f;
        // A line that begins with the marker text switches blocks, and whatever follows on that
        // line is lost.
        QTest::newRow("marker with more text")
            << "T.ini" << "file" << QByteArray("Start.gcode extra\nG28\nEnd.gcode;x\nM84")
            << x << y << "G28\n" << "M84\n" << 45.0f;
        // "start.gcode" is no marker, so the G1 line after it still belongs to no block.
        QTest::newRow("keys are case-sensitive, unmarked lines dropped")
            << "T.ini" << "file" << QByteArray("xwidth:1\nywidth:2\nG28\nstart.gcode\nG1\n")
            << x << y << "" << "" << 45.0f;
        QTest::newRow("utf-8 byte-order mark") << "T.ini" << "file" << QByteArray("\xEF\xBB\xBFXwidth:350\nYwidth:250")
                                               << "350" << "250" << "" << "" << 125.0f;
        // The codec puts the byte-order mark first; the text then holds NUL bytes.
        QTextCodec *utf16 = QTextCodec::codecForName("UTF-16LE");
        QTest::newRow("utf-16 byte-order mark")
            << "T.ini" << "file" << utf16->fromUnicode(QStringLiteral("Xwidth:350\nStart.gcode\nG28\n"))
            << "350" << y << "G28\n" << "" << 45.0f;
        // A million characters plus the marker line stay below the limit of 1,048,576 bytes, so
        // this file has to load whole.
        const QString longLine(1000 * 1000, 'G');
        QTest::newRow("megabyte line") << "T.ini" << "file" << QByteArray("Start.gcode\n") + longLine.toLatin1()
                                       << x << y << longLine + '\n' << "" << 45.0f;

        // Nothing read: only minmodely is worked out again.
        QTest::newRow("missing file") << "T.ini" << "missing" << QByteArray() << x << y << start << end << 45.0f;
        QTest::newRow("folder in place of the file") << "T.ini" << "folder" << QByteArray() << x << y << start
                                                     << end << 45.0f;
        // The file is really there with valid content, so the unchanged fields show that the name
        // was refused, not that nothing was found.
        QTest::newRow("outside the folder") << "../outside.ini" << "file" << lf << x << y << start << end << 45.0f;
        // The length is given because the content holds a NUL byte: 11 for the first line and 4
        // after it. The 999 must not get through, so the file has to be refused before any of its
        // lines is applied.
        QTest::newRow("binary") << "T.ini" << "file" << QByteArray("Xwidth:999\n\x00\x01\x02\xff", 15)
                                << x << y << start << end << 45.0f;
        QTest::newRow("over a mebibyte") << "T.ini" << "file" << oversized("Xwidth:999\nStart.gcode\n", "G1 X1\n")
                                         << x << y << start << end << 45.0f;
    }

    void loadProfile()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, kind);
        QFETCH(QByteArray, content);
        // The kind "missing" creates nothing, which is why it has no branch.
        if (kind == "file")
            put(fileName, content);
        else if (kind == "folder")
            QVERIFY(QDir().mkpath(folder + fileName));

        Converter c;
        // Values that none of the files contain, so a field left alone can be told from one that
        // was read or emptied. A y width of 90 gives the 45 expected where the file sets none.
        c.xwidth = "prevX";
        c.ywidth = "90";
        c.startgcode = "prevStart\n";
        c.endgcode = "prevEnd\n";
        c.loadProfile(fileName);
        QTEST(c.xwidth, "xwidth");
        QTEST(c.ywidth, "ywidth");
        QTEST(c.startgcode, "startgcode");
        QTEST(c.endgcode, "endgcode");
        QTEST(c.minmodely, "minmodely");
    }

    void writeProfileRoundTrip_data()
    {
        QTest::addColumn<QString>("endgcode");
        QTest::addColumn<QString>("standbytemp");
        QTest::addColumn<QString>("preheattime");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("endAfterLoad");
        const QByteArray plate = "Xwidth:350\nYwidth:250\n";
        // The M117 line has a blank at each end, so the row also shows that lines are neither
        // trimmed on writing nor on loading.
        const QByteArray blocks = "\nStart.gcode\nG28\n M117 Gr\xC3\xBC\xC3\x9F" "e \n\nEnd.gcode\n";
        QTest::newRow("blocks as loaded") << "M84\n" << "" << "" << plate + blocks + "M84\n" << "M84\n";
        // Written as it is, without a line feed; the loader then ends the last line with one, so
        // the block grows by that character.
        QTest::newRow("end block without line feed") << "M84" << "" << "" << plate + blocks + "M84" << "M84\n";
        QTest::newRow("standby and preheat before the Start block")
            << "M84\n" << "150" << "45" << plate + "Standby:150\nPreheat:45\n" + blocks + "M84\n" << "M84\n";
        // "0" is a value and gets its line; it is the empty text that leaves a line out.
        QTest::newRow("standby without a preheat") << "M84\n" << "0" << "" << plate + "Standby:0\n" + blocks + "M84\n"
                                                   << "M84\n";
    }

    void writeProfileRoundTrip()
    {
        QFETCH(QString, endgcode);
        QFETCH(QString, standbytemp);
        QFETCH(QString, preheattime);
        Converter c;
        c.profilename = "Bench.ini";
        c.xwidth = "350";
        c.ywidth = "250";
        c.standbytemp = standbytemp;
        c.preheattime = preheattime;
        c.startgcode = "G28\n M117 Grüße \n";
        c.endgcode = endgcode;
        QVERIFY(c.writeProfile(true));
        QTEST(get("Bench.ini"), "bytes");

        // A second Converter, so that the values compared can only have come from the file.
        Converter loaded;
        loaded.loadProfile("Bench.ini");
        QCOMPARE(loaded.xwidth, c.xwidth);
        QCOMPARE(loaded.ywidth, c.ywidth);
        QCOMPARE(loaded.standbytemp, c.standbytemp);
        QCOMPARE(loaded.preheattime, c.preheattime);
        QCOMPARE(loaded.startgcode, c.startgcode);
        QTEST(loaded.endgcode, "endAfterLoad");
    }

    // The plan's lines count before the Start block only, and a profile without them turns the
    // mode off, whatever the profile loaded before said.
    void planLines_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("standbytemp");
        QTest::addColumn<QString>("preheattime");
        QTest::addColumn<QString>("startgcode");
        QTest::newRow("none: the mode is off") << QByteArray("Xwidth:300\nYwidth:200\n\nStart.gcode\nG28\n") << ""
                                               << "" << "G28\n";
        QTest::newRow("both before the Start block")
            << QByteArray("Xwidth:300\nYwidth:200\nStandby:150\nPreheat:45\n\nStart.gcode\nG28\n") << "150" << "45"
            << "G28\n";
        // Here the line is kept as code and sets nothing, while an Xwidth line in the same place
        // would also set the width.
        QTest::newRow("inside the Start block they are code")
            << QByteArray("Xwidth:300\nYwidth:200\n\nStart.gcode\nStandby:150\nG28\n") << "" << ""
            << "Standby:150\nG28\n";
        QTest::newRow("keys are case-sensitive") << QByteArray("standby:150\nPREHEAT:45\nStart.gcode\nG28\n") << ""
                                                 << "" << "G28\n";
    }

    void planLines()
    {
        QFETCH(QByteArray, content);
        put("T.ini", content);
        Converter c;
        // Rows that expect empty texts pass only if loading clears these two, since the file never
        // mentions them.
        c.standbytemp = "170";
        c.preheattime = "20";
        c.loadProfile("T.ini");
        QTEST(c.standbytemp, "standbytemp");
        QTEST(c.preheattime, "preheattime");
        QTEST(c.startgcode, "startgcode");
    }

    // The printer's lines before the Start block: the display's remaining time (on only for
    // "on") and the heaters' rates (a rate that is no number above 0 keeps its default); saved
    // again as they stand.
    void printerLines_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<bool>("remainingtime");
        QTest::addColumn<QList<double>>("rates"); // nozzle heating, cooling, bed heating, cooling
        QTest::addColumn<QByteArray>("saved");
        // In the order nozzle heating, nozzle cooling, bed heating, bed cooling, as printerLines()
        // gathers them.
        const QList<double> defaults{2.0, 1.0, 0.5, 0.3};
        QTest::newRow("none: off, Marlin's defaults") << QByteArray() << false << defaults << QByteArray();
        QTest::newRow("remaining time on") << QByteArray("Remainingtime:on\n") << true << defaults
                                           << QByteArray("Remainingtime:on\n");
        // Read as off, the line is not written again, so the "yes" is lost on saving.
        QTest::newRow("anything but on is off") << QByteArray("Remainingtime:yes\n") << false << defaults
                                                << QByteArray();
        // The two rates that are not named stay at their defaults of 1.0 and 0.5.
        QTest::newRow("rates of their own")
            << QByteArray("Nozzleheating:3.5\nBedcooling:0.25\n") << false << QList<double>{3.5, 1.0, 0.5, 0.25}
            << QByteArray("Nozzleheating:3.5\nBedcooling:0.25\n");
        // The rates in use are the defaults, yet the lines are saved with their original text, so
        // saving does not replace what the user wrote.
        QTest::newRow("rates that are no rate keep the defaults")
            << QByteArray("Nozzleheating:-1\nNozzlecooling:0\nBedheating:fast\n") << false << defaults
            << QByteArray("Nozzleheating:-1\nNozzlecooling:0\nBedheating:fast\n");
        // This row brings its own Start marker, so printerLines() must not append another one.
        QTest::newRow("inside the Start block they are code")
            << QByteArray("\nStart.gcode\nRemainingtime:on\nNozzleheating:4\n") << false << defaults << QByteArray();
    }

    void printerLines()
    {
        QFETCH(QByteArray, lines);
        QFETCH(bool, remainingtime);
        QFETCH(QList<double>, rates);
        QFETCH(QByteArray, saved);
        put("T.ini", "Xwidth:300\nYwidth:200\n" + lines + (lines.contains("Start.gcode") ? "" : "\nStart.gcode\nG28\n"));
        Converter c;
        // Preset to the opposite of what is expected, so the check passes only if loading sets the
        // flag both ways.
        c.remainingtime = !remainingtime;
        c.loadProfile("T.ini");
        QCOMPARE(c.remainingtime, remainingtime);
        QCOMPARE(QList<double>({c.heaterrates.nozzleHeating, c.heaterrates.nozzleCooling, c.heaterrates.bedHeating,
                                c.heaterrates.bedCooling}),
                 rates);
        // Saved under another name, so that what is read back cannot be the file put there at the
        // beginning.
        c.profilename = "U.ini";
        QVERIFY(c.writeProfile(true));
        const QByteArray written = get("U.ini");
        // "Ywidth:200\n" has 11 bytes, so this takes what follows it. The one extra byte has to be
        // the empty line before the Start block, which shows that no further line was written
        // after the expected ones.
        QCOMPARE(written.mid(written.indexOf("Ywidth:200\n") + 11, saved.size() + 1), saved + "\n");
    }

    void existingFilesUntouched()
    {
        const QByteArray cache = "Default: Bench.ini\nLastfile: /src/a.gcode";
        const QByteArray changedDefault = "Xwidth:1\nYwidth:2\n\nStart.gcode\nG28\n";
        put("ZV_CACHE", cache);
        put(defaultName, changedDefault);
        Converter c;
        // Differs from the last file in the cache, so an unwanted write would change the bytes.
        c.inputfile = "/src/other.gcode";
        c.saveCache("Other.ini", false);
        c.writeProfile(false);
        QCOMPARE(get("ZV_CACHE"), cache);
        QCOMPARE(get(defaultName), changedDefault);
    }

    void saveCache_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("inputfile");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("profile and last file") << "Bench.ini" << "/src/a b.gcode"
                                               << QByteArray("Default: Bench.ini\nLastfile: /src/a b.gcode");
        QTest::newRow("last file in a folder of letters beyond ASCII")
            << "Bench.ini" << "/Drucke für Ж/a.gcode"
            << QByteArray("Default: Bench.ini\nLastfile: /Drucke f\xC3\xBCr \xD0\x96/a.gcode");
        QTest::newRow("no last file") << "Bench.ini" << "" << QByteArray("Default: Bench.ini\nLastfile: ");
        // Only the name is replaced; the last file is stored as given.
        QTest::newRow("unsafe name stores the default")
            << "../Bench.ini" << "/src/a.gcode" << QByteArray("Default: Zorpek_3D_Printer.ini\nLastfile: /src/a.gcode");
        // Stored as it is, the name would put a second "Default: " line into the cache.
        QTest::newRow("line feed in the name stores the default")
            << "a\nDefault: ../b.ini" << "" << QByteArray("Default: Zorpek_3D_Printer.ini\nLastfile: ");
    }

    void saveCache()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, inputfile);
        // An earlier cache with other values: the exact comparison below shows that it is replaced
        // as a whole and not added to.
        put("ZV_CACHE", "Default: Old.ini\nLastfile: /old.gcode\n");
        Converter c;
        c.inputfile = inputfile;
        QVERIFY(c.saveCache(fileName, true));
        QTEST(get("ZV_CACHE"), "bytes");
    }

    void loadCache_data()
    {
        QTest::addColumn<QString>("cacheKind"); // "file", "missing" or "folder"
        QTest::addColumn<QByteArray>("cache");
        QTest::addColumn<QString>("nameBefore");
        QTest::addColumn<QString>("extraName");
        QTest::addColumn<QByteArray>("extraContent");
        QTest::addColumn<QString>("profilename");
        QTest::addColumn<QString>("xwidth");
        QTest::addColumn<QString>("inputfile");

        // Present in every row: Bench.ini (x 350), the default profile (x 400), a folder Dir.ini,
        // and profiles with x 999 at ../outside.ini and sub/inner.ini.
        QTest::newRow("names a profile") << "file" << QByteArray("Default: Bench.ini\nLastfile: /src/a.gcode") << ""
                                         << "" << QByteArray() << "Bench.ini" << "350" << "/src/a.gcode";
        // The key includes the blank after the colon, so "Default:Zorpek_3D_Printer.ini" is no
        // entry and Bench.ini stands. Of the two valid Lastfile lines the second counts.
        QTest::newRow("later line wins, line without blank ignored")
            << "file" << QByteArray("Default: Bench.ini\nDefault:Zorpek_3D_Printer.ini\nLastfile: /a\nLastfile: /b")
            << "" << "" << QByteArray() << "Bench.ini" << "350" << "/b";
        // One blank belongs to the key and the line end is removed; the other blank in front and
        // the one behind remain in the path.
        QTest::newRow("last file not trimmed") << "file" << QByteArray("Default: Bench.ini\r\nLastfile:  /a b \r\n")
                                               << "" << "" << QByteArray() << "Bench.ini" << "350" << " /a b ";
        QTest::newRow("megabyte line in profile")
            << "file" << QByteArray("Default: Long.ini") << "" << "Long.ini"
            << QByteArray("Xwidth:351\nYwidth:250\nStart.gcode\n") + QByteArray(1000 * 1000, 'G')
            << "Long.ini" << "351" << "";

        // The named profile cannot give the plate size: the default one is loaded instead.
        QTest::newRow("deleted profile") << "file" << QByteArray("Default: Gone.ini\nLastfile: /a") << "" << ""
                                         << QByteArray() << defaultName << "400" << "/a";
        // The planted file exists with an x width of 999, so getting 400 shows that it was not
        // read.
        QTest::newRow("parent folder") << "file" << QByteArray("Default: ../outside.ini") << "" << ""
                                       << QByteArray() << defaultName << "400" << "";
        QTest::newRow("backslash parent folder") << "file" << QByteArray("Default: ..\\outside.ini") << "" << ""
                                                 << QByteArray() << defaultName << "400" << "";
        QTest::newRow("subfolder") << "file" << QByteArray("Default: sub/inner.ini") << "" << ""
                                   << QByteArray() << defaultName << "400" << "";
        // DOCUMENTS is replaced in loadCache() by the row's real documents path, which is not
        // known while the rows are built.
        QTest::newRow("absolute path") << "file" << QByteArray("Default: DOCUMENTS/outside.ini") << "" << ""
                                       << QByteArray() << defaultName << "400" << "";
        QTest::newRow("profile is a folder") << "file" << QByteArray("Default: Dir.ini") << "" << ""
                                             << QByteArray() << defaultName << "400" << "";
        QTest::newRow("empty profile") << "file" << QByteArray("Default: Empty.ini") << "" << "Empty.ini"
                                       << QByteArray("") << defaultName << "400" << "";
        // The x width is readable but the y width is cut off. The profile is then replaced as a
        // whole, so 999 must not remain.
        QTest::newRow("cut-off profile") << "file" << QByteArray("Default: Cut.ini") << "" << "Cut.ini"
                                         << QByteArray("Xwidth:999\nYwid") << defaultName << "400" << "";
        // 22 bytes of valid plate lines and 3 bytes of binary data, with the length given because
        // of the NUL bytes. The widths in front do not save the file.
        QTest::newRow("binary profile") << "file" << QByteArray("Default: Bin.ini") << "" << "Bin.ini"
                                        << QByteArray("Xwidth:999\nYwidth:999\n\x00\x7f\x00", 25)
                                        << defaultName << "400" << "";
        QTest::newRow("profile over a mebibyte") << "file" << QByteArray("Default: Huge.ini") << "" << "Huge.ini"
                                                 << oversized("Xwidth:999\nYwidth:999\n", "G1 X1\n")
                                                 << defaultName << "400" << "";

        // A cache that cannot be read names nothing; the name in memory stands, if usable.
        QTest::newRow("missing cache keeps the name in memory") << "missing" << QByteArray() << "Bench.ini" << ""
                                                                << QByteArray() << "Bench.ini" << "350" << "";
        QTest::newRow("missing cache, no name in memory") << "missing" << QByteArray() << "" << ""
                                                          << QByteArray() << defaultName << "400" << "";
        QTest::newRow("cache is a folder") << "folder" << QByteArray() << "" << "" << QByteArray()
                                           << defaultName << "400" << "";
        // 19 bytes of text and two NUL bytes: the cache is refused as a whole, so even its
        // readable first line names nothing.
        QTest::newRow("binary cache") << "file" << QByteArray("Default: Bench.ini\n\x00\x00", 21) << "" << ""
                                      << QByteArray() << defaultName << "400" << "";
        QTest::newRow("cache over a mebibyte") << "file" << oversized("", "Default: Bench.ini\n") << "" << ""
                                               << QByteArray() << defaultName << "400" << "";
    }

    void loadCache()
    {
        QFETCH(QString, cacheKind);
        QFETCH(QByteArray, cache);
        QFETCH(QString, nameBefore);
        QFETCH(QString, extraName);
        QFETCH(QByteArray, extraContent);
        put("Bench.ini", benchProfile);
        put(defaultName, defaultProfileBytes());
        // Lands in the documents folder, one level above the configuration folder, where the rows
        // with a parent folder and the absolute path point.
        put("../outside.ini", "Xwidth:999\nYwidth:999\n");
        put("sub/inner.ini", "Xwidth:999\nYwidth:999\n");
        QVERIFY(QDir().mkpath(folder + "Dir.ini"));
        if (!extraName.isEmpty())
            put(extraName, extraContent);
        cache.replace("DOCUMENTS", documents.toLocal8Bit());
        if (cacheKind == "file")
            put("ZV_CACHE", cache);
        else if (cacheKind == "folder")
            QVERIFY(QDir().mkpath(folder + "ZV_CACHE"));

        Converter c;
        // Stands for the name already in memory; it matters only in the rows where the cache names
        // nothing.
        c.profilename = nameBefore;
        c.loadCache();
        QTEST(c.profilename, "profilename");
        QTEST(c.xwidth, "xwidth");
        QTEST(c.inputfile, "inputfile");
        // An existing cache is only read; a missing one is created with the default name alone.
        if (cacheKind == "file")
            QCOMPARE(get("ZV_CACHE"), cache);
        else if (cacheKind == "missing")
            QCOMPARE(get("ZV_CACHE"), QByteArray("Default: Zorpek_3D_Printer.ini\n"));
        else
            QVERIFY(QFileInfo(folder + "ZV_CACHE").isDir());
    }

    void refusedProfileWritesNothing_data()
    {
        QTest::addColumn<QString>("profilename");
        QTest::addColumn<QString>("startgcode");
        const QString start = "G28\n";
        QTest::newRow("parent folder") << "../escape.ini" << start;
        // Backslashes are refused on each platform, also where they would be ordinary characters
        // in a file name.
        QTest::newRow("backslash parent folder") << "..\\escape.ini" << start;
        QTest::newRow("subfolder") << "sub/escape.ini" << start;
        QTest::newRow("absolute path") << "DOCUMENTS/escape.ini" << start;
        QTest::newRow("device name") << "CON.ini" << start;
        // What loading would refuse: the profile would be lost at the next start.
        QTest::newRow("over a mebibyte") << "Bench.ini" << QString(1024 * 1024, 'G');
        // A file with a NUL byte counts as binary when it is loaded, so it must not be written in
        // the first place.
        QTest::newRow("NUL character") << "Bench.ini" << QString("G28") + QChar(0);
    }

    void refusedProfileWritesNothing()
    {
        QFETCH(QString, profilename);
        QFETCH(QString, startgcode);
        profilename.replace("DOCUMENTS", documents);
        // The subfolder has to exist, or the write to sub/escape.ini could fail for lack of a
        // folder instead of being refused by its name.
        QVERIFY(QDir().mkpath(folder + "sub"));
        // Already present, so that the rows named Bench.ini also show that a refusal leaves the
        // earlier profile as it was.
        put("Bench.ini", benchProfile);
        const QStringList before = everything();
        Converter c;
        c.profilename = profilename;
        c.xwidth = "350";
        c.ywidth = "250";
        // In the row over a mebibyte this block alone has 1,048,576 bytes, so the plate lines and
        // markers push the file over the limit.
        c.startgcode = startgcode;
        QVERIFY(!c.writeProfile(true));
        QCOMPARE(everything(), before);
        QCOMPARE(get("Bench.ini"), benchProfile);
        // everything() does not look into subfolders, so this one is checked on its own.
        QVERIFY(QDir(folder + "sub").isEmpty());
    }

    void failedWriteKeepsEarlierFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("profile") << "Bench.ini";
        QTest::newRow("cache") << "ZV_CACHE";
    }

    void failedWriteKeepsEarlierFile()
    {
#ifdef Q_OS_UNIX
        QFETCH(QString, file);
        // What the file holds before the failing write, and must still hold after it.
        const QByteArray earlier = file == "ZV_CACHE" ? QByteArray("Default: Bench.ini\nLastfile: /src/old.gcode")
                                                      : benchProfile;
        put(file, earlier);
        const QStringList before = everything();
        Converter c;
        c.profilename = "Bench.ini";
        c.xwidth = "300";
        c.ywidth = "200";
        c.startgcode = "G28\nG1 Z15\n";
        c.endgcode = "M84\n";
        // Makes the new cache differ from the earlier one, so a partly written file could not pass
        // for the old content.
        c.inputfile = "/src/a much longer path than before/new.gcode";
        {
            const FileSizeLimit fullDisk(16);
            if (file == "ZV_CACHE")
                QVERIFY(!c.saveCache(c.profilename, true));
            else
                QVERIFY(!c.writeProfile(true));
        }
        // Checks the bytes, as the listing compared next holds just names and sizes.
        QCOMPARE(get(file), earlier);
        QCOMPARE(everything(), before); // no temporary file left behind
#else
        // FileSizeLimit relies on setrlimit(), which exists on Unix systems only.
        QSKIP("needs a file size limit");
#endif
    }
};

ZV_TEST_MAIN(TestProfileStore)
#include "tst_profilestore.moc"
