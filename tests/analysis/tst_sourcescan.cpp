/*
 * Runs the source scan on small G-code texts and on fixture files, and compares its verdict, the
 * fields it leaves in the record and the paragraphs it reports. A text goes through scanContent,
 * which writes it to a file, and scanPath, which resets the record and scans; fixtures enter at
 * scanPath. The expected fields of the short texts are those of a new record with a row's
 * differences put in, while the fixtures list theirs in full. Further tests scan twice with one
 * record, or reload a profile after the scan, to show what is carried over and what is not.
 */
#include "testenvironment.h"

#include "analysis/boundedlines.h"
#include "analysis/sourcescan.h"
#include "core/record/converter.h"

#include <QDir>
#include <QFile>

// Lets ScanVerdict be the type of a table column. It has to stand at global scope and before the
// first addColumn or QFETCH that names the type.
Q_DECLARE_METATYPE(ScanVerdict)

namespace {

// One zero character, not an empty string: a report without a thickness line ends its thickness
// paragraph with it, and a comparison with an empty text would fail.
const QString nul = QString(QChar(0));
// The usual end of a slicer header: the model starts, then chunk 2 stops the scan.
const QByteArray closing = "M73 P0; Update Progress\n; Chunk 2\n";
// An impossible tool, so any tool mark shows.
const qint32 noTool = -1;

// Comparing names instead of enum values lets a failed check print both verdicts in words. The
// switch has no default, so a compiler can warn when a new verdict is not handled.
QString verdictName(ScanVerdict verdict)
{
    switch (verdict) {
    case ScanVerdict::MakerBot:
        return "MakerBot";
    case ScanVerdict::Foreign:
        return "Foreign";
    case ScanVerdict::Unreadable:
        return "Unreadable";
    case ScanVerdict::NoModelStart:
        return "NoModelStart";
    case ScanVerdict::Empty:
        return "Empty";
    case ScanVerdict::NotText:
        return "NotText";
    }
    return "?";
}

// Packs the fields into "name=value" texts, so that one list comparison covers them and a mismatch
// shows the name of the field. withChanges() looks entries up by that name.
QStringList fieldsOf(const Converter &r)
{
    return {"e0temp=" + r.e0temp,
            "e1temp=" + r.e1temp,
            "bedtemp=" + r.bedtemp,
            "leftextrusion=" + r.leftextrusion,
            "rightextrusion=" + r.rightextrusion,
            "thickness=" + r.thickness,
            "printtime=" + r.printtime,
            "lasttool=" + QString::number(r.lasttool)};
}

// Adds the weights, the start line and the model's lowest point. The lists in realisticFile_data()
// are compared with this one entry by entry, so a field added or moved here must be added or moved
// there too.
QStringList allFieldsOf(const Converter &r)
{
    return fieldsOf(r) + QStringList{"leftweight=" + r.leftweight, "rightweight=" + r.rightweight,
                                     "skiplines=" + QString::number(r.skiplines),
                                     "minmodely=" + QString::number(r.minmodely)};
}

// `fields` with the "name=value" entries of `changes` put in place.
QStringList withChanges(QStringList fields, const QStringList &changes)
{
    // "bedtemp=110" gives the key "bedtemp=" and replaces the entry that starts with it. Only the
    // text before the first "=" is the name, so a value may hold the sign itself. A change whose
    // name is not in the list alters nothing.
    for (const QString &change : changes) {
        const QString key = change.section('=', 0, 0) + '=';
        for (QString &field : fields) {
            if (field.startsWith(key))
                field = change;
        }
    }
    return fields;
}

// The two paragraphs that end the report of a recognised file, also when its model start is not
// found. The defaults are what the scan says when a file has neither a thickness nor a duration
// line. The wording is compared letter for letter, "Mimutes" included.
QStringList makerBotTail(const QString &thickness = nul, const QString &time = "0 Mimutes")
{
    return {"Thickness : " + thickness, "Takes about " + time};
}

// Takes the place of the thickness and time paragraphs when the file is foreign, even if it had a
// duration line.
const QStringList foreignTail = {"<strong>I guess it's not from MakerBot Desktop.</strong>",
                                 "<strong>Maybe, can be used directly in the ramp1.4 suite.</strong>"};

} // namespace

// Qt Test runs the private slots as tests; one ending in _data fills the table for the slot of the
// same name, which then runs once for each row. Each run makes its own record, so the folder is
// all that the tests share.
class TestSourceScan : public QObject
{
    Q_OBJECT

private slots:
    void recognition_data();
    void recognition();
    void modelStart_data();
    void modelStart();
    void printTime_data();
    void printTime();
    void realisticFile_data();
    void realisticFile();
    void secondScanFollowsItsOwnFile();
    void modelY_data();
    void modelY();
    void infiniteYIsIgnored();
    void profileLoadKeepsModelY();
    void unreadable_data();
    void unreadable();

private:
    // Writes `content` as a source file and scans it with a freshly reset record.
    ScanReport scanContent(Converter &record, const QByteArray &content);
    ScanReport scanPath(Converter &record, const QString &path);

