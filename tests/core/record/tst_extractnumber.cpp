/*
 * Checks how a number is found in text, through Converter::extractNumber() on a whole QString and
 * through numberRun() on a pair of pointers. Both yield a stretch of characters, not a parsed
 * value.
 */
#include "core/record/converter.h"
#include "core/numbers/numberrun.h"
#include "testenvironment.h"

class TestExtractNumber : public QObject
{
    Q_OBJECT

private slots:
    void extractNumber_data();
    void extractNumber();
    void numberRunKeepsToItsRange();
};

void TestExtractNumber::extractNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("A word") << QString("A0.02406") << QString("0.02406");
    QTest::newRow("negative B word") << QString("B-1.5") << QString("-1.5");
    QTest::newRow("thickness comment") << QString("; Thickness 0.20 mm") << QString("0.20");
    // Minus signs and points count wherever they stand, so the run need not be a valid number.
    QTest::newRow("run ends at the first other character") << QString("1-2.3.4x5") << QString("1-2.3.4");
    QTest::newRow("no number") << QString("abc") << QString();
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("zero byte ends the run") << QString::fromLatin1("A1\0" "2", 4) << QString("1");
    // A zero byte ends the search even before a number was found. The literal is split because
    // "\012" would be one octal escape, a line feed; the length 4 keeps the zero byte in the text.
    QTest::newRow("zero byte ends the text") << QString::fromLatin1("A\0" "12", 4) << QString();
    QTest::newRow("character outside Latin-1 is skipped") << QString::fromUtf8("\u20ac5") << QString("5");
    QTest::newRow("character outside Latin-1 ends the run") << QString::fromUtf8("1\u20ac2") << QString("1");
    QTest::newRow("Latin-1 fraction sign is no digit") << QString::fromUtf8("\u00bd7") << QString("7");
}

void TestExtractNumber::extractNumber()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    QCOMPARE(Converter::extractNumber(text), expected);
}

// The hot loop hands in a view into a larger buffer: nothing past its end may be read.
void TestExtractNumber::numberRunKeepsToItsRange()
{
    const char line[] = "G1 A12.5 B3";
    const char *valueStart = line + 4;
    // The range covers just "12" of "12.5"; reading one character too far would take in the point.
    const std::pair<const char *, const char *> run = numberRun(valueStart, valueStart + 2);
    // Cast to void pointers because QCOMPARE compares the text of two char pointers, not their
    // addresses.
    QCOMPARE(static_cast<const void *>(run.first), static_cast<const void *>(valueStart));
    QCOMPARE(QByteArray(run.first, int(run.second - run.first)), QByteArray("12"));

    // The range is " A", with a digit right behind it. Finding nothing is told by two equal
    // pointers.
    const std::pair<const char *, const char *> none = numberRun(line + 2, line + 4);
    QCOMPARE(static_cast<const void *>(none.first), static_cast<const void *>(none.second));
}

ZV_TEST_MAIN(TestExtractNumber)
#include "tst_extractnumber.moc"
