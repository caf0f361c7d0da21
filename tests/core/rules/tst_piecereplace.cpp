/*
 * Feeds a text to PieceReplace in three pieces, for every pair of cut places, and compares the
 * collected output with a plain replace of the whole. One object serves all cuts: reset loads the
 * pattern and starts afresh, take is called for each piece in order, and finish ends the text.
 */
#include "core/rules/piecereplace.h"
#include "testenvironment.h"

#include <QByteArray>

#include <string>

class TestPieceReplace : public QObject
{
    Q_OBJECT

private slots:
    void everySplit_data();
    void everySplit();
};

// The text cut at two places at a time, every pair, and fed in those pieces: the result is
// QByteArray::replace of the whole text, whatever the cuts.
void TestPieceReplace::everySplit_data()
{
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<QByteArray>("replacement");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("tool line") << QByteArray("M135 ") << QByteArray("\n") << QByteArray("M135 T1 M135 T0 M135");
    QTest::newRow("copies side by side") << QByteArray("X1") << QByteArray("X201.000") << QByteArray("X1X1 X1X1X");
    QTest::newRow("no copy, starts of it") << QByteArray("A1.5") << QByteArray("E1") << QByteArray("A1 A1. A A1.4 A");
    // In aaab the third a breaks the copy, but the last two still begin one, so the result is a-
    // and not aaab.
    QTest::newRow("a start that fails where another begins")
        << QByteArray("aab") << QByteArray("-") << QByteArray("aaab aaaab aab");
    QTest::newRow("overlapping copies taken left to right")
        << QByteArray("abab") << QByteArray("<>") << QByteArray("abababab ababab");
    // After abab the next a fails against c, yet aba is still a start: abababc becomes ab!.
    QTest::newRow("a longer start held when the copy fails")
        << QByteArray("ababc") << QByteArray("!") << QByteArray("abababc ababab ababc");
    // The replacement holds the pattern, so written output must not be searched again.
    QTest::newRow("one byte") << QByteArray("X") << QByteArray("XY") << QByteArray("XXaX");
    QTest::newRow("text ends inside a copy") << QByteArray("Y2.5") << QByteArray("Y0") << QByteArray("Y2.5 Y2.");
    // Taking out both copies leaves ab, which has to stay.
    QTest::newRow("empty replacement") << QByteArray("ab") << QByteArray() << QByteArray("aabbab");
}

void TestPieceReplace::everySplit()
{
    QFETCH(QByteArray, pattern);
    QFETCH(QByteArray, replacement);
    QFETCH(QByteArray, text);

    const QByteArray expected = QByteArray(text).replace(pattern, replacement);
    PieceReplace replace;
    for (int first = 0; first <= text.size(); ++first) {
        // The ranges include both ends and equal cuts, so empty pieces are fed too.
        for (int second = first; second <= text.size(); ++second) {
            replace.reset(pattern.toStdString(), replacement.toStdString());
            std::string out;
            const auto collect = [&out](std::string_view piece) { out.append(piece); };
            replace.take(std::string_view(text.constData(), size_t(first)), collect);
            replace.take(std::string_view(text.constData() + first, size_t(second - first)), collect);
            replace.take(std::string_view(text.constData() + second, size_t(text.size() - second)), collect);
            // Bytes held as a possible start, such as the last Y2. above, come out here at the
            // latest.
            replace.finish(collect);
            if (QByteArray::fromStdString(out) != expected)
                qWarning("cut at %d and %d", first, second);
            QCOMPARE(QByteArray::fromStdString(out), expected);
        }
    }
}

ZV_TEST_MAIN(TestPieceReplace)
#include "tst_piecereplace.moc"