    // Holds part.gcode, written anew for each scanned text, and the folder that unreadable()
    // makes. It is removed along with the test object.
    QTemporaryDir dir;
};

// The file name is fixed, and the expected reports name it: "You selected is  part.gcode".
ScanReport TestSourceScan::scanContent(Converter &record, const QByteArray &content)
{
    const QString path = dir.filePath("part.gcode");
    // QVERIFY would not compile here, since it returns without a value from a function that has to
    // give a report. Ending the run also keeps a row from being judged on the text of the row
    // before it.
    if (!testenv::writeFile(path, content))
        qFatal("cannot write the source file");
    return scanPath(record, path);
}

// Callers set ywidth and lasttool before this call and rely on reset() keeping both: the rows
// without a tool word still expect -1 afterwards. The path is set after the reset, so it does not
// depend on what the reset does to it.
ScanReport TestSourceScan::scanPath(Converter &record, const QString &path)
{
    record.reset();
    record.inputfile = path;
    return scanSourceFile(record);
}

// Each row names only what differs from a new record; recognition() adds the print time that
// recognised files get and the first paragraph of the report. Appending `closing` gives a text its
// model start and its stop, so that the line before it alone decides the fields.
void TestSourceScan::recognition_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<ScanVerdict>("verdict");
    QTest::addColumn<QStringList>("changes"); // fields that differ from a reset record
    QTest::addColumn<QStringList>("report");  // paragraphs after the "You selected is  " line

    const ScanVerdict makerBot = ScanVerdict::MakerBot;
    const ScanVerdict foreign = ScanVerdict::Foreign;

    QTest::newRow("bed line naming T0") << "M109 S110 T0\n" + closing << makerBot
                                        << QStringList{"bedtemp=110", "lasttool=0"} << makerBotTail();
    QTest::newRow("bed line naming T1") << "M109 S115 T1 ; plate\n" + closing << makerBot
                                        << QStringList{"bedtemp=115", "lasttool=1"} << makerBotTail();
    // The temperature is not stored, but the T word on the same line still marks the tool.
    QTest::newRow("bed at 5 is a switch-off") << "M109 S5 T0\n" + closing << makerBot
                                              << QStringList{"lasttool=0"} << makerBotTail();
    QTest::newRow("nozzle T0") << "M104 S220 T0\n" + closing << makerBot
                               << QStringList{"e0temp=220", "lasttool=0"} << makerBotTail();
    QTest::newRow("nozzle T1") << "M104 S225 T1\n" + closing << makerBot
                               << QStringList{"e1temp=225", "lasttool=1"} << makerBotTail();
    // Only nozzle 0 gets the 230 when both tool words stand on the line; e1temp stays as the reset
    // left it.
    QTest::newRow("nozzle naming both sets T0") << "M104 S230 T1 T0\n" + closing << makerBot
                                                << QStringList{"e0temp=230", "lasttool=0"} << makerBotTail();
    // Without a T word the 230 belongs to no nozzle and is dropped, and the mark stays at -1. With
    // a starting mark of 0 this could not be told from a line that names T0.
    QTest::newRow("nozzle naming neither") << "M104 S230\n" + closing << makerBot << QStringList{}
                                           << makerBotTail();
    QTest::newRow("nozzle S0") << "M104 S0 T0\n" + closing << makerBot << QStringList{"lasttool=0"}
                               << makerBotTail();
    // The value is neither rounded nor cut to 210: the temperature stays unset while T1 is still
    // marked.
    QTest::newRow("nozzle S210.5 is no whole number") << "M104 S210.5 T1\n" + closing << makerBot
                                                      << QStringList{"lasttool=1"} << makerBotTail();
    // The other side of the switch-off limit: 6 is stored, where the nozzle rows with 5 leave the
    // temperature alone.
    QTest::newRow("nozzle at 6 counts") << "M104 S6 T1\n" + closing << makerBot
                                        << QStringList{"e1temp=6", "lasttool=1"} << makerBotTail();
    QTest::newRow("older nozzle line, T word before S") << "M104 T0 S230\n" + closing << makerBot
                                                        << QStringList{"e0temp=230", "lasttool=0"} << makerBotTail();
    QTest::newRow("older nozzle line ends at the semicolon")
        << "M104 T1 S215; Temperature Change\n" + closing << makerBot << QStringList{"e1temp=215", "lasttool=1"}
        << makerBotTail();
    QTest::newRow("older nozzle line ends at a blank") << "M104 T0 S225 ; heat\n" + closing << makerBot
                                                       << QStringList{"e0temp=225", "lasttool=0"} << makerBotTail();
    QTest::newRow("older nozzle at 5 is a switch-off") << "M104 T1 S5;\n" + closing << makerBot
                                                       << QStringList{"lasttool=1"} << makerBotTail();
    QTest::newRow("older nozzle S210.5 is no whole number") << "M104 T0 S210.5;\n" + closing << makerBot
                                                            << QStringList{"lasttool=0"} << makerBotTail();
    // The two results come from different places on the line. The temperature goes to nozzle 1
    // because the line begins with "M104 T1", while the tool mark follows the T0 in the comment.
    QTest::newRow("older nozzle line: the prefix names the tool") << "M104 T1 S200; T0\n" + closing << makerBot
                                                                   << QStringList{"e1temp=200", "lasttool=0"}
                                                                   << makerBotTail();
    // The leading blank keeps the line from being read as a nozzle command, so 220 is lost, yet
    // its T0 is still found.
    QTest::newRow("command not at the first character") << " M104 S220 T0\n" + closing << makerBot
                                                        << QStringList{"lasttool=0"} << makerBotTail();

    // The record's field and the report's paragraph hold the same sentence, with two blanks on
    // either side of the number.
    const QString left = "Left nozzle extrudes  3.5107  grams";
    const QString right = "Right nozzle extrudes  1.8421  grams";
    QTest::newRow("left weight") << "; Left Toolhead Weight (grams): 3.5107 \n" + closing << makerBot
                                 << QStringList{"leftextrusion=" + left} << QStringList{left} + makerBotTail();
    QTest::newRow("right weight") << "; Right Toolhead Weight (grams): 1.8421 \n" + closing << makerBot
                                  << QStringList{"rightextrusion=" + right}
                                  << QStringList{right} + makerBotTail();
    // The right nozzle's line is recognised even without the blank after the colon, but its number
    // is then empty. The two blanks before it and the two after it meet, which makes the four
    // here.
    const QString rightBare = "Right nozzle extrudes    grams";
    QTest::newRow("right weight without a space") << "; Right Toolhead Weight (grams):1.8421\n" + closing
                                                  << makerBot << QStringList{"rightextrusion=" + rightBare}
                                                  << QStringList{rightBare} + makerBotTail();
    // The left nozzle's line needs the blank after the colon: without it there is neither a field
    // nor a paragraph, unlike the right one above.
    QTest::newRow("left weight without a space is no weight line")
        << "; Left Toolhead Weight (grams):3.5\n" + closing << makerBot << QStringList{} << makerBotTail();
    QTest::newRow("two left weights: both told, the last kept")
        << "; Left Toolhead Weight (grams): 1.5\n; Left Toolhead Weight (grams): 2.5\n" + closing << makerBot
        << QStringList{"leftextrusion=Left nozzle extrudes  2.5  grams"}
        << QStringList{"Left nozzle extrudes  1.5  grams", "Left nozzle extrudes  2.5  grams"} + makerBotTail();

    // The blanks around 0.27 are dropped. Thickness is reported once, at the end, so the 0.3
    // leaves no trace, whereas each weight line adds its own paragraph.
    QTest::newRow("thickness, the last line wins") << "; Thickness 0.3\n; Thickness       0.27 \n" + closing
                                                   << makerBot << QStringList{"thickness=0.27"}
                                                   << makerBotTail("0.27");
    // The field keeps the bare 704.608 of the file. Turning it into "about 11 Mimutes" is done
    // only for a recognised file.
    QTest::newRow("foreign file keeps the duration field")
        << QByteArray("; Duration: 704.608 seconds\nM117 Printing\n") << foreign
        << QStringList{"printtime=704.608"} << foreignTail;

    // Both lines after the stop would show if they were read: M117 would make the file foreign,
    // and the M104 would set e0temp and the tool.
    QTest::newRow("chunk 2 stops before later lines")
        << QByteArray("M73 P0; Update Progress\n; Chunk 2\nM117 later\nM104 S220 T0\n") << makerBot
        << QStringList{} << makerBotTail();
    QTest::newRow("chunk 2.0 stops") << QByteArray("M73 P0; Update Progress\n; Chunk 2.0\nM104 S220 T0\n")
                                     << makerBot << QStringList{} << makerBotTail();
    // The chunk's number is compared as a whole: 12 ends in a 2 but does not stop the scan, so the
    // nozzle line after it is still read.
    QTest::newRow("chunk 12 does not stop")
        << QByteArray("M73 P0; Update Progress\n; Chunk 12\nM104 S220 T0\n; Chunk 2\n") << makerBot
        << QStringList{"e0temp=220", "lasttool=0"} << makerBotTail();
    // The T0 of the stopping line itself is still marked, but its 110 is not taken as the bed's
    // temperature. Had the scan gone on, the next line would have set e1temp and marked tool 1.
    QTest::newRow("M109 with a T word is foreign and stops") << QByteArray("M109 T0 S110\nM104 S220 T1\n")
                                                             << foreign << QStringList{"lasttool=0"}
                                                             << foreignTail;
    QTest::newRow("M1000 is foreign and stops") << QByteArray("M1000 ; pause\nM104 S220 T1\n") << foreign
                                                << QStringList{} << foreignTail;
    QTest::newRow("M117 is foreign and stops") << QByteArray("M117 Printing\nM104 S220 T1\n") << foreign
                                               << QStringList{} << foreignTail;

    // A carriage return left on the lines would spoil the values at their ends, such as the 110
    // and the 60. The 60 seconds give 1 minute, and no line names a tool, so that mark stays.
    QTest::newRow("crlf line ends")
        << QByteArray("; Left Toolhead Weight (grams): 3.5\r\nM109 S110\r\n; Duration: 60\r\n"
                      "M73 P0; Update Progress\r\n; Chunk 2\r\n")
        << makerBot
        << QStringList{"leftextrusion=Left nozzle extrudes  3.5  grams", "bedtemp=110", "printtime=about 1 Mimutes"}
        << QStringList{"Left nozzle extrudes  3.5  grams"} + makerBotTail(nul, "1 Mimutes");
    // A command counts only at the first character of its line, so the mark has to be dropped
    // before M109 can be seen.
    QTest::newRow("byte-order mark") << "\xEF\xBB\xBFM109 S110 T0\n" + closing << makerBot
                                     << QStringList{"bedtemp=110", "lasttool=0"} << makerBotTail();

    // One chunk line is enough to recognise the slicer; the stop at chunk 2 is not needed for it.
    QTest::newRow("ends after a chunk line") << QByteArray("; Chunk 0\nM73 P0; Update Progress\nM104 S220 T0\n")
                                             << makerBot << QStringList{"e0temp=220", "lasttool=0"}
                                             << makerBotTail();
    // The end of the file makes it foreign here, as no chunk line was met. What was read until
    // then stays in the record.
    QTest::newRow("ends without any chunk line") << QByteArray("M104 S220 T0\n") << foreign
                                                 << QStringList{"e0temp=220", "lasttool=0"} << foreignTail;
    const QStringList empty{"<strong>The file part.gcode is empty.</strong>"};
    QTest::newRow("empty file") << QByteArray() << ScanVerdict::Empty << QStringList{} << empty;
    QTest::newRow("blank lines only") << QByteArray("\n \r\n\t\n") << ScanVerdict::Empty << QStringList{} << empty;
    QTest::newRow("a byte-order mark alone") << QByteArray("\xEF\xBB\xBF") << ScanVerdict::Empty << QStringList{}
                                             << empty;
    const QStringList notText{"<strong>The file part.gcode is not a G-code text file.</strong>"};
    // The length is given because the text holds zero bytes, and a byte array made from the bare
    // literal would end at the first of them.
    QTest::newRow("a picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20)
                               << ScanVerdict::NotText << QStringList{} << notText;
    // Before the first chunk line a zero byte means the file is no text. The fields read up to
    // there are kept. The row after this one has the same bytes behind a chunk line, where they no
    // longer count.
    QTest::newRow("a zero byte after a head") << "M104 S220 T0\n" + QByteArray("G1 X1\0\n", 7) + closing
                                              << ScanVerdict::NotText << QStringList{"e0temp=220", "lasttool=0"}
                                              << notText;
    QTest::newRow("a zero byte in a chunk is the body's") << "; Chunk 0\n" + QByteArray("G1 X1\0\n", 7) + closing
                                                          << makerBot << QStringList{} << makerBotTail();
    // Control characters of plain text do not make a file binary. The tab after M104 keeps the
    // line from being a nozzle command, but its T0 is still marked.
    QTest::newRow("tabs and page breaks are text") << "\t; heat\f\v\nM104\tS220 T0\n" + closing << makerBot
                                                   << QStringList{"lasttool=0"} << makerBotTail();

    // A line beyond the limit is judged by its start; what follows it is read as usual.
    const QByteArray longRun(4 * scanLineLimit, 'x');
    // The T1 lies beyond the limit, so no tool is marked. The bed line after it shows that the
    // rest of the long line was skipped and not taken for a line of its own.
    QTest::newRow("a long line's end is not read") << "; " + longRun + " T1\nM109 S110\n" + closing << makerBot
                                                   << QStringList{"bedtemp=110"} << makerBotTail();
    QTest::newRow("a long line judged from its start")
        << "; Left Toolhead Weight (grams): 1.5 " + longRun + "\n" + closing << makerBot
        << QStringList{"leftextrusion=Left nozzle extrudes  1.5  grams"}
        << QStringList{"Left nozzle extrudes  1.5  grams"} + makerBotTail();
    // Together with its line end the line takes from scanLineLimit - 1 to scanLineLimit + 2 bytes,
    // so the end falls just inside the limit, on it and just past it. In each case the nozzle line
    // that follows has to be read whole, with neither its start lost nor a piece of the long line
    // before it.
    for (const int length : {scanLineLimit - 2, scanLineLimit - 1, scanLineLimit, scanLineLimit + 1}) {
        QTest::addRow("a line of %d bytes, then the next", length)
            << QByteArray(length, 'x') + "\nM104 S220 T1\n" + closing << makerBot
            << QStringList{"e1temp=220", "lasttool=1"} << makerBotTail();
    }
    QTest::newRow("a long line of zero bytes") << QByteArray(4 * scanLineLimit, '\0') << ScanVerdict::NotText
                                               << QStringList{} << notText;
    // Differs from the row before only in the byte: the digit 0 is text, so the file is read to
    // its end and is foreign for want of a chunk line.
    QTest::newRow("a long line without a line end") << QByteArray(4 * scanLineLimit, '0') << foreign
                                                    << QStringList{} << foreignTail;

    // Comes after the thickness and time paragraphs, since the file was recognised by its chunk
    // lines and only its start is missing.
    const QString noStart = "<strong>I can't find where the model starts in this file (no \"M73 P0; Update\" "
                            "line), so it can't be converted.</strong>";
    QTest::newRow("progress line without a semicolon is no model start")
        << QByteArray("; Chunk 0\nM73 P0\n; Chunk 2\n") << ScanVerdict::NoModelStart << QStringList{}
        << makerBotTail() + QStringList{noStart};
    QTest::newRow("ends without a model start") << QByteArray("; Duration: 120\n; Chunk 1\nG1 X0 Y0\n")
                                                << ScanVerdict::NoModelStart
                                                << QStringList{"printtime=about 2 Mimutes"}
                                                << makerBotTail(nul, "2 Mimutes") + QStringList{noStart};
}

