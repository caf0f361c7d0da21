/*
 * Starts the command-line program as a child process for each case and checks its exit code, its
 * two output streams and the files it leaves. Before each case init() builds a new home with an
 * empty documents folder and a prints folder holding one good source, so cases share no state. A
 * case may add its own sources or profiles there, then runs the program through runCli() and reads
 * the results back through testenv. The exit codes checked are 0 for a conversion, 1 when a source
 * was not converted, 2 for refused usage and 3 for warnings under --strict.
 */
#include "core/timing/timemodel.h"
#include "testenvironment.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <memory>

// The command-line program, run as a user runs it: fresh documents folder, files of our own.
class TestCli : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this by its name before each test function and, for those with data, before
    // each row.
    void init();

    void convertsAsTheWindowDoes_data();
    void convertsAsTheWindowDoes();
    void jsonPerSource();
    void jsonIdleNozzles();
    void overrides_data();
    void overrides();
    void heightWithDecimalComma();
    void namesTemperaturesFromFile_data();
    void namesTemperaturesFromFile();
    void refusedUsage_data();
    void refusedUsage();
    void typedValuesUnderLocales_data();
    void typedValuesUnderLocales();
    void profiles_data();
    void profiles();
    void foreignFile_data();
    void foreignFile();
    void notGcode_data();
    void notGcode();
    void failureAmongGoodFiles_data();
    void failureAmongGoodFiles();
    void folderCannotBeMade();
    void sourceEndedEarly_data();
    void sourceEndedEarly();
    void warnings_data();
    void warnings();
    void standbyNotBelowPrintIsNotConverted();

private:
    // Owns the temporary home of the current case. Assigning a new one in init() destroys the old
    // one, which deletes its folder with all that the previous case wrote.
    std::unique_ptr<QTemporaryDir> home;
    QString documents;
    // Ends with a slash, so a file name is appended to it directly.
    QString prints;
};

namespace {

using CliRun = testenv::ProgramRun;

// `locale`: the run's LC_ALL, or the environment's own when empty.
CliRun runCli(const QStringList &arguments, const QString &locale = QString())
{
    // LC_ALL overrides LANG and the other LC_ variables, so one entry settles the whole locale of
    // the child.
    const QStringList environment = locale.isEmpty() ? QStringList() : QStringList{"LC_ALL=" + locale};
    return testenv::runProgram(QStringLiteral(ZV_CLI), arguments, environment);
}

// What the window writes for the same source with its default inputs and profile.
QByteArray windowOutput()
{
    // The conversion time differs from run to run, so it is taken out here and has to be taken out
    // of the file compared with this as well.
    return testenv::withoutConversionTime(testenv::readFile(testenv::fixturePath("ui/ZV_twotone.gcode")));
}

const QString twotone = QStringLiteral("ui/twotone.gcode");

} // namespace

// One object per source on standard output, its keys in their order, numbers as numbers; the
// times those of the printer's time model of the file written.
void TestCli::jsonPerSource()
{
    QVERIFY(testenv::writeFile(prints + "foreign.gcode", "G28\nG1 X10\n"));
    // A good and a bad source in one run show that each gets its own object, and that one failure
    // is enough for exit code 1 although the other file was converted.
    const CliRun run = runCli({"--json", "--e0-temp", "215", prints + "twotone.gcode", prints + "foreign.gcode"});

    QCOMPARE(run.exitCode, 1);
    const QList<QByteArray> lines = run.output.toUtf8().split('\n');
    // Both objects end with a newline, so splitting gives the two lines and an empty third
    // element.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.last(), QByteArray());
    // Key order is checked on the raw text, because QJsonObject sorts its keys and the order is
    // lost once the line is parsed.
    QVERIFY2(lines[0].startsWith("{\"source\":\"" + prints.toUtf8() + "twotone.gcode\",\"output\":\"" + prints.toUtf8()
                                 + "ZV_twotone.gcode\",\"converted\":true,\"warnings\":[],\"profile\":\"Zorpek_3D_Printer\","
                                   "\"filament_mm\":{\"T0\":"),
             lines[0].constData());
    const QJsonObject converted = QJsonDocument::fromJson(lines[0]).object();
    // A converted source has no "reason" key; the object for the failed source below has it as a
    // thirteenth.
    QCOMPARE(converted.keys().size(), 12);
    QVERIFY(converted.value("idle_nozzles").isNull());
    QCOMPARE(converted.value("slicer_minutes").toDouble(), 62.0); // "Takes about 1 Hour 2 Mimutes"

    // The expected times are computed from the written file with the program's own model. finish()
    // comes after the last read() and before the totals are asked for.
    TimeModel model;
    const QByteArray written = testenv::readFile(prints + "ZV_twotone.gcode");
    model.read(std::string_view(written.constData(), size_t(written.size())));
    model.finish();
    // The object carries tenths of a second, so the model's value is rounded the same way: 61.26
    // becomes 612.6, then 613, then 61.3.
    QCOMPARE(converted.value("print_s").toDouble(), std::round(model.printSeconds() * 10) / 10);
    QCOMPARE(converted.value("heating_s").toDouble(), std::round(model.heatingSeconds() * 10) / 10);
    QCOMPARE(converted.value("moves_s").toDouble(), std::round(model.movesSeconds() * 10) / 10);
    const QJsonArray layers = converted.value("layers").toArray();
    QCOMPARE(size_t(layers.size()), model.layers().size());
    QCOMPARE(layers.first().toObject().value("z").toDouble(), 0.2);
    QCOMPARE(layers.first().toObject().value("s").toDouble(), std::round(model.layers().front().seconds * 10) / 10);
    QVERIFY(converted.value("filament_mm").toObject().value("T1").toDouble() > 0);

    // For a source that was not converted the keys stay: values that need an output are null,
    // while the lists are empty. A reader can look up the same keys in both cases.
    QCOMPARE(QString(lines[1]), "{\"source\":\"" + prints + "foreign.gcode\",\"output\":null,\"converted\":false,"
                                "\"reason\":\"I guess it's not from MakerBot Desktop. Maybe, can be used directly in the "
                                "ramp1.4 suite.\",\"warnings\":[],\"profile\":\"Zorpek_3D_Printer\",\"filament_mm\":null,"
                                "\"slicer_minutes\":null,\"print_s\":null,\"moves_s\":null,\"heating_s\":null,\"layers\":[],"
                                "\"idle_nozzles\":null}");
    // The text report stays on standard error.
    QVERIFY(run.errors.contains("twotone.gcode   ===>  "));
}

