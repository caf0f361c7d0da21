#include "core/numbers/numberrun.h"
#include "core/numbers/numbertext.h"
#include "core/platform/filetext.h"
#include "testenvironment.h"

#include <QTextCodec>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>

namespace {

quint32 bitsOf(float f)
{
    quint32 bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

QByteArray qtFixed(double v, int decimals)
{
    return QString::number(v, 'f', decimals).toLatin1();
}

// A number text of a source line, as the text rules read it: in the files' 8-bit encoding.
float qtFloat(const QByteArray &text)
{
    return filetext::decoded(text.constData(), text.size()).toFloat();
}

QByteArray fixed(double v, int decimals)
{
    QByteArray out;
    appendFixed(out, v, decimals);
    return out;
}

float parse(const QByteArray &text)
{
    return parseFloat(text.constData(), text.constData() + text.size());
}

} // namespace

class TestNumberText : public QObject
{
    Q_OBJECT

private slots:
    void appendFixed_data();
    void appendFixed();
    void appendFixedMatchesQtAtDigitBoundaries_data();
    void appendFixedMatchesQtAtDigitBoundaries();
    void appendFixedMatchesQtOnSweep();
    void parseFloat_data();
    void parseFloat();
    void parseFloatReadsTheLocaleEncoding_data();
    void parseFloatReadsTheLocaleEncoding();
    void parseFloatMatchesQtOnSweep();
};

void TestNumberText::appendFixed_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QByteArray>("expected");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    QTest::newRow("tie rounds away from zero, 3 decimals") << 0.0625 << 3 << QByteArray("0.063");
    QTest::newRow("negative tie, 3 decimals") << -0.0625 << 3 << QByteArray("-0.063");
    QTest::newRow("tie with even neighbour below") << 0.1875 << 3 << QByteArray("0.188");
    QTest::newRow("tie rounds away from zero, 5 decimals") << 0.015625 << 5 << QByteArray("0.01563");
    QTest::newRow("negative tie, 5 decimals") << -0.015625 << 5 << QByteArray("-0.01563");
    QTest::newRow("tie at whole numbers") << 2.5 << 0 << QByteArray("3");
    QTest::newRow("near tie just below") << 9.9995 << 3 << QByteArray("9.999");
    QTest::newRow("near tie just above") << 2.0005 << 3 << QByteArray("2.001");
    QTest::newRow("rounding carries into the whole part") << 9.9996 << 3 << QByteArray("10.000");
    QTest::newRow("negative zero has no sign") << -0.0 << 3 << QByteArray("0.000");
    QTest::newRow("tiny negative keeps its sign") << -0.0001 << 3 << QByteArray("-0.000");
    QTest::newRow("tiny negative, no decimals") << -0.0001 << 0 << QByteArray("-0");
    QTest::newRow("negative subnormal") << -4.9e-324 << 5 << QByteArray("-0.00000");
    QTest::newRow("leading zeros of the fraction") << 0.00005 << 5 << QByteArray("0.00005");
    QTest::newRow("nine decimals") << 0.123456789 << 9 << QByteArray("0.123456789");
    QTest::newRow("last value below the fast limit") << 8589934591.75 << 0 << QByteArray("8589934592");
    QTest::newRow("first value above the fast limit") << 8589934592.5 << 0 << QByteArray("8589934593");
    QTest::newRow("1e30 in full") << 1e30 << 3 << QByteArray("1000000000000000019884624838656.000");
    QTest::newRow("nan") << nan << 3 << QByteArray("nan");
    QTest::newRow("inf") << inf << 5 << QByteArray("inf");
    QTest::newRow("-inf") << -inf << 3 << QByteArray("-inf");
    QTest::newRow("plate X of the move example") << double(200 + -9.366f) << 3 << QByteArray("190.634");
    QTest::newRow("E of the move example") << double(0.02406f) - 0.0 << 5 << QByteArray("0.02406");
    QTest::newRow("E of a float difference") << double(1.5f) - double(0.5f) << 5 << QByteArray("1.00000");
    QTest::newRow("extrusion total 1.2") << double(1.2f) << 5 << QByteArray("1.20000");
}