// `expected` is never reset while the scanned record is, so the compared fields of a new Converter
// have to equal what reset() leaves. Both get the impossible tool, for the same reason.
void TestSourceScan::recognition()
{
    QFETCH(QByteArray, content);
    QFETCH(ScanVerdict, verdict);
    QFETCH(QStringList, changes);
    QFETCH(QStringList, report);

    Converter record;
    record.lasttool = noTool;
    const ScanReport result = scanContent(record, content);

    Converter expected;
    expected.lasttool = noTool;
    // A recognised file gets a print time even without a duration line. It is set before the row's
    // changes are put in, so that a row with its own duration can replace it; under the other
    // verdicts the field stays as it was or holds the file's bare number.
    if (verdict == ScanVerdict::MakerBot || verdict == ScanVerdict::NoModelStart)
        expected.printtime = "about 0 Mimutes";

    QCOMPARE(verdictName(result.verdict), verdictName(verdict));
    QCOMPARE(fieldsOf(record), withChanges(fieldsOf(expected), changes));
    QCOMPARE(result.paragraphs, QStringList{"You selected is  part.gcode"} + report);
}

// skiplines is the number of lines before the one where the model starts: "; Chunk 0" and "G1 X0"
// come before it in the first row, hence 2. Without a start it is the number of lines before the
// stop, as the last row shows.
void TestSourceScan::modelStart_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<ScanVerdict>("verdict");
    // The values carry a "u" because Qt Test takes only a value of exactly the column's type; a
    // plain 2 would be an int.
    QTest::addColumn<quint32>("skiplines");

    const ScanVerdict makerBot = ScanVerdict::MakerBot;
    QTest::newRow("update line") << QByteArray("; Chunk 0\nG1 X0\nM73 P0; Update Progress\n; Chunk 2\n")
                                 << makerBot << 2u;
    QTest::newRow("older line") << QByteArray("; Chunk 0\nM73 P0; \n; Chunk 2\n") << makerBot << 1u;
    QTest::newRow("older line without its blank") << QByteArray("; Chunk 0\nG1 X0\nM73 P0;\n; Chunk 2\n")
                                                  << makerBot << 2u;
    // The older line at 1 is only a candidate; the update line at 3 replaces it.
    QTest::newRow("update line after an older one decides")
        << QByteArray("; Chunk 0\nM73 P0; \nG1 X0\nM73 P0; Update Progress\n; Chunk 2\n") << makerBot << 3u;
    // The reverse order: once the update line has fixed the start at 0, an older line at 1 no
    // longer moves it.
    QTest::newRow("update line before an older one")
        << QByteArray("M73 P0; Update Progress\nM73 P0; \n; Chunk 2\n") << makerBot << 0u;
    QTest::newRow("update line after the stop is not seen")
        << QByteArray("; Chunk 0\nM73 P0; \n; Chunk 2\nM73 P0; Update Progress\n") << makerBot << 1u;
    QTest::newRow("older line in a file without a stop") << QByteArray("; Chunk 1\nG1 X0\nM73 P0; \nG1 X1\n")
                                                         << makerBot << 2u;
    QTest::newRow("later progress line is no start")
        << QByteArray("; Chunk 0\nM73 P1; \n; Chunk 2\n") << ScanVerdict::NoModelStart << 2u;
}