// With a standby temperature the times count the waits at tool changes as the written file
// makes the printer wait: the time model over that file agrees to the tenth.
void TestCli::jsonIdleNozzles()
{
    // Twelve slow lines of 200 mm for T0 (four minutes), so that T1 rests meanwhile.
    QByteArray source = testenv::readFile(prints + "twotone.gcode");
    // Read from the inside out: find the start of the model, the first change to T0 after it, the
    // next restart of the extruder, and the end of that line. The slow lines go in there, while T0
    // is the active tool.
    const int t0Stretch = source.indexOf("\n", source.indexOf("Restart", source.indexOf("M135 T0", source.indexOf("M73 P0; Update"))));
    QByteArray slow;
    // F600 is 600 mm a minute or 10 mm a second, so 200 mm takes 20 s and twelve lines take 240 s.
    // X swings between 100 and -100 to give the 200 mm, and A grows by 0.5 from 1.8 to 7.3.
    for (int i = 0; i < 12; ++i)
        slow += "G1 X" + QByteArray(i % 2 ? "-100" : "100") + ".000 Y0.000 Z0.400 F600 A"
                + QByteArray::number(1.8 + 0.5 * i, 'f', 5) + "; Infill \n";
    source.insert(t0Stretch + 1, slow);
    QVERIFY(testenv::writeFile(prints + "long.gcode", source));

    const CliRun run = runCli({"--json", "--standby", "150", "--preheat", "10", prints + "long.gcode"});

    QCOMPARE(run.exitCode, 0);
    const QJsonObject converted = QJsonDocument::fromJson(run.output.toUtf8()).object();
    const QJsonObject idle = converted.value("idle_nozzles").toObject();
    QCOMPARE(idle.value("standby").toInt(), 150);
    // Only T1 rests in this print, so the heating at changes is its wait alone.
    QCOMPARE(idle.value("T0").toObject().value("rests").toInt(), 0);
    QCOMPARE(idle.value("T1").toObject().value("rests").toInt(), 1);
    // Heating T1 from 150 to 215 °C is put at 33 s in the warnings() rows. With 10 s of preheat
    // about 23 s are left to wait, which lies inside the range checked.
    const double waited = idle.value("T1").toObject().value("waits_s").toDouble();
    QVERIFY2(waited > 0 && waited <= 30, qPrintable(QString::number(waited)));
    QCOMPARE(idle.value("heating_at_changes_s").toDouble(), waited);

    TimeModel model;
    const QByteArray written = testenv::readFile(prints + "ZV_long.gcode");
    model.read(std::string_view(written.constData(), size_t(written.size())));
    model.finish();
    QCOMPARE(converted.value("print_s").toDouble(), std::round(model.printSeconds() * 10) / 10);
    QCOMPARE(converted.value("heating_s").toDouble(), std::round(model.heatingSeconds() * 10) / 10);
}

void TestCli::init()
{
    home = std::make_unique<QTemporaryDir>();
    QVERIFY(home->isValid());
    documents = testenv::freshDocuments(*home);
    prints = home->path() + "/prints/";
    QVERIFY(QDir().mkpath(prints));
    // Order matters: the prints folder has to exist before the fixture can be copied into it.
    // QFile::copy() refuses to overwrite, which is no obstacle here because the home is new.
    QVERIFY(QFile::copy(testenv::fixturePath(twotone), prints + "twotone.gcode"));
}

void TestCli::convertsAsTheWindowDoes_data()
{
    testenv::addConvertedExportRows();
}

