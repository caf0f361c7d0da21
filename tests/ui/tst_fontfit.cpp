#include "testenvironment.h"
#include "ui/marvolund.h"
#include "ui/screenscale.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionGroupBox>

namespace {

// A text the user sees and where it is drawn, in the window's coordinates.
struct ShownText
{
    QString owner;
    QRect drawn;
    QRect room;
};

QRect inWindow(const QWidget *widget, const QRect &rect)
{
    return QRect(widget->mapTo(widget->window(), rect.topLeft()), rect.size());
}

// A line of `text`: its width, and the height of a line of the widget's font.
QSize lineOf(const QFontMetrics &metrics, const QString &text)
{
    return QSize(metrics.horizontalAdvance(text), metrics.height());
}

QRect groupTitle(const QGroupBox *box)
{
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    return box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
}

// Every text of the window as drawn, with the room its widget gives it.
QVector<ShownText> shownTexts(QWidget *window)
{
    QVector<ShownText> texts;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisible())
            continue;
        const QString name = widget->objectName();
        const QFontMetrics metrics = widget->fontMetrics();
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            const QRect room = label->contentsRect();
            const QRect text = QStyle::alignedRect(Qt::LeftToRight, label->alignment(),
                                                   lineOf(metrics, label->text()), room);
            texts.push_back({name, inWindow(label, text), inWindow(label, room)});
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            const QRect room = button->rect();
            const QRect text = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
                                                   lineOf(metrics, button->text()), room);
            texts.push_back({name, inWindow(button, text), inWindow(button, room)});
        } else if (auto *field = qobject_cast<QLineEdit *>(widget)) {
            const QRect room = field->rect();
            const QRect text = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
                                                   QSize(1, metrics.height()), room);
            texts.push_back({name, inWindow(field, text), inWindow(field, room)});
        } else if (auto *box = qobject_cast<QGroupBox *>(widget)) {
            const QRect title = groupTitle(box);
            texts.push_back({name + " title", inWindow(box, title), inWindow(box, box->rect())});
        }
    }
    return texts;
}

// Every widget's font, scaled and in `family` where one is given, each set on its widget so
// that none is scaled twice through its parent; the window's own last, as a system's change
// of fonts reaches it.
void changeFonts(QWidget *window, const QString &family, double scale)
{
    QHash<QWidget *, QFont> fonts;
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *widget : widgets)
        fonts.insert(widget, widget->font());
    fonts.insert(window, window->font());
    widgets.push_back(window);
    for (QWidget *widget : widgets) {
        QFont font = fonts.value(widget);
        if (!family.isEmpty())
            font.setFamily(family);
        font.setPointSizeF(font.pointSizeF() * scale);
        widget->setFont(font);
    }
}

} // namespace

// The main window at other fonts than the one it was drawn for: every text whole and apart
// from every other, the arrangement kept; at its own font, the places as drawn.
class TestFontFit : public QObject
{
    Q_OBJECT

private slots:
    void textsWholeAndApart_data();
    void textsWholeAndApart();
};

void TestFontFit::textsWholeAndApart_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("scale");
    QTest::newRow("the font it was drawn for") << QString() << 1.0;
    QTest::newRow("a wider font") << "DejaVu Sans" << 1.0;
    QTest::newRow("text at 125 %") << QString() << 1.25;
    QTest::newRow("text at 150 %") << QString() << 1.5;
    QTest::newRow("a wider font at 150 %") << "DejaVu Sans" << 1.5;
}

void TestFontFit::textsWholeAndApart()
{
    QFETCH(QString, family);
    QFETCH(double, scale);
    QTemporaryDir home;
    testenv::windowHome(home);
    Marvolund window;
    const QRect drawnLabel = window.findChild<QLabel *>("label_3")->geometry();
    const QRect drawnField = window.findChild<QLineEdit *>("bedtemp")->geometry();
    changeFonts(&window, family, scale);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(window.minimumSize(), window.size());
    QCOMPARE(window.maximumSize(), window.size());
    const QVector<ShownText> texts = shownTexts(&window);
    QVERIFY(texts.size() >= 20);
    const QRect windowRect = window.rect();
    for (const ShownText &text : texts) {
        QVERIFY2(text.room.contains(text.drawn), qPrintable(text.owner + " is cut"));
        QVERIFY2(windowRect.contains(text.drawn), qPrintable(text.owner + " is outside the window"));
        for (const ShownText &other : texts)
            if (&other != &text && !other.room.contains(text.room) && !text.room.contains(other.room))
                QVERIFY2(!text.drawn.intersects(other.drawn),
                         qPrintable(text.owner + " runs into " + other.owner));
    }

    // Whatever the font, the boxed title stays centred above the fields and the links in a row.
    const auto *boxed = window.findChild<QLabel *>("label_3");
    QVERIFY(qAbs(boxed->geometry().center().x() - windowRect.center().x()) <= 2);
    QCOMPARE(window.findChild<QWidget *>("preview")->geometry().right() + 1,
             window.findChild<QWidget *>("settings")->geometry().left());
    if (family.isEmpty() && scale == 1.0) {
        QCOMPARE(window.size(), QSize(350, 449));
        QCOMPARE(boxed->geometry(), drawnLabel);
        QCOMPARE(window.findChild<QLineEdit *>("bedtemp")->geometry(), drawnField);
    } else {
        QVERIFY(window.width() > 350);
    }

    const QString pictures = qEnvironmentVariable("ZV_WINDOW_PICTURES");
    if (!pictures.isEmpty())
        window.grab().save(pictures + "/" + QTest::currentDataTag() + ".png");
}

// Set up as the program is, so that on a scaled screen (125 %, 150 %) the window is what the
// user sees there.
int main(int argc, char *argv[])
{
    followScreenScale();
    ZV_TEST_MAIN_BODY(TestFontFit)
}
#include "tst_fontfit.moc"