void TestSourceScan::modelStart()
{
    QFETCH(QByteArray, content);
    QFETCH(ScanVerdict, verdict);
    QFETCH(quint32, skiplines);

    Converter record;
    const ScanReport result = scanContent(record, content);

    QCOMPARE(verdictName(result.verdict), verdictName(verdict));
    QCOMPARE(record.skiplines, skiplines);
}

// Days and hours are left out when they are 0, minutes never are. 200000 seconds are 2 days
// (172800), 7 hours (25200) and 2000 seconds, which give 33 minutes; the last 20 seconds are
// dropped.
void TestSourceScan::printTime_data()
{
    QTest::addColumn<QByteArray>("durationLine");
    QTest::addColumn<QString>("time");

    QTest::newRow("0 s") << QByteArray("; Duration: 0 seconds\n") << "0 Mimutes";
    QTest::newRow("no duration line") << QByteArray() << "0 Mimutes";
    QTest::newRow("nan") << QByteArray("; Duration: nan seconds\n") << "0 Mimutes";
    QTest::newRow("3599 s") << QByteArray("; Duration: 3599 seconds\n") << "59 Mimutes";
    QTest::newRow("3600 s") << QByteArray("; Duration: 3600 seconds\n") << "1 Hour 0 Mimutes";
    QTest::newRow("7200 s") << QByteArray("; Duration: 7200 seconds\n") << "2 Hours 0 Mimutes";
    QTest::newRow("86400 s") << QByteArray("; Duration: 86400 seconds\n") << "1 Day 0 Mimutes";
    QTest::newRow("90061 s") << QByteArray("; Duration: 90061 seconds\n") << "1 Day 1 Hour 1 Mimutes";
    QTest::newRow("200000 s") << QByteArray("; Duration: 200000 seconds\n") << "2 Days 7 Hours 33 Mimutes";
    // Rounding 3599.9 would give 3600 and so "1 Hour 0 Mimutes".
    QTest::newRow("decimals are truncated") << QByteArray("; Duration: 3599.9 seconds\n") << "59 Mimutes";
    // The value is held at 2147483647, the largest signed 32-bit number: 24855 days leave 11647
    // seconds, which are 3 hours and 14 minutes.
    QTest::newRow("beyond 32 bits saturates") << QByteArray("; Duration: 1e20 seconds\n")
                                              << "24855 Days 3 Hours 14 Mimutes";
}