void TestCli::convertsAsTheWindowDoes()
{
    QFETCH(QString, source);
    QFETCH(QStringList, report);
    QFETCH(QString, temperatures);
    // init() has already placed twotone.gcode, and QFile::copy() returns false for an existing
    // target, so only the other sources are copied.
    QVERIFY(QFile::exists(prints + source) || QFile::copy(testenv::fixturePath("ui/" + source), prints + source));

    const CliRun run = runCli({prints + source});

    QCOMPARE(run.exitCode, 0);
    QCOMPARE(testenv::withoutConversionTime(testenv::readFile(prints + "ZV_" + source)),
             testenv::withoutConversionTime(testenv::readFile(testenv::fixturePath("ui/ZV_" + source))));
    // First use: the folder and its files come about as on the window's first start, and the
    // report reads as the message pane would.
    const QString folder = documents + "/Zelvatrin/";
    // The report ends with a newline, so the last element is empty and the last line of text is at
    // size() - 2.
    const QStringList said = run.errors.split('\n');
    // The minutes depend on the time model, so that line is removed for the exact comparison and
    // checked by pattern afterwards.
    QCOMPARE(testenv::withoutPrinterTime(run.errors).split('\n'),
             QStringList({"For the first time, I created the configuration folder. You can always check.",
                          "The folder path:", folder})
                 + report
                 + QStringList({"Temperatures from the file: " + temperatures + ".",
                                prints + source + "   ===>  " + prints + "ZV_" + source, ""}));
    // The printer's time follows the result line, for the profile it was converted on.
    QVERIFY2(QRegularExpression("^On Zorpek_3D_Printer: about \\d+ min \\(moves \\d+ min, heating \\d+ min\\)\\.$")
                 .match(said.value(said.size() - 2))
                 .hasMatch(),
             qPrintable(run.errors));
    QCOMPARE(testenv::readFile(folder + "ZV_CACHE"),
             "Default: Zorpek_3D_Printer.ini\nLastfile: " + QFile::encodeName(prints + source));
    QCOMPARE(QFileInfo(folder + "Zorpek_3D_Printer.ini").size(), 445);
}

void TestCli::overrides_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("present"); // whole lines of the output
    QTest::addColumn<QStringList>("absent");

    // The file's own temperatures are 230, 215 and 110 °C, so an option that was ignored would
    // leave a line such as the S215 one listed as absent.
    QTest::newRow("temperatures")
        << QStringList{"--e0-temp", "215", "--e1-temp", "150", "--bed-temp", "60"}
        << QStringList{"M190 S60 ; wait for bed reach target temperature",
                       "M104 T1 S150 ; set extruder target temperature",
                       "M109 T0 S215 ; wait for extruder reach target temperature",
                       "T0; set toolhead"} // 150 is too cold for the second nozzle to print
        << QStringList{"M104 T1 S215 ; set extruder target temperature", "T1"};
    // With 0 the command that sets the nozzle is still written, but waiting for that temperature
    // and changing to the nozzle are not.
    QTest::newRow("unheated second nozzle")
        << QStringList{"--e1-temp", "0"}
        << QStringList{"M104 T1 S0 ; set extruder target temperature"}
        << QStringList{"T1; Change to different tool", "M109 T1 S0 ; wait for extruder reach target temperature"};
    // Percent becomes a fan value from 0 to 255 with the fraction cut off: 100 gives 255 and 20
    // gives 51. The absent lines are those of 50 and 85 percent, 127.5 and 216.75, cut to 127 and
    // 216.
    QTest::newRow("fan values")
        << QStringList{"--fan-height", "0.4", "--fan-speed", "100", "--bridge-fan-speed", "20"}
        << QStringList{"M106 S255; Fan on at this height", "M106 S51; Fan on while bridging"}
        << QStringList{"M106 S127; Fan on at this height", "M106 S216; Fan on while bridging"};
    // A bare 5 may stand in the height field while typing, and is converted as it stands.
    QTest::newRow("height without its decimal")
        << QStringList{"--fan-height", "5"} << QStringList{"M106 S216; Fan on while bridging"}
        << QStringList{"M106 S127; Fan on at this height"};
}

void TestCli::overrides()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);

    // The + binds tighter than <<, so the full path is appended to the options as one argument.
    const CliRun run = runCli(options << prints + "twotone.gcode");

    QCOMPARE(run.exitCode, 0);
    // contains() on the list matches whole lines, so an absent "T1" does not object to a line such
    // as "M104 T1 S215".
    const QStringList lines = QString::fromLocal8Bit(testenv::readFile(prints + "ZV_twotone.gcode")).split('\n');
    for (const QString &line : present)
        QVERIFY2(lines.contains(line), qPrintable(line));
    for (const QString &line : absent)
        QVERIFY2(!lines.contains(line), qPrintable(line));
}

// "0,6" as the window's field takes it: the same file as with "0.6", not a height of 0.
void TestCli::heightWithDecimalComma()
{
    // Both runs write to the same output path, so each result is read before the next run replaces
    // it.
    const auto convertedWith = [this](const QString &height) {
        const CliRun run = runCli({"--fan-height", height, prints + "twotone.gcode"});
        QByteArray output = testenv::readFile(prints + "ZV_twotone.gcode");
        const int stamp = output.indexOf("; Conversion time:");
        output.remove(stamp, output.indexOf('\n', stamp) - stamp);
        return QByteArray::number(run.exitCode) + '\n' + output;
    };
    const QByteArray withPoint = convertedWith("0.8");
    // Without this, two runs that failed in the same way would compare equal.
    QVERIFY(withPoint.startsWith("0\n"));
    QCOMPARE(convertedWith("0,8"), withPoint);
}

