/*
 * Tables of accepted and refused inputs for two plain functions: isSafeProfileName(), which judges
 * a profile's file name, and isWholePlateWidth(), which judges a plate width given as text.
 * Neither test touches the disk or keeps state between rows. The names are held to Windows rules
 * on other platforms too; only the length limit differs by platform.
 */
#include "testenvironment.h"

#include "profiles/profilerules.h"

class TestProfileRules : public QObject
{
    Q_OBJECT

private slots:
    void safeProfileName_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("safe");
        QTest::newRow("plain") << "Bench.ini" << true;
        QTest::newRow("default profile") << "Zorpek_3D_Printer.ini" << true;
        // Nothing before the suffix is still accepted; it is the wholly empty name that is
        // refused.
        QTest::newRow("empty bare name") << ".ini" << true;
        QTest::newRow("dots and blanks inside") << "My a.b Printer.ini" << true;
        QTest::newRow("two dots inside a name") << "a..b.ini" << true;
        QTest::newRow("non-ASCII letters") << QStringLiteral("Drucker \u00fc\u00df.ini") << true;
        // Device names match as a whole word before the dot, so a name that merely begins with CON
        // passes.
        QTest::newRow("device word inside a name") << "CONSOLE.ini" << true;
        // 251 letters and the four characters of ".ini" make 255, the longest accepted; the row
        // with 252 letters is one over.
        QTest::newRow("255 characters") << QString(251, 'a') + ".ini" << true;

        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("parent folder") << "../Bench.ini" << false;
        QTest::newRow("parent folder, backslash") << "..\\Bench.ini" << false;
        QTest::newRow("subfolder") << "sub/Bench.ini" << false;
        QTest::newRow("absolute") << "/etc/Bench.ini" << false;
        QTest::newRow("windows absolute") << "\\Windows\\Bench.ini" << false;
        QTest::newRow("drive letter") << "C:Bench.ini" << false;
        QTest::newRow("drive path") << "C:\\Bench.ini" << false;
        QTest::newRow("less than") << "a<b.ini" << false;
        QTest::newRow("greater than") << "a>b.ini" << false;
        QTest::newRow("colon") << "a:b.ini" << false;
        QTest::newRow("double quote") << "a\"b.ini" << false;
        QTest::newRow("bar") << "a|b.ini" << false;
        QTest::newRow("question mark") << "a?b.ini" << false;
        QTest::newRow("star") << "*.ini" << false;
        QTest::newRow("tab") << "a\tb.ini" << false;
        // The cache file keeps the profile name on a line of its own, so a line feed in the name
        // would add a second "Default: " line to it.
        QTest::newRow("line feed") << "a\nDefault: b.ini" << false;
        // Joined from pieces because a string literal converted to QString would end at the NUL
        // character.
        QTest::newRow("NUL") << QString("a") + QChar(0) + "b.ini" << false;
        // Windows drops dots and blanks at the end of a file name, so this name and the next would
        // open Bench.ini instead.
        QTest::newRow("trailing dot") << "Bench.ini." << false;
        QTest::newRow("trailing blank") << "Bench.ini " << false;
        QTest::newRow("device CON") << "CON.ini" << false;
        QTest::newRow("device nul, lower case") << "nul.ini" << false;
        QTest::newRow("device com1") << "com1.ini" << false;
        QTest::newRow("device LPT9, two suffixes") << "LPT9.a.ini" << false;
        // The blank before the dot does not hide the device name.
        QTest::newRow("device with blank") << "AUX .ini" << false;
        QTest::newRow("256 characters") << QString(252, 'a') + ".ini" << false;
#ifdef Q_OS_WIN
        // Windows counts a name in UTF-16 units, of which it takes 255.
        QTest::newRow("more than 255 bytes") << QString(130, QChar(0x00e9)) + ".ini" << true;
#else
        // Each of these letters takes two bytes in UTF-8: 130 * 2 + 4 = 264 bytes, although the
        // name has just 134 characters.
        QTest::newRow("more than 255 bytes") << QString(130, QChar(0x00e9)) + ".ini" << false;
#endif
    }

    void safeProfileName()
    {
        QFETCH(QString, fileName);
        QFETCH(bool, safe);
        QCOMPARE(isSafeProfileName(fileName), safe);
    }

    void wholePlateWidth_data()
    {
        QTest::addColumn<QString>("width");
        QTest::addColumn<bool>("whole");
        QTest::newRow("typical") << "400" << true;
        QTest::newRow("one") << "1" << true;
        // Leading zeros are fine as long as the value is above zero; "000" is not.
        QTest::newRow("leading zero") << "0400" << true;
        // 2147483647 is 2^31 - 1; the row with one more no longer fits an int.
        QTest::newRow("largest int") << "2147483647" << true;

        QTest::newRow("empty") << "" << false;
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("zeros") << "000" << false;
        QTest::newRow("negative") << "-5" << false;
        // Digits alone are accepted: a sign or a blank is refused even where a number parser would
        // take it.
        QTest::newRow("plus sign") << "+5" << false;
        QTest::newRow("leading blank") << " 5" << false;
        QTest::newRow("trailing blank") << "5 " << false;
        QTest::newRow("decimal") << "300.5" << false;
        QTest::newRow("beyond int") << "2147483648" << false;
        QTest::newRow("letters") << "abc" << false;
        QTest::newRow("digits then letter") << "5a" << false;
        // Unicode counts this character as a digit, so the row shows that just 0 to 9 are taken.
        QTest::newRow("arabic-indic digit") << QStringLiteral("\u0665") << false;
        // A string of one NUL character, which is not the same as the empty string tested above.
        QTest::newRow("never loaded") << QString(QChar(0)) << false;
    }

    void wholePlateWidth()
    {
        QFETCH(QString, width);
        QFETCH(bool, whole);
        QCOMPARE(isWholePlateWidth(width), whole);
    }
};

ZV_TEST_MAIN(TestProfileRules)
#include "tst_profilerules.moc"