void TestNumberText::appendFixed()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QByteArray, expected);

    QCOMPARE(qtFixed(value, decimals), expected); // the row states what Qt writes
    QByteArray out("G1 X");
    ::appendFixed(out, value, decimals);
    QCOMPARE(out, "G1 X" + expected);
}

// The writers change their way at scaled values of 10^8 (one eight-digit text or more) and 10^9
// and 10^10 (the digits before the last eight): at every number of decimals, values whose scaled
// magnitude lands just below, on and just above each, exact ties rounding across them, and the
// last digit changing there.
void TestNumberText::appendFixedMatchesQtAtDigitBoundaries_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");

    for (int decimals = 0; decimals <= 9; ++decimals) {
        const double unit = std::pow(10.0, decimals);
        for (const double boundary : {1e8, 1e9, 1e10}) {
            if (boundary / unit >= 8589934592.0)
                continue; // beyond the short writer, where Qt writes the text itself
            for (const double step : {-1.0, -0.5, 0.0, 0.5, 1.0}) {
                const double scaled = boundary + step;
                for (const double sign : {1.0, -1.0}) {
                    QTest::addRow("%.1f / 10^%d, sign %+.0f", scaled, decimals, sign) << sign * scaled / unit << decimals;
                    QTest::addRow("%.1f / 10^%d, sign %+.0f, as a product", scaled, decimals, sign)
                        << sign * scaled * std::pow(10.0, -decimals) << decimals;
                }
            }
        }
    }
    // Binary fractions that are exact ties on either side of 10^8 scaled.
    QTest::newRow("tie below 10^8, 3 decimals") << 99999.9375 << 3;
    QTest::newRow("tie above 10^8, 3 decimals") << 100000.0625 << 3;
    QTest::newRow("tie below 10^8, 5 decimals") << 999.984375 << 5;
    QTest::newRow("tie above 10^8, 5 decimals") << 1000.015625 << 5;
}

void TestNumberText::appendFixedMatchesQtAtDigitBoundaries()
{
    QFETCH(double, value);
    QFETCH(int, decimals);

    QCOMPARE(fixed(value, decimals), qtFixed(value, decimals));
}

// Magnitudes and shapes the conversion meets: float coordinates, differences of floats formed
// in double, binary fractions that are exact ties, and plain doubles at every precision.
void TestNumberText::appendFixedMatchesQtOnSweep()
{
    std::mt19937_64 random(20240611);
    std::uniform_real_distribution<float> coordinate(-400.0f, 400.0f);
    std::uniform_real_distribution<float> extrusion(0.0f, 20000.0f);
    std::uniform_int_distribution<int> sixteenths(-160000, 160000);
    std::uniform_int_distribution<int> exponent(-40, 40);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> anyDecimals(0, 9);

    int checked = 0;
    auto check = [&](double v, int decimals) {
        ++checked;
        const QByteArray expected = qtFixed(v, decimals);
        const QByteArray actual = fixed(v, decimals);
        if (actual != expected) {
            QTest::qFail(qPrintable(QString::asprintf("%.17g with %d decimals: got %s, Qt %s", v, decimals,
                                                      actual.constData(), expected.constData())),
                         __FILE__, __LINE__);
            return false;
        }
        return true;
    };

    for (int i = 0; i < 60000; ++i) {
        const float x = coordinate(random);
        if (!check(double(x), 3) || !check(double(100 + x), 3))
            return;
        const float a = extrusion(random);
        const float b = extrusion(random);
        if (!check(double(a) - double(b), 5) || !check(double(a), 5))
            return;
        const int k = sixteenths(random);
        if (!check(k / 16.0, 3) || !check(k / 64.0, 5) || !check(k / 1024.0, 3))
            return;
        const double plain = unit(random) * std::ldexp(1.0, exponent(random));
        if (!check(plain, anyDecimals(random)))
            return;
    }
    QVERIFY(checked > 300000);
}