void TestCli::namesTemperaturesFromFile_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("named"); // empty: no such line

    // Each option given removes its own temperature from the line; with all three given the line
    // itself goes.
    QTest::newRow("all from the file") << QStringList() << "Temperatures from the file: E0 230 °C, E1 215 °C, Bed 110 °C.";
    QTest::newRow("E1 given") << QStringList{"--e1-temp", "200"} << "Temperatures from the file: E0 230 °C, Bed 110 °C.";
    QTest::newRow("all given") << QStringList{"--e0-temp", "200", "--e1-temp", "200", "--bed-temp", "60"} << QString();
}

// What the window shows in its fields, the report names: only what no option replaces.
void TestCli::namesTemperaturesFromFile()
{
    QFETCH(QStringList, options);
    QFETCH(QString, named);

    const CliRun run = runCli(options << prints + "twotone.gcode");
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = run.errors.split('\n');
    const QStringList found = lines.filter("Temperatures");
    // Comparing the whole filtered list also catches a second such line, or one that should not be
    // there.
    QCOMPARE(found, named.isEmpty() ? QStringList() : QStringList{named});
    if (!named.isEmpty())
        QCOMPARE(lines.indexOf(named), lines.indexOf("Takes about 1 Hour 2 Mimutes") + 1);
}

void TestCli::refusedUsage_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("says");

    // Several values sit just outside their ranges: 301 for a nozzle limited to 300, 121 for a bed
    // limited to 120, 101 for a fan limited to 100, 86401 for a wait of up to 86400 s, 3601 for a
    // preheat of up to 3600 s.
    QTest::newRow("nozzle above 300") << QStringList{"--e0-temp", "301"} << "--e0-temp \"301\" is refused";
    QTest::newRow("bed above 120") << QStringList{"--bed-temp", "121"} << "--bed-temp \"121\" is refused";
    QTest::newRow("minus sign") << QStringList{"--fan-speed", "-1"} << "--fan-speed \"-1\" is refused";
    QTest::newRow("fan above 100") << QStringList{"--bridge-fan-speed", "101"} << "--bridge-fan-speed \"101\"";
    QTest::newRow("second decimal") << QStringList{"--fan-height", "1.25"} << "--fan-height \"1.25\"";
    QTest::newRow("height the pattern has no room for") << QStringList{"--fan-height", "250"} << "\"250\"";
    QTest::newRow("empty temperature") << QStringList{"--e1-temp", ""} << "--e1-temp: a temperature cannot be empty";
    QTest::newRow("unknown option") << QStringList{"--e2-temp", "200"} << "e2-temp";
    QTest::newRow("profile outside the folder") << QStringList{"--profile", "../x"} << "--profile \"../x\"";
    QTest::newRow("lock wait above a day") << QStringList{"--lock-wait", "86401"} << "--lock-wait \"86401\" is refused";
    QTest::newRow("lock wait with a fraction") << QStringList{"--lock-wait", "1.5"} << "--lock-wait \"1.5\" is refused";
    QTest::newRow("empty lock wait") << QStringList{"--lock-wait", ""} << "--lock-wait \"\" is refused";
    QTest::newRow("standby above 300") << QStringList{"--standby", "301"}
                                       << "--standby \"301\" is refused: give a whole number of degrees from 0 to 300, or off.";
    // The word is matched with its case: "off" is accepted in the warnings() rows.
    QTest::newRow("standby neither degrees nor off") << QStringList{"--standby", "Off"} << "--standby \"Off\" is refused";
    QTest::newRow("preheat above an hour") << QStringList{"--preheat", "3601"}
                                           << "--preheat \"3601\" is refused: give a whole number of seconds from 0 to 3600.";
    QTest::newRow("preheat with a fraction") << QStringList{"--preheat", "2.5"} << "--preheat \"2.5\" is refused";
    // --quiet is a valid option and marks the one row that is run without a source.
    QTest::newRow("no file") << QStringList{"--quiet"} << "No file given.";
}

void TestCli::refusedUsage()
{
    QFETCH(QStringList, options);
    QFETCH(QString, says);

    // The other rows get a good source, so the option is the only ground for refusal.
    if (options != QStringList{"--quiet"})
        options << prints + "twotone.gcode";
    const CliRun run = runCli(options);

    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.errors.contains(says), qPrintable(run.errors));
    // Refused before anything is touched: no folder made, nothing converted.
    QVERIFY(!QFile::exists(documents + "/Zelvatrin"));
    QVERIFY(!QFile::exists(prints + "ZV_twotone.gcode"));
}

