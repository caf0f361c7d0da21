#include "linkracer.h"
#include "preview/picturefile.h"
#include "testenvironment.h"

#include <QDir>
#include <QImage>

// A picture is saved whole or not at all, and never through a link at its name.
class TestPictureFile : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void linkRacedAtTheName();
    void leftoversOfAKilledSaveGo_data();
    void leftoversOfAKilledSaveGo();

private:
    QStringList entries() const;

    std::unique_ptr<QTemporaryDir> home;
    QString shots;
    QImage picture;
};

void TestPictureFile::init()
{
    home = std::make_unique<QTemporaryDir>();
    QVERIFY(home->isValid());
    shots = home->path() + "/shots/";
    QVERIFY(QDir().mkpath(shots));
    picture = QImage(16, 8, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
}

QStringList TestPictureFile::entries() const
{
    return QDir(shots).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
}

// A neighbour keeps putting a link at the picture's name while pictures are saved there: the
// file it leads to is never written, and nothing of the saves is left beside the picture.
void TestPictureFile::linkRacedAtTheName()
{
    ZV_SKIP_WITHOUT_SYMBOLIC_LINKS();
    const QString victim = home->path() + "/victim.png";
    const QByteArray victimBytes = "another user's picture, never to be replaced\n";
    QVERIFY(testenv::writeFile(victim, victimBytes));

    int saved = 0;
    {
        LinkRacer neighbour(shots + "shot.png", victim);
        for (int round = 0; round < 1000; ++round) {
            if (savePicture(picture, shots + "shot.png").isEmpty())
                ++saved;
        }
        QVERIFY(neighbour.rounds() > 0);
    }
    QCOMPARE(testenv::readFile(victim), victimBytes);
    QVERIFY(saved > 0);
    QVERIFY2(entries().isEmpty() || entries() == QStringList{"shot.png"}, qPrintable(entries().join(' ')));
}

void TestPictureFile::leftoversOfAKilledSaveGo_data()
{
    QTest::addColumn<QString>("left");

    QTest::newRow("the picture's partial file") << "shot.png.zv-partial";
    QTest::newRow("a fresh name made from it") << "shot.png.zv-partial.qRsTuv";
}

void TestPictureFile::leftoversOfAKilledSaveGo()
{
    QFETCH(QString, left);
    QVERIFY(testenv::writeFile(shots + left, "half a picture"));
    QVERIFY(testenv::writeFile(shots + "shot.png.zv-partial.notmine", "the user's own"));

    QCOMPARE(savePicture(picture, shots + "shot.png"), QString());

    QCOMPARE(entries(), QStringList({"shot.png", "shot.png.zv-partial.notmine"}));
    QCOMPARE(QImage(shots + "shot.png"), picture);
}

ZV_TEST_MAIN(TestPictureFile)
#include "tst_picturefile.moc"
