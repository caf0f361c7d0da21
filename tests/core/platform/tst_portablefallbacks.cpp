/*
 * Holds the portable bit counts and the portable rounded shift to known values and to a second
 * computation. The table for roundedShift() is checked twice, first against wideRoundedShift() and
 * then against the portable code, so a wrong row shows up as such. The sweep has no table and
 * takes wideRoundedShift() as its only reference, which needs a compiler with unsigned __int128.
 */
#include "core/numbers/bitscan.h"
#include "core/numbers/wideproduct.h"
#include "testenvironment.h"

#include <random>

// The plain C++ stand-ins that other compilers get, held to what the bits mean and to this
// compiler's 128-bit products; the whole suite built with ZV_PORTABLE_FALLBACKS checks that
// they give the same output.
class TestPortableFallbacks : public QObject
{
    Q_OBJECT

private slots:
    void bitCounts_data();
    void bitCounts();
    void roundedShift_data();
    void roundedShift();
    void roundedShiftOnSweep();
};

namespace {

using bitscan::portable::leadingZeros;
using bitscan::portable::trailingZeros;

// a * b / 2^shift rounded, ties up, with a product the compiler holds whole.
std::uint64_t wideRoundedShift(std::uint64_t a, std::uint64_t b, int shift)
{
    // Widening one factor before multiplying is what keeps all 128 bits; a product of two 64-bit
    // values would drop the high half.
    const unsigned __int128 product = (unsigned __int128)a * b;
    // Half of the divisor 2^shift, so shift must be at least 1. For 3 * 1 and shift 1, (3 + 1) >>
    // 1 gives 2: the tie 1.5 goes up.
    const unsigned __int128 half = (unsigned __int128)1 << (shift - 1);
    return std::uint64_t((product + half) >> shift);
}

} // namespace

void TestPortableFallbacks::bitCounts_data()
{
    QTest::addColumn<quint64>("n");
    QTest::addColumn<int>("trailing");
    QTest::addColumn<int>("leading");

    for (int bit = 0; bit < 64; ++bit) {
        // For bit 3 the rows are 8 (3 trailing, 60 leading), 15 (0 and 60) and all bits from 3 up
        // (3 and 0). No row asks about zero.
        const quint64 one = quint64(1) << bit;
        QTest::addRow("bit %d alone", bit) << one << bit << 63 - bit;
        QTest::addRow("bit %d and every bit below", bit) << (one | (one - 1)) << 0 << 63 - bit;
        QTest::addRow("bit %d and every bit above", bit) << ~(one - 1) << bit << 0;
    }
}

void TestPortableFallbacks::bitCounts()
{
    QFETCH(quint64, n);
    QFETCH(int, trailing);
    QFETCH(int, leading);

    QCOMPARE(trailingZeros(n), trailing);
    QCOMPARE(leadingZeros(n), leading);
}

void TestPortableFallbacks::roundedShift_data()
{
    QTest::addColumn<quint64>("a");
    QTest::addColumn<quint64>("b");
    QTest::addColumn<int>("shift");
    QTest::addColumn<quint64>("expected");

    QTest::newRow("shift by one, tie up") << quint64(3) << quint64(1) << 1 << quint64(2);
    QTest::newRow("just below a half") << quint64(0x7fffffff) << quint64(1) << 32 << quint64(0);
    QTest::newRow("a half exactly") << quint64(0x80000000) << quint64(1) << 32 << quint64(1);
    // The product's high half is 0xfffffffe and its low half is above 2^63, so rounding has to add
    // one to the high half.
    QTest::newRow("the low half carries into the high one") << quint64(0xffffffffffffffff) << quint64(0xffffffff)
                                                            << 64 << quint64(0xffffffff);
    QTest::newRow("shift by 63") << quint64(1) << quint64(1) << 63 << quint64(0);
    QTest::newRow("shift by 64") << quint64(1) << quint64(1) << 64 << quint64(0);
    // 2^63 * 6 is 3 * 2^64; divided by 2^65 that is 1.5, a tie that goes up to 2.
    QTest::newRow("shift by 65, from the high half alone") << quint64(0x8000000000000000) << quint64(6) << 65
                                                           << quint64(2);
    QTest::newRow("shift by 100") << quint64(0x001fffffffffffff) << quint64(1000000000) << 100 << quint64(0);
}

void TestPortableFallbacks::roundedShift()
{
    QFETCH(quint64, a);
    QFETCH(quint64, b);
    QFETCH(int, shift);
    QFETCH(quint64, expected);

    QCOMPARE(quint64(wideRoundedShift(a, b, shift)), expected); // the row states the product's value
    QCOMPARE(quint64(wideproduct::portable::roundedShift(a, b, shift)), expected);
}

// Products of every size at every shift the number writer uses.
void TestPortableFallbacks::roundedShiftOnSweep()
{
    // A fixed seed repeats the same products in each run.
    std::mt19937_64 random(2033);
    for (int i = 0; i < 200000; ++i) {
        // Shifting right by 0 to 63 bits varies the length of the factors; unshifted ones would
        // nearly all be close to 64 bits.
        const std::uint64_t a = random() >> (random() % 64);
        const std::uint64_t b = random() >> (random() % 64);
        const int shift = 1 + int(random() % 100);
        // The first condition also guards the shift itself, since shifting a 128-bit value by 128
        // or more is undefined. From shift 66 up the result has at most 62 bits anyway.
        if (shift + 62 < 128 && ((unsigned __int128)a * b) >> (shift + 62) != 0)
            continue; // the result would not fit 64 bits
        const std::uint64_t expected = wideRoundedShift(a, b, shift);
        if (wideproduct::portable::roundedShift(a, b, shift) != expected)
            QFAIL(qPrintable(QString::asprintf("%llx * %llx >> %d", (unsigned long long)a, (unsigned long long)b, shift)));
    }
}

ZV_TEST_MAIN(TestPortableFallbacks)
#include "tst_portablefallbacks.moc"