void TestCli::typedValuesUnderLocales_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("headerLine"); // empty: refused

    // The locales group digits differently: en_US writes a comma and de_DE a point. A parser that
    // follows the locale and skips group signs could read "2,10" or "2.10" as 210, which lies
    // inside the range for a nozzle.
    for (const QString locale : {"C", "en_US.UTF-8", "de_DE.UTF-8"}) {
        const QByteArray name = locale.toLatin1();
        QTest::addRow("%s: digits", name.data())
            << locale << QStringList{"--e0-temp", "215", "--bed-temp", "60"}
            << "M109 T0 S215 ; wait for extruder reach target temperature";
        QTest::addRow("%s: comma", name.data()) << locale << QStringList{"--e0-temp", "2,10"} << QString();
        QTest::addRow("%s: point", name.data()) << locale << QStringList{"--e1-temp", "2.10"} << QString();
        // A sign alone and a sign before a digit are separate cases: a usual number conversion
        // accepts "+5" as 5 but rejects "+".
        QTest::addRow("%s: plus alone", name.data()) << locale << QStringList{"--bed-temp", "+"} << QString();
        QTest::addRow("%s: plus", name.data()) << locale << QStringList{"--fan-speed", "+5"} << QString();
    }
}

// Only digits reach the header, whatever the locale groups or signs numbers with.
void TestCli::typedValuesUnderLocales()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, options);
    QFETCH(QString, headerLine);

    const CliRun run = runCli(options << prints + "twotone.gcode", locale);

    QCOMPARE(run.exitCode, headerLine.isEmpty() ? 2 : 0);
    if (headerLine.isEmpty()) {
        QVERIFY2(run.errors.contains("\" is refused: give a whole number from 0 to"), qPrintable(run.errors));
        QVERIFY(!QFile::exists(prints + "ZV_twotone.gcode"));
    } else {
        QVERIFY(QString::fromLocal8Bit(testenv::readFile(prints + "ZV_twotone.gcode")).split('\n').contains(headerLine));
    }
}

void TestCli::profiles_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("firstMove"); // empty: no output expected
    QTest::addColumn<QString>("says");      // %1: the configuration folder

    // The first move shows which plate was used: X is half the width less 10, so 250 gives 115 and
    // 300 gives 140. Both plates are 200 deep, so Y stays at 100 - 10 = 90.
    QTest::newRow("current profile") << QStringList{} << 0 << "G1 X115.000 Y90.000 Z0.200 F9000; Travel Move "
                                     << QString();
    QTest::newRow("named profile") << QStringList{"--profile", "Wide"} << 0
                                   << "G1 X140.000 Y90.000 Z0.200 F9000; Travel Move " << QString();
    QTest::newRow("named with its suffix") << QStringList{"--profile", "Wide.ini"} << 0
                                           << "G1 X140.000 Y90.000 Z0.200 F9000; Travel Move " << QString();
    QTest::newRow("missing profile") << QStringList{"--profile", "Gone"} << 2 << QString()
                                     << "--profile \"Gone\": there is no such profile in %1\n";
    // Settings does not list it either; converting with the current profile instead would
    // write a file for another printer.
    QTest::newRow("profile that is not text")
        << QStringList{"--profile", "Binary"} << 2 << QString()
        << "--profile \"Binary\": %1Binary.ini cannot be loaded as a profile (not text, or over 1 MB)\n";
    // Its Start and End code would go onto the current profile's plate, even with --strict.
    const QString plateRule = " (the key as shown, then the plate's width in whole millimetres above 0, "
                              "such as Xwidth:400)\n";
    QTest::newRow("plate keys in lower case")
        << QStringList{"--strict", "--profile", "Lower"} << 2 << QString()
        << "--profile \"Lower\": %1Lower.ini has no valid \"Xwidth:\" and \"Ywidth:\" lines" + plateRule;
    QTest::newRow("depth not in whole millimetres")
        << QStringList{"--profile", "Half"} << 2 << QString()
        << "--profile \"Half\": %1Half.ini has no valid \"Ywidth:\" line" + plateRule;
    QTest::newRow("no width line")
        << QStringList{"--profile", "Deep"} << 2 << QString()
        << "--profile \"Deep\": %1Deep.ini has no valid \"Xwidth:\" line" + plateRule;
}