void TestSourceScan::printTime()
{
    QFETCH(QByteArray, durationLine);
    QFETCH(QString, time);

    Converter record;
    // `closing` supplies the chunk line that makes the file a recognised one; a foreign file would
    // keep the bare seconds.
    const ScanReport result = scanContent(record, durationLine + closing);

    QCOMPARE(record.printtime, "about " + time);
    QCOMPARE(result.paragraphs.last(), "Takes about " + time);
}

// With a plate depth of 153 the half is 76, and the lowest Y of -73.5 gives a minmodely of 2.5;
// the exact half of 76.5 would give 3. The fields stand in the order of allFieldsOf().
void TestSourceScan::realisticFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("ywidth");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("report");

    // The slicer's moves before the model's start reach down to Y-74 and must not count; the
    // purge wall after it (Y-73.5) and the skirt of chunk 0 do. The plate depth is odd, so its
    // half is truncated.
    QTest::newRow("two nozzles") << "analysis/twonozzle-box.gcode"
                                 << "153"
                                 << QStringList{"e0temp=230",
                                                "e1temp=225",
                                                "bedtemp=110",
                                                "leftextrusion=Left nozzle extrudes  3.5107  grams",
                                                "rightextrusion=Right nozzle extrudes  1.8421  grams",
                                                "thickness=0.2",
                                                "printtime=about 1 Hour 23 Mimutes",
                                                "lasttool=1",
                                                "leftweight=3.5107",
                                                "rightweight=1.8421",
                                                "skiplines=40",
                                                "minmodely=2.5"}
                                 << QStringList{"You selected is  twonozzle-box.gcode",
                                                "Right nozzle extrudes  1.8421  grams",
                                                "Left nozzle extrudes  3.5107  grams", "Thickness : 0.2",
                                                "Takes about 1 Hour 23 Mimutes"};
    // 75 - 30 gives the 45. The second nozzle is not used, so its temperature, sentence and weight
    // stay at what a reset leaves.
    QTest::newRow("one nozzle") << "analysis/onenozzle-plate.gcode"
                                << "150"
                                << QStringList{"e0temp=215",
                                               "e1temp=0",
                                               "bedtemp=60",
                                               "leftextrusion=Left nozzle extrudes  0.9312  grams",
                                               "rightextrusion=none",
                                               "thickness=0.2",
                                               "printtime=about 22 Mimutes",
                                               "lasttool=0",
                                               "leftweight=0.9312",
                                               "rightweight=",
                                               "skiplines=26",
                                               "minmodely=45"}
                                << QStringList{"You selected is  onenozzle-plate.gcode",
                                               "Left nozzle extrudes  0.9312  grams", "Thickness : 0.2",
                                               "Takes about 22 Mimutes"};
    // An older engine's export: no weights or duration, the nozzle line names its tool first, the
    // model starts at "M73 P0; ", and the temperature of chunk 3 lies beyond the stop.
    QTest::newRow("older engine") << "ui/older-ring.gcode"
                                  << "150"
                                  << QStringList{"e0temp=225",
                                                 "e1temp=0",
                                                 "bedtemp=0",
                                                 "leftextrusion=none",
                                                 "rightextrusion=none",
                                                 "thickness=0.2",
                                                 "printtime=about 0 Mimutes",
                                                 "lasttool=0",
                                                 "leftweight=",
                                                 "rightweight=",
                                                 "skiplines=15",
                                                 "minmodely=67.5"}
                                  << QStringList{"You selected is  older-ring.gcode", "Thickness : 0.2",
                                                 "Takes about 0 Mimutes"};
}