void TestNumberText::parseFloat_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<float>("expected");

    const float inf = std::numeric_limits<float>::infinity();
    // Plain decimals that plain narrowing would turn into the largest float and into -0.
    const QByteArray justAboveLargest = "34028235" + QByteArray(31, '0');
    const QByteArray tinyNegative = "-0." + QByteArray(45, '0') + "1";

    QTest::newRow("A value of the move example") << QByteArray("0.02406") << 0.02406f;
    QTest::newRow("negative") << QByteArray("-1.5") << -1.5f;
    QTest::newRow("trailing point") << QByteArray("1.") << 1.0f;
    QTest::newRow("leading point") << QByteArray(".5") << 0.5f;
    QTest::newRow("negative leading point") << QByteArray("-.5") << -0.5f;
    QTest::newRow("negative zero") << QByteArray("-0") << -0.0f;
    QTest::newRow("rounded to double first, then to float")
        << QByteArray("1.0000000596046447753906251") << 1.0f;
    QTest::newRow("empty") << QByteArray() << 0.0f;
    QTest::newRow("minus alone") << QByteArray("-") << 0.0f;
    QTest::newRow("point alone") << QByteArray(".") << 0.0f;
    QTest::newRow("malformed run") << QByteArray("1-2.3.4") << 0.0f;
    QTest::newRow("trailing letter") << QByteArray("1.5x") << 0.0f;
    QTest::newRow("zero byte inside") << QByteArray("1.5\0", 4) << 0.0f;
    QTest::newRow("surrounding white space") << QByteArray(" \t1.5\n") << 1.5f;
    QTest::newRow("plus sign") << QByteArray("+1.5") << 1.5f;
    QTest::newRow("exponent") << QByteArray("1.5e3") << 1500.0f;
    QTest::newRow("decimal comma") << QByteArray("1,5") << 0.0f;
    QTest::newRow("inf") << QByteArray("inf") << inf;
    QTest::newRow("-inf") << QByteArray("-inf") << -inf;
    QTest::newRow("nan") << QByteArray("nan") << std::numeric_limits<float>::quiet_NaN();
    QTest::newRow("signed nan is no number") << QByteArray("-nan") << 0.0f;
    QTest::newRow("above float range") << QByteArray("1e39") << inf;
    QTest::newRow("double just above the largest float") << QByteArray("3.4028235e38") << inf;
    QTest::newRow("negative above float range") << QByteArray("-1e39") << -inf;
    QTest::newRow("plain decimal just above the largest float") << justAboveLargest << inf;
    QTest::newRow("below float range") << QByteArray("1e-50") << 0.0f;
    QTest::newRow("negative below float range is plus zero") << QByteArray("-1e-50") << 0.0f;
    QTest::newRow("plain decimal below float range is plus zero") << tinyNegative << 0.0f;
}

void TestNumberText::parseFloat()
{
    QFETCH(QByteArray, text);
    QFETCH(float, expected);

    QCOMPARE(bitsOf(qtFloat(text)), bitsOf(expected)); // the row states what Qt reads
    QCOMPARE(bitsOf(parse(text)), bitsOf(expected));
}

// White space that Qt trims depends on how the bytes decode.
void TestNumberText::parseFloatReadsTheLocaleEncoding_data()
{
    QTest::addColumn<QByteArray>("codec");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<float>("expected");

    QTest::newRow("UTF-8 no-break space") << QByteArray("UTF-8") << QByteArray("\xc2\xa0" "2") << 2.0f;
    QTest::newRow("UTF-8 em space") << QByteArray("UTF-8") << QByteArray("4\xe2\x80\x83") << 4.0f;
    QTest::newRow("Latin-1 no-break space byte in UTF-8") << QByteArray("UTF-8") << QByteArray("\xa0" "2") << 0.0f;
    QTest::newRow("Latin-1 no-break space") << QByteArray("ISO-8859-1") << QByteArray("\xa0" "2") << 2.0f;
    QTest::newRow("UTF-8 no-break space in Latin-1") << QByteArray("ISO-8859-1") << QByteArray("\xc2\xa0" "2") << 0.0f;
}