void TestCli::profiles()
{
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QString, firstMove);
    QFETCH(QString, says);

    const QString folder = documents + "/Zelvatrin/";
    QVERIFY(QDir().mkdir(folder));
    // Narrow is made current before the run, so the other profile can come only from --profile. As
    // the folder exists already, the report has no first-use lines and can be compared whole.
    QVERIFY(testenv::writeFile(folder + "ZV_CACHE", "Default: Narrow.ini\nLastfile: "));
    QVERIFY(testenv::writeFile(folder + "Narrow.ini", "Xwidth:250\nYwidth:200\n\nStart.gcode\nG28 ; narrow\n"
                                                      "\nEnd.gcode\nM84\n"));
    QVERIFY(testenv::writeFile(folder + "Wide.ini", "Xwidth:300\nYwidth:200\n\nStart.gcode\nG28 ; wide\n"
                                                    "\nEnd.gcode\nM84\n"));
    // The length is given because the text has a zero byte in it, at which the constructor would
    // otherwise stop: 11 + 11 + 1 + 1 = 24 bytes.
    QVERIFY(testenv::writeFile(folder + "Binary.ini", QByteArray("Xwidth:300\nYwidth:200\n\0\n", 24)));
    QVERIFY(testenv::writeFile(folder + "Lower.ini", "xwidth:300\nywidth:200\n\nStart.gcode\nG28 ; lower\n"));
    QVERIFY(testenv::writeFile(folder + "Half.ini", "Xwidth:300\nYwidth:200.5\n\nStart.gcode\nG28 ; half\n"));
    QVERIFY(testenv::writeFile(folder + "Deep.ini", "Ywidth:200\n\nStart.gcode\nG28 ; deep\n"));

    const CliRun run = runCli(options << prints + "twotone.gcode");

    QCOMPARE(run.exitCode, exitCode);
    // The whole report is compared, so a refusal of the profile has to be the only thing said.
    if (!says.isEmpty())
        QCOMPARE(run.errors, QString(says).arg(folder));
    const QStringList lines = QString::fromLocal8Bit(testenv::readFile(prints + "ZV_twotone.gcode")).split('\n');
    QCOMPARE(QFile::exists(prints + "ZV_twotone.gcode"), !firstMove.isEmpty());
    if (!firstMove.isEmpty()) {
        QVERIFY2(lines.contains(firstMove), qPrintable(firstMove));
        // The Start code comes from the same profile as the plate, and is checked apart from it.
        QVERIFY(lines.contains(options.contains("--profile") ? "G28 ; wide" : "G28 ; narrow"));
        // The printer's time names the profile the file was converted on.
        const QString timedOn = options.contains("--profile") ? "\nOn Wide: about " : "\nOn Narrow: about ";
        QVERIFY2(run.errors.contains(timedOn), qPrintable(run.errors));
    }
    // The profile of a run does not become the current one.
    QVERIFY(testenv::readFile(folder + "ZV_CACHE").startsWith("Default: Narrow.ini\n"));
}

void TestCli::foreignFile_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("fullReport");

    QTest::newRow("reported") << QStringList{} << true;
    QTest::newRow("quiet") << QStringList{"--quiet"} << false;
}

void TestCli::foreignFile()
{
    QFETCH(QStringList, options);
    QFETCH(bool, fullReport);
    QVERIFY(QFile::copy(testenv::fixturePath("ui/foreign.gcode"), prints + "foreign.gcode"));

    const CliRun run = runCli(options << prints + "foreign.gcode");

    QCOMPARE(run.exitCode, 1);
    QVERIFY(!QFile::exists(prints + "ZV_foreign.gcode"));
    QVERIFY(!QFile::exists(documents + "/Zelvatrin/TEMP_GCODE"));
    // --quiet drops the line about the selected file but not the reason and the result, which the
    // next check expects in both rows.
    QCOMPARE(run.errors.contains("You selected is  foreign.gcode"), fullReport);
    QVERIFY(run.errors.endsWith("I guess it's not from MakerBot Desktop.\n"
                                "Maybe, can be used directly in the ramp1.4 suite.\n"
                                + prints + "foreign.gcode: not converted\n"));
}

void TestCli::notGcode_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("notice");

    QTest::newRow("empty file") << "ui/empty.gcode" << QStringList{} << "The file part.gcode is empty.";
    QTest::newRow("picture, quiet") << "ui/picture.gcode" << QStringList{"-q"}
                                    << "The file part.gcode is not a G-code text file.";
}

void TestCli::notGcode()
{
    QFETCH(QString, fixture);
    QFETCH(QStringList, options);
    QFETCH(QString, notice);
    // Both fixtures are copied under one name, since the notices name the file given to the
    // program and not the fixture.
    QVERIFY(QFile::copy(testenv::fixturePath(fixture), prints + "part.gcode"));

    const CliRun run = runCli(options << prints + "part.gcode");

    QCOMPARE(run.exitCode, 1);
    QVERIFY(!QFile::exists(prints + "ZV_part.gcode"));
    QVERIFY2(run.errors.endsWith(notice + "\n" + prints + "part.gcode: not converted\n"), qPrintable(run.errors));
}

void TestCli::failureAmongGoodFiles_data()
{
    QTest::addColumn<QString>("bad");
    QTest::addColumn<QString>("notice");

    QTest::newRow("missing file") << "missing.gcode" << "I can't find the chosen file.";
    QTest::newRow("folder named like a source") << "folder.gcode" << "I can't read the file folder.gcode.";
    QTest::newRow("output cannot be written")
        << "blocked.gcode"
        << "I can't create a file, I don't know what's going on. Please check your computer or restart it.\n"
           "<prints>ZV_blocked.gcode: Filename refers to a directory";
}