// The plate's depth has to be in the record before the scan, which works out minmodely from it.
void TestSourceScan::realisticFile()
{
    QFETCH(QString, file);
    QFETCH(QString, ywidth);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, report);

    Converter record;
    record.ywidth = ywidth;
    record.lasttool = noTool;
    const ScanReport result = scanPath(record, testenv::fixturePath(file));

    QCOMPARE(verdictName(result.verdict), verdictName(ScanVerdict::MakerBot));
    QCOMPARE(allFieldsOf(record), fields);
    QCOMPARE(result.paragraphs, report);
}

// The order of the two files matters: the first reaches down to Y-73.5 and the second only to
// Y-30. A lowest Y left over from the first scan would win over the second's, and its 225 for
// nozzle 1 would still stand in e1temp.
void TestSourceScan::secondScanFollowsItsOwnFile()
{
    Converter record;
    record.ywidth = "150";
    scanPath(record, testenv::fixturePath("analysis/twonozzle-box.gcode"));
    QCOMPARE(record.minmodely, 75.0f - 73.5f);
    QCOMPARE(record.lasttool, 1);

    scanPath(record, testenv::fixturePath("analysis/onenozzle-plate.gcode"));
    QCOMPARE(record.minmodely, 75.0f - 30.0f);
    QCOMPARE(record.lasttool, 0);
    QCOMPARE(record.skiplines, 26u);
    QCOMPARE(record.e1temp, QString("0"));
}

