#include "frontend/inputvalidators.h"
#include "testenvironment.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QValidator>
#include <memory>

// What the six inputs may hold, the same for the window's fields and zelvatrin-cli's options,
// under every locale: the text goes into the G-code as it stands.
class TestInputRules : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void fieldCanHold_data();
    void fieldCanHold();
    void heightTexts();
};

namespace {

using Factory = QValidator *(*)(QObject *);

// Refused, or allowed to stand (complete or not yet).
bool canHold(Factory factory, const QString &value)
{
    const std::unique_ptr<QValidator> validator(factory(nullptr));
    QString text = value;
    int position = text.size();
    return validator->validate(text, position) != QValidator::Invalid;
}

} // namespace

void TestInputRules::cleanup()
{
    QLocale::setDefault(QLocale::c());
}

void TestInputRules::fieldCanHold_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("held");

    const struct
    {
        const char *rule;
        const char *value;
        bool held;
    } rows[] = {
        {"nozzle", "", true},
        {"nozzle", "0", true},
        {"nozzle", "230", true},
        {"nozzle", "300", true},
        {"nozzle", "301", false},
        {"nozzle", "350", false},
        {"nozzle", "0300", false},
        {"nozzle", "+", false},
        {"nozzle", "+5", false},
        {"nozzle", "-5", false},
        {"nozzle", "2,10", false},
        {"nozzle", "2.10", false},
        {"nozzle", "2 10", false},
        {"nozzle", "21a", false},
        {"nozzle", "\u0662\u0661\u0660", false}, // Arabic-Indic digits
        {"bed", "120", true},
        {"bed", "121", false},
        {"bed", "1,0", false},
        {"bed", "+", false},
        {"fan", "100", true},
        {"fan", "101", false},
        {"fan", "+50", false},
        {"fan", "5,0", false},
        {"fan", "5.0", false},
        {"height", "0.6", true},
        {"height", "5", true},
        {"height", "399.9", true},
        {"height", "1.25", false},
        {"height", "0,6", true},
        {"height", "+0.6", false},
        // Three digits only where every digit is 0 to 3, or after a leading 3.
        {"height", "123.4", true},
        {"height", "333.3", true},
        {"height", "305.5", true},
        {"height", "145.5", false},
        {"height", "145", false},
        {"height", "250.0", false},
        {"height", "400.0", false},
        {"height", "1234", false},
        {"height", "3999", false},
        // A decimal comma reads as the point; the rest of the rule stays.
        {"height", "0,6", true},
        {"height", "12,5", true},
        {"height", "1,25", false},
        {"height", "145,5", false},
        {"height", "0;6", false},
    };
    for (const char *locale : {"C", "en_US", "de_DE"}) {
        for (const auto &row : rows) {
            QTest::addRow("%s: %s \"%s\"", locale, row.rule, row.value)
                << QString::fromLatin1(locale) << QString::fromLatin1(row.rule) << QString::fromUtf8(row.value)
                << row.held;
        }
    }
}

void TestInputRules::fieldCanHold()
{
    QFETCH(QString, locale);
    QFETCH(QString, rule);
    QFETCH(QString, value);
    QFETCH(bool, held);

    QLocale::setDefault(QLocale(locale));
    const Factory factory = rule == "nozzle"          ? inputvalidators::nozzleTemperature
                            : rule == "bed"           ? inputvalidators::bedTemperature
                            : rule == "fan"           ? inputvalidators::fanSpeed
                                                      : inputvalidators::fanOnHeight;
    QCOMPARE(canHold(factory, value), held);
}

// Every text of up to six characters of "0134.,", each digit standing for its kind (0 and 1
// within 0 to 3, 3 the leading digit that any two may follow, 4 beyond 3): a height is taken
// whole, a text that begins one may stand, anything else is refused; a comma reads as the point.
void TestInputRules::heightTexts()
{
    const QString alphabet = ".,0134";
    QStringList texts{QString()};
    for (int from = 0; texts.at(from).size() < 6; ++from) {
        for (const QChar c : alphabet)
            texts << texts.at(from) + c;
    }
    // One or two digits, or three that are all 0 to 3 or follow a 3; a point; one digit.
    const QRegularExpression height("^([0-9]{1,2}|[0-3]{3}|3[0-9]{2})\\.[0-9]$");
    QSet<QString> beginnings;
    for (const QString &text : texts) {
        if (height.match(text).hasMatch()) {
            for (int size = 0; size <= text.size(); ++size)
                beginnings.insert(text.left(size));
        }
    }

    const std::unique_ptr<QValidator> validator(inputvalidators::fanOnHeight(nullptr));
    QStringList wrong;
    for (const QString &text : texts) {
        const QString read = QString(text).replace(',', '.');
        const QValidator::State expected = height.match(read).hasMatch() ? QValidator::Acceptable
                                           : beginnings.contains(read)   ? QValidator::Intermediate
                                                                         : QValidator::Invalid;
        QString edited = text;
        int position = edited.size();
        if (validator->validate(edited, position) != expected)
            wrong << text;
    }
    QCOMPARE(wrong, QStringList());
}

ZV_TEST_MAIN(TestInputRules)
#include "tst_inputrules.moc"