void TestCli::failureAmongGoodFiles()
{
    QFETCH(QString, bad);
    QFETCH(QString, notice);
    QVERIFY(QFile::rename(prints + "twotone.gcode", prints + "first.gcode"));
    QVERIFY(QFile::copy(testenv::fixturePath(twotone), prints + "last.gcode"));
    // These are made for each row, though a row passes only the one it names. The row with the
    // missing file needs nothing.
    QVERIFY(QFile::copy(testenv::fixturePath(twotone), prints + "blocked.gcode"));
    QVERIFY(QDir().mkdir(prints + "folder.gcode"));
    // A folder where the output of "blocked.gcode" would go.
    QVERIFY(QDir().mkdir(prints + "ZV_blocked.gcode"));

    // The bad source stands between two good ones, so a run that stopped at the failure would
    // leave out the last.
    const CliRun run = runCli({prints + "first.gcode", prints + bad, prints + "last.gcode"});

    QCOMPARE(run.exitCode, 1);
    // Comparing both outputs in full shows that the failure between them leaves nothing behind in
    // the later conversion.
    QCOMPARE(testenv::withoutConversionTime(testenv::readFile(prints + "ZV_first.gcode")), windowOutput());
    QCOMPARE(testenv::withoutConversionTime(testenv::readFile(prints + "ZV_last.gcode")), windowOutput());
    QVERIFY(QFileInfo(prints + "ZV_blocked.gcode").isDir());
    QVERIFY2(run.errors.contains(QString(notice).replace("<prints>", prints) + "\n" + prints + bad + ": not converted\n"),
             qPrintable(run.errors));
    QVERIFY(testenv::withoutPrinterTime(run.errors).endsWith(prints + "last.gcode   ===>  " + prints + "ZV_last.gcode\n"));
}

// Said once for the run, as the window says it once at its start; each file then says why it
// was not converted.
void TestCli::folderCannotBeMade()
{
    QVERIFY(QDir(documents).removeRecursively());
    // A plain file in place of the documents folder makes creating anything below it fail,
    // whatever rights the user has.
    QVERIFY(testenv::writeFile(documents, "not a folder"));
    QVERIFY(QFile::copy(testenv::fixturePath(twotone), prints + "second.gcode"));

    const CliRun run = runCli({prints + "twotone.gcode", prints + "second.gcode"});

    QCOMPARE(run.exitCode, 1);
    const QString failed = "I can not create a folder in this location, please create it manually.\n"
                           + documents + "/\nThen restart this software.\n";
    QVERIFY2(run.errors.startsWith(failed), qPrintable(run.errors));
    // One count over the two sources proves that the message belongs to the run, while the profile
    // notice below comes with each file.
    QCOMPARE(run.errors.count("I can not create a folder"), 1);
    const QString noProfile = "No printer profile is loaded, because the configuration folder is missing. "
                              "Please create it and restart this software.\n";
    QVERIFY(run.errors.contains(noProfile + prints + "twotone.gcode: not converted\n"));
    QVERIFY(run.errors.endsWith(noProfile + prints + "second.gcode: not converted\n"));
}

void TestCli::sourceEndedEarly_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("resultLine");

    // A quiet run names the file too when it has something to say about it.
    const QString result = "%1" + testenv::markupName + "   ===>  %1ZV_" + testenv::markupName + "\n";
    // Both rows expect the same end of the report. They differ only in the line naming the
    // selected file, which the test checks separately.
    QTest::newRow("reported") << QStringList{} << result;
    QTest::newRow("quiet") << QStringList{"--quiet"} << result;
}

// Converted as it stands, and said after its result line; a warning, not a failure. The name
// looks like markup and is shown as it stands.
void TestCli::sourceEndedEarly()
{
    QFETCH(QStringList, options);
    QFETCH(QString, resultLine);
    const QByteArray whole = testenv::readFile(testenv::fixturePath(twotone));
    const QString name = testenv::markupName;
    // The cut is made right before the end line, so the moves of the model stay and only the end
    // is lost.
    QVERIFY(testenv::writeFile(prints + name, whole.left(whole.indexOf("M73 P100"))));

    const CliRun run = runCli(options << prints + name);

    QCOMPARE(run.exitCode, 0);
    QVERIFY(QFile::exists(prints + "ZV_" + name));
    QCOMPARE(run.errors.contains("You selected is  " + name + "\n"), !options.contains("--quiet"));
    // arg() replaces both places of %1 in one call, so the source and its output get the same
    // folder.
    QVERIFY2(testenv::withoutPrinterTime(run.errors).endsWith(resultLine.arg(prints)
                                 + "The file " + name + " ends before the print's end line, so it may be "
                                   "incomplete. Check that it was copied or downloaded in full.\n"),
             qPrintable(run.errors));
}