// minmodely is half the depth, 75, plus the lowest Y that counts: Y-9.5 gives 65.5. The Y-74
// before the start and the Y-50 in chunk 2 are lower than the rest, so either would show if it
// were counted.
void TestSourceScan::modelY_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<float>("minmodely"); // on a plate 150 mm deep

    // Chunk 0 holds the first layer after the start line; its lines before that line are the
    // slicer's own moves, and chunk 2 is never read.
    const QByteArray slicerMoves = "; Chunk 0\nG1 X-112 Y-74\nM73 P0; Update Progress\n";
    QTest::newRow("one layer") << slicerMoves + "G1 X0 Y-9.5\nG1 X0 Y9.5\nM73 P100\n" << 65.5f;
    QTest::newRow("a brim wider than the second layer")
        << slicerMoves + "G1 X0 Y-20\n; Chunk 1\nG1 X0 Y-10\n; Chunk 2\nG1 X0 Y-50\n" << 55.0f;
    QTest::newRow("first layer higher than the second")
        << slicerMoves + "G1 X0 Y-5\n; Chunk 1\nG1 X0 Y-10\n; Chunk 2\nG1 X0 Y-50\n" << 65.0f;
    QTest::newRow("older export: chunk 0 from its start on")
        << QByteArray("; Chunk 0\nG1 X0 Y-74\nM73 P0; \nG1 X0 Y-30\n; Chunk 1\nG1 X0 Y-10\n; Chunk 2\n")
        << 45.0f;
    QTest::newRow("older export: chunk 1 lower") << QByteArray("; Chunk 0\nM73 P0; \nG1 X0 Y-3\n"
                                                              "; Chunk 1\nG1 X0 Y-10\n; Chunk 2\n")
                                                 << 65.0f;
    // The update line moves the start, so the Y-30 seen after the older line has to be forgotten;
    // only the Y-10 of chunk 1 is left, and 75 - 10 is 65.
    QTest::newRow("an update line after an older one decides")
        << QByteArray("; Chunk 0\nM73 P0; \nG1 X0 Y-30\nM73 P0; Update\n; Chunk 1\nG1 X0 Y-10\n; Chunk 2\n")
        << 65.0f;
}