void TestNumberText::parseFloatReadsTheLocaleEncoding()
{
    QFETCH(QByteArray, codec);
    QFETCH(QByteArray, text);
    QFETCH(float, expected);
#ifdef Q_OS_WIN
    if (codec != "UTF-8")
        QSKIP("Windows reads the files' text in UTF-8, whatever its code page");
#endif

    QTextCodec *const before = QTextCodec::codecForLocale();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName(codec));
    const float qt = qtFloat(text);
    const float parsed = parse(text);
    QTextCodec::setCodecForLocale(before);
    QCOMPARE(bitsOf(qt), bitsOf(expected)); // the row states what Qt reads
    QCOMPARE(bitsOf(parsed), bitsOf(expected));
}

// Texts as the slicer writes them, their float re-prints, and runs that are not well formed,
// alone and as the start of a line.
void TestNumberText::parseFloatMatchesQtOnSweep()
{
    std::mt19937_64 random(20240612);
    std::uniform_real_distribution<double> magnitude(-7.0, 7.0);
    std::uniform_int_distribution<int> decimals(0, 12);
    std::uniform_int_distribution<int> length(1, 30);
    std::uniform_int_distribution<int> pick(0, 14);
    const char alphabet[] = "0123456789-.e+ ";

    // What may follow a number in a line: the run read in place must stop where it ends.
    const QByteArray rests[] = {"", " Y-4.154 Z0.270 F1200 A0.05522; Inset ", ";", "x2", "\t", "\n"};

    int checked = 0;
    auto fail = [](const QByteArray &text, float actual, float expected) {
        QTest::qFail(qPrintable(QString::asprintf("'%s': got %.9g, Qt %.9g", text.constData(), double(actual),
                                                  double(expected))),
                     __FILE__, __LINE__);
        return false;
    };
    auto same = [](float a, float b) { return bitsOf(a) == bitsOf(b) || (std::isnan(a) && std::isnan(b)); };
    auto check = [&](const QByteArray &text) {
        ++checked;
        const float expected = qtFloat(text);
        const float actual = parse(text);
        if (!same(actual, expected))
            return fail(text, actual, expected);

        const QByteArray line = text + rests[checked % std::size(rests)];
        int runLength = 0;
        while (runLength < line.size() && isNumberByte(line[runLength]))
            ++runLength;
        const float runExpected = qtFloat(line.left(runLength));
        float inLine;
        const char *runEnd = readNumberRun(line.constData(), line.constData() + line.size(), inLine);
        if (runEnd != line.constData() + runLength || !same(inLine, runExpected))
            return fail(line, inLine, runExpected);
        // A line as a split block hands it out: a line feed and more bytes after its end.
        const QByteArray padded = line + '\n' + QByteArray(16, 'x');
        runEnd = readPaddedNumberRun(padded.constData(), padded.constData() + line.size(), inLine);
        if (runEnd != padded.constData() + runLength || !same(inLine, runExpected))
            return fail(line, inLine, runExpected);
        return true;
    };

    for (int i = 0; i < 60000; ++i) {
        const double value = std::copysign(std::pow(10.0, magnitude(random)), magnitude(random));
        if (!check(QByteArray::number(value, 'f', decimals(random))))
            return;
        if (!check(QByteArray::number(double(float(value)), 'g', 9)))
            return;
        if (!check(QByteArray::number(value, 'g', 17)))
            return;
        QByteArray junk;
        for (int n = length(random); n > 0; --n)
            junk += alphabet[pick(random)];
        if (!check(junk))
            return;
        QByteArray digits;
        for (int n = length(random); n > 0; --n)
            digits += alphabet[pick(random) % 10];
        digits.insert(int(random() % (digits.size() + 1)), '.');
        if (random() % 2)
            digits.prepend('-');
        if (!check(digits))
            return;
    }
    QVERIFY(checked >= 300000);
}

ZV_TEST_MAIN(TestNumberText)
#include "tst_numbertext.moc"