void TestCli::warnings_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("plate"); // the current profile's widths
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("lines"); // the end of the report, after the scan's paragraphs

    const QString result = "%1twotone.gcode   ===>  %1ZV_twotone.gcode";
    const QString e0Cold = "E0 is 0 °C but the right nozzle extrudes 1.085 g: the printer will not heat it.";
    // The model is 20 mm wide and is centred: on 18 mm that is 9 - 10 = -1 to 9 + 10 = 19. The
    // depth of 40 is enough, so Y is not mentioned.
    const QString beyondX = "Part of the print lies outside your 18 x 40 mm plate: X from -1.0 to 19.0 mm. "
                            "Move the model in the slicer or check the plate size in Settings.";

    QTest::newRow("clean") << QStringList{} << "400 400" << 0 << QStringList{result};
    QTest::newRow("clean, strict") << QStringList{"--strict"} << "400 400" << 0 << QStringList{result};
    // A quiet run without warnings says nothing, so no result line is expected.
    QTest::newRow("clean, quiet") << QStringList{"-q"} << "400 400" << 0 << QStringList{};
    QTest::newRow("beyond the plate") << QStringList{} << "18 40" << 0 << QStringList{result, beyondX};
    QTest::newRow("cold nozzle") << QStringList{"--e0-temp", "0"} << "400 400" << 0 << QStringList{result, e0Cold};
    QTest::newRow("both, strict and quiet") << QStringList{"--strict", "-q", "--e0-temp", "0"} << "18 40" << 3
                                            << QStringList{result, e0Cold, beyondX};
    QTest::newRow("strict") << QStringList{"--strict"} << "18 40" << 3 << QStringList{result, beyondX};
    // 160 lies between two limits: above 150, so tool changes still select the left nozzle, but
    // below 170, so it would not extrude.
    QTest::newRow("too cool to extrude, strict")
        << QStringList{"--strict", "--e1-temp", "160"} << "400 400" << 3
        << QStringList{result, "E1 is 160 °C, below the 170 °C that Marlin needs by default to extrude: the left "
                               "nozzle would print nothing of its 0.412 g."};
    // The remaining wait is the heating time less the preheat: 40 - 20 = 20 s for T0 and 33 - 20 =
    // 13 s for T1. The shortfall counts as a warning, so --strict gives 3.
    QTest::newRow("preheat shorter than the heating, strict")
        << QStringList{"--strict", "--standby", "150", "--preheat", "20"} << "400 400" << 3
        << QStringList{result,
                       "Idle nozzle at 150 °C: T0 stays hot between its uses, T1 stays hot between its uses; of the "
                       "heating, 0 s falls at tool changes.",
                       "T0 needs 40 s to heat from 150 to 230 °C, and preheat is 20 s, so each change waits "
                               "about 20 s",
                       "T1 needs 33 s to heat from 150 to 215 °C, and preheat is 20 s, so each change waits "
                       "about 13 s"};
    // Without a standby temperature the short preheat has nothing to heat for, so no warning is
    // raised and even --strict gives 0.
    QTest::newRow("standby off for this run") << QStringList{"--strict", "--standby", "off", "--preheat", "20"}
                                              << "400 400" << 0 << QStringList{result};
    QTest::newRow("left parts printed by the right nozzle, strict")
        << QStringList{"--strict", "--e1-temp", "100"} << "400 400" << 3
        << QStringList{result, "E1 is 100 °C (150 or less), so every tool change selects T0: the left nozzle's "
                               "parts (0.412 g) print with the right nozzle. T1 is heated to 100 °C: its priming "
                               "line will not extrude at that temperature."};
}

// The file is written all the same; each warning follows the line that names it, and only
// --strict gives them an exit status of their own.
void TestCli::warnings()
{
    QFETCH(QStringList, options);
    QFETCH(QString, plate);
    QFETCH(int, exitCode);
    QFETCH(QStringList, lines);
    QVERIFY(QDir().mkdir(documents + "/Zelvatrin"));
    const QStringList widths = plate.split(' ');
    QVERIFY(testenv::usePlate(documents, widths[0], widths[1]));

    const CliRun run = runCli(options << prints + "twotone.gcode");

    QCOMPARE(run.exitCode, exitCode);
    QVERIFY(QFile::exists(prints + "ZV_twotone.gcode"));
    const QStringList said = testenv::withoutPrinterTime(run.errors).split('\n');
    // replaceInStrings() changes the list in place and returns it. The empty element stands for
    // what follows the report's last newline.
    const QStringList expected = lines.replaceInStrings("%1", prints) << "";
    // Only the tail is compared, because the scan's paragraphs come first in a run that is not
    // quiet.
    QCOMPARE(said.mid(said.size() - expected.size()), expected);
    // A quiet run has no such paragraphs, so the tail has to be the whole report.
    if (options.contains("-q"))
        QCOMPARE(said.size(), expected.size());
}

// The file is refused as an input that cannot be converted: nothing is written, the run goes on
// with the next file.
void TestCli::standbyNotBelowPrintIsNotConverted()
{
    // 215 is below E0's 230 but equal to E1's 215, so it tests the boundary: standby has to be
    // lower than both. The number itself is in range and the file's temperatures are known only
    // after its scan, which is why the exit code is 1 and not 2.
    const CliRun run = runCli({"--standby", "215", prints + "twotone.gcode"});

    QCOMPARE(run.exitCode, 1);
    QVERIFY(!QFile::exists(prints + "ZV_twotone.gcode"));
    QVERIFY2(run.errors.contains("The standby temperature of 215 °C is not below E1's 215 °C, so a resting nozzle "
                                 "would not cool: nothing is converted."),
             qPrintable(run.errors));
    QVERIFY2(run.errors.contains(prints + "twotone.gcode: not converted"), qPrintable(run.errors));
}

ZV_TEST_MAIN(TestCli)
#include "tst_cli.moc"