void TestSourceScan::modelY()
{
    QFETCH(QByteArray, content);
    QFETCH(float, minmodely);
    Converter record;
    record.ywidth = "150";
    scanContent(record, content);
    QCOMPARE(record.minmodely, minmodely);
    // modellowesty is the lowest Y itself, measured from the plate's middle, before the half depth
    // is added.
    QCOMPARE(record.modellowesty, minmodely - 75.0f);
}

// -1e40 fits a double but not a float, where it would turn into minus infinity. Neither it, the
// infinity nor the nan may become the lowest Y, which leaves -10.5 and so 64.5.
void TestSourceScan::infiniteYIsIgnored()
{
    Converter record;
    record.ywidth = "150";
    scanContent(record, "; Chunk 1\nG1 X0 Y-inf\nG1 X0 Y-1e40\nG1 X0 Ynan\nG1 X0 Y-10.5\n");
    QCOMPARE(record.minmodely, 64.5f);
}

void TestSourceScan::profileLoadKeepsModelY()
{
    // Opening Settings reloads the profile after Select; the priming must still follow the model.
    Converter record;
    record.ywidth = "150";
    scanPath(record, testenv::fixturePath("analysis/twonozzle-box.gcode"));
    record.loadProfile("missing.ini");
    QCOMPARE(record.minmodely, 75.0f - 73.5f);
    // A new depth has to shift the result without a new scan: the kept lowest Y of -73.5 is
    // applied to half of 400, giving 126.5.
    record.ywidth = "400";
    record.loadProfile("missing.ini");
    QCOMPARE(record.minmodely, 200.0f - 73.5f);

    // This model lies wholly behind the middle. Its Y12 does not raise the result to 212: the
    // lowest Y is taken as 0 at most, so half the depth remains.
    scanContent(record, "; Chunk 1\nG1 X0 Y12\n");
    record.loadProfile("missing.ini");
    QCOMPARE(record.minmodely, 200.0f);
}

// An unreadable file is reported in a single paragraph, without the "You selected is" line. The
// file's name is escaped, as the paragraph is markup; with no path there is no name to give and
// the sentence is another one.
void TestSourceScan::unreadable_data()
{
    QTest::addColumn<QString>("name"); // in the test folder unless absolute; empty for no path at all
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("paragraph");

    QTest::newRow("missing file") << "gone.gcode" << false << "<strong>I can't read the file gone.gcode.</strong>";
    QTest::newRow("a folder") << "folder.gcode" << true << "<strong>I can't read the file folder.gcode.</strong>";
    QTest::newRow("markup in the name") << "a<b>&c.gcode" << false
                                        << "<strong>I can't read the file a&lt;b&gt;&amp;c.gcode.</strong>";
#ifdef Q_OS_UNIX
    // Not a plain file: a device could stream without end.
    QTest::newRow("a device") << "/dev/null" << false << "<strong>I can't read the file null.</strong>";
#endif
    QTest::newRow("no path") << "" << false << "<strong>I can't find the chosen file.</strong>";
}

void TestSourceScan::unreadable()
{
    QFETCH(QString, name);
    QFETCH(bool, folder);
    QFETCH(QString, paragraph);

    // Joining an empty name would give the test folder itself, a different case. An absolute name
    // such as /dev/null is returned by filePath() as it is.
    const QString path = name.isEmpty() ? QString() : QDir(dir.path()).filePath(name);
    if (folder)
        QVERIFY(QDir(dir.path()).mkpath(name));

    // Does the steps of scanPath() by hand, because the fields have to be noted between the reset
    // and the scan. The depth, minmodely and tool are given values of their own first, so that a
    // scan which cleared or recomputed them could be noticed.
    Converter record;
    record.ywidth = "150";
    record.minmodely = 12.5f;
    record.lasttool = 1;
    record.reset();
    record.inputfile = path;
    const QStringList before = allFieldsOf(record);
    const ScanReport result = scanSourceFile(record);

    QCOMPARE(verdictName(result.verdict), verdictName(ScanVerdict::Unreadable));
    QCOMPARE(result.paragraphs, QStringList{paragraph});
    QCOMPARE(allFieldsOf(record), before);
    QCOMPARE(record.inputfile, path);
}

// A class with Q_OBJECT in a .cpp file needs its generated meta-object code included at the end,
// or the program does not link.
ZV_TEST_MAIN(TestSourceScan)
#include "tst_sourcescan.moc"
