/*
 * Turns the program's arguments into checked settings and later lays them over a conversion
 * record. Parsing registers the options, answers help and version, then checks the values one by
 * one; the first refusal stores its sentence and ends with BadUsage. Accepted input values are
 * kept as pairs of a record member and a text, because no record exists yet at that point.
 * applyInputs writes them once there is one, and gives tells whether an option set a certain
 * member. An object is meant for one parse, since the inputs are appended and not cleared first.
 */
#include "cli/commandline.h"

#include "cli/clitexts.h"
#include "core/record/converter.h"
#include "core/temperatures/standbymode.h"
#include "frontend/digitsvalidator.h"
#include "frontend/frontendtexts.h"
#include "frontend/inputvalidators.h"
#include "preview/previewlayout.h"
#include "preview/previewtexts.h"
#include "profiles/profilefilename.h"
#include "profiles/profilerules.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QValidator>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// 86400 seconds; clitexts::lockWaitDescription and lockWaitRange state the same number in words
// and must change with it.
constexpr int maxLockWaitSeconds = 24 * 60 * 60;

// Ties an option to the record member it sets and to the validator that judges its value, so parse
// and applyInputs can treat all inputs alike. The texts are held by reference and are read only in
// parse, after static initialisation is over.
struct InputOption
{
    // Without the dashes: the parser expects it so, and the error texts add "--" themselves.
    const char *name;
    QString Converter::*field;
    // Makes a new validator on each call. With a null parent the caller has to delete it.
    QValidator *(*validator)(QObject *parent);
    bool temperature; // the window starts no conversion with an empty temperature
    const QString &description;
    const QString &valueName;
    const QString &accepted;
};

// parse builds its flags from this table and pairs them with the rows by index, so a new row is
// enough to add, check and apply another input. The row order is also the order of the checks.
const InputOption inputOptions[] = {
    {"e0-temp", &Converter::e0temp, inputvalidators::nozzleTemperature, true,
     clitexts::e0Description, clitexts::degrees, frontendtexts::nozzleRange},
    {"e1-temp", &Converter::e1temp, inputvalidators::nozzleTemperature, true,
     clitexts::e1Description, clitexts::degrees, frontendtexts::nozzleRange},
    {"bed-temp", &Converter::bedtemp, inputvalidators::bedTemperature, true,
     clitexts::bedDescription, clitexts::degrees, frontendtexts::bedRange},
    {"fan-height", &Converter::fanonheight, inputvalidators::fanOnHeight, false,
     clitexts::fanHeightDescription, clitexts::millimetres, frontendtexts::heightForm},
    {"fan-speed", &Converter::fanspeed, inputvalidators::fanSpeed, false,
     clitexts::fanSpeedDescription, clitexts::percent, frontendtexts::fanRange},
    {"bridge-fan-speed", &Converter::bridgefanspeed, inputvalidators::fanSpeed, false,
     clitexts::bridgeFanSpeedDescription, clitexts::percent, frontendtexts::fanRange},
};

// Whether the field could hold the value: the window lets every edit stand that its validator
// does not call invalid, incomplete texts (a bare 5 as a height) included. `value` becomes what
// the field would then hold ("0,6" reads 0.6).
bool fieldCouldHold(const InputOption &option, QString &value)
{
    // No parent is passed, so the unique_ptr is the sole owner and frees the validator on return.
    const std::unique_ptr<QValidator> validator(option.validator(nullptr));
    // validate takes text and cursor by reference and may change both; the cursor starts at the
    // end, as after typing the value.
    int position = value.size();
    return validator->validate(value, position) != QValidator::Invalid;
}

// "1200x900", each side within what a picture may have.
bool readSize(const QString &text, QSize &size)
{
    // Exactly two parts are wanted: "1200" gives one and "1x2x3" three, and both are refused.
    // "1200x" gives two, but its empty second part fails as a number. The x must be lower case.
    const QStringList sides = text.split(QLatin1Char('x'));
    if (sides.size() != 2)
        return false;
    bool wideOk, highOk;
    const int width = sides.at(0).toInt(&wideOk);
    const int height = sides.at(1).toInt(&highOk);
    const auto fits = [](int side) { return side >= PreviewLayout::minimumSide && side <= PreviewLayout::maximumSide; };
    if (!wideOk || !highOk || !fits(width) || !fits(height))
        return false;
    // Written only after all checks, so a refused text leaves the caller's size alone.
    size = QSize(width, height);
    return true;
}

// Plain digits, as the window's number fields take them, up to `top`.
bool isWholeUpTo(const QString &text, int top)
{
    // A copy, since validate wants a text it may change and the caller's must stay as given.
    QString value = text;
    int position = value.size();
    // Stricter than fieldCouldHold: only Acceptable will do, so an incomplete text is refused
    // here.
    return DigitsValidator(top, nullptr).validate(value, position) == QValidator::Acceptable;
}

// Up to a day.
bool readLockWait(const QString &text, int &seconds)
{
    if (!isWholeUpTo(text, maxLockWaitSeconds))
        return false;
    // Needs no success flag: the check above let through only digits up to 86400, which fit an
    // int.
    seconds = text.toInt();
    return true;
}

} // namespace

// Syntax errors come first, then help and version, then the values. So --help together with a
// refused temperature still shows the help, while an unknown option beside it is an error.
Commandline::Outcome Commandline::parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(clitexts::description);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    QVector<QCommandLineOption> inputFlags;
    for (const InputOption &option : inputOptions) {
        inputFlags << QCommandLineOption(QString::fromLatin1(option.name), option.description,
                                         option.valueName);
        parser.addOption(inputFlags.last());
    }
    const QCommandLineOption profileFlag(QStringLiteral("profile"), clitexts::profileDescription,
                                         clitexts::name);
    parser.addOption(profileFlag);
    const QCommandLineOption quietFlag(QStringList{QStringLiteral("q"), QStringLiteral("quiet")},
                                       clitexts::quietDescription);
    parser.addOption(quietFlag);
    const QCommandLineOption strictFlag(QStringLiteral("strict"), clitexts::strictDescription);
    parser.addOption(strictFlag);
    const QCommandLineOption jsonFlag(QStringLiteral("json"), clitexts::jsonDescription);
    parser.addOption(jsonFlag);
    const QCommandLineOption previewFlag(QStringLiteral("preview"), previewtexts::previewDescription,
                                         previewtexts::previewValue);
    parser.addOption(previewFlag);
    const QCommandLineOption sizeFlag(QStringLiteral("preview-size"), previewtexts::sizeDescription,
                                      previewtexts::sizeValue);
    parser.addOption(sizeFlag);
    const QCommandLineOption lockWaitFlag(QStringLiteral("lock-wait"), clitexts::lockWaitDescription,
                                          clitexts::seconds);
    parser.addOption(lockWaitFlag);
    const QCommandLineOption standbyFlag(QStringLiteral("standby"), clitexts::standbyDescription,
                                         clitexts::standbyValue);
    parser.addOption(standbyFlag);
    const QCommandLineOption preheatFlag(QStringLiteral("preheat"), clitexts::preheatDescription,
                                         clitexts::seconds);
    parser.addOption(preheatFlag);
    parser.addPositionalArgument(clitexts::filesName, clitexts::filesDescription, clitexts::filesSyntax);

    // parse, unlike QCommandLineParser::process, neither prints nor exits by itself, so the error
    // text and the exit status stay with main. It also means help and version must be answered by
    // hand below.
    if (!parser.parse(arguments)) {
        problem = parser.errorText();
        return Outcome::BadUsage;
    }
    if (parser.isSet(help)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return Outcome::Finished;
    }
    if (parser.isSet(version)) {
        std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()),
                    qPrintable(QCoreApplication::applicationVersion()));
        return Outcome::Finished;
    }

    for (int i = 0; i < inputFlags.size(); ++i) {
        const InputOption &option = inputOptions[i];
        if (!parser.isSet(inputFlags.at(i)))
            continue;
        // When an option is repeated, the parser returns the last value given.
        const QString given = parser.value(inputFlags.at(i));
        if (option.temperature && given.isEmpty()) {
            problem = clitexts::temperatureEmpty.arg(QLatin1String(option.name));
            return Outcome::BadUsage;
        }
        // fieldCouldHold may rewrite the value, as from "0,6" to 0.6. The rewritten text is
        // stored, while the error quotes what was typed.
        QString value = given;
        if (!fieldCouldHold(option, value)) {
            problem = clitexts::refusedValue.arg(QLatin1String(option.name), given, option.accepted);
            return Outcome::BadUsage;
        }
        inputs.append({option.field, value});
    }

    if (parser.isSet(profileFlag)) {
        profileGiven = parser.value(profileFlag);
        profile = profileFileName(profileGiven);
        // Emptiness is tested on the typed name, because the file name made from it already
        // carries its ending. Only the form of the name is judged here, not whether such a profile
        // exists.
        if (profileGiven.isEmpty() || !isSafeProfileName(profile)) {
            problem = clitexts::unsafeProfile.arg(profileGiven);
            return Outcome::BadUsage;
        }
    }
    quietRun = parser.isSet(quietFlag);
    strictRun = parser.isSet(strictFlag);
    jsonRun = parser.isSet(jsonFlag);
    preview = parser.value(previewFlag);
    // An absent option also yields an empty value, and previewFile() uses that to mean no picture.
    // An empty name must therefore be refused, or it would silently turn the picture off.
    if (parser.isSet(previewFlag) && preview.isEmpty()) {
        problem = previewtexts::previewEmpty;
        return Outcome::BadUsage;
    }
    // Without the option the size stays 1200 by 900. The size is accepted without --preview too.
    if (parser.isSet(sizeFlag) && !readSize(parser.value(sizeFlag), pictureSize)) {
        problem = previewtexts::sizeRefused.arg(parser.value(sizeFlag));
        return Outcome::BadUsage;
    }
    if (parser.isSet(lockWaitFlag) && !readLockWait(parser.value(lockWaitFlag), lockWaitSeconds)) {
        problem = clitexts::refusedValue.arg(lockWaitFlag.names().first(), parser.value(lockWaitFlag),
                                             clitexts::lockWaitRange);
        return Outcome::BadUsage;
    }
    if (!readPlanOptions(parser, standbyFlag, preheatFlag))
        return Outcome::BadUsage;
    sources = parser.positionalArguments();
    if (sources.isEmpty()) {
        problem = clitexts::noFiles;
        return Outcome::BadUsage;
    }
    return Outcome::Run;
}

bool Commandline::readPlanOptions(const QCommandLineParser &parser, const QCommandLineOption &standbyFlag,
                                  const QCommandLineOption &preheatFlag)
{
    if (parser.isSet(standbyFlag)) {
        const QString value = parser.value(standbyFlag);
        // "off" and "150" pass; "Off" and "12.5" are neither the word nor plain digits and are
        // refused.
        if (value != clitexts::standbyOff && !isWholeUpTo(value, standbymode::highestStandby)) {
            problem = clitexts::refusedValue.arg(standbyFlag.names().first(), value, clitexts::standbyRange);
            return false;
        }
        // Off is stored as an empty text inside a filled optional, which differs from an unset
        // one: the first overrides the profile, the second leaves it in force.
        standby = value == clitexts::standbyOff ? QString() : value;
    }
    if (parser.isSet(preheatFlag)) {
        const QString value = parser.value(preheatFlag);
        if (!isWholeUpTo(value, standbymode::longestPreheat)) {
            problem = clitexts::refusedValue.arg(preheatFlag.names().first(), value, clitexts::preheatRange);
            return false;
        }
        preheat = value;
    }
    return true;
}

// Overwrites whatever the record holds, so it belongs after the record has taken its values from
// file and profile. It changes nothing in this object and can serve one record after another.
void Commandline::applyInputs(Converter &record) const
{
    for (const Input &input : inputs)
        record.*input.field = input.value;
    // Tests whether the option was given, not whether its text is empty, so --standby off still
    // clears the profile's temperature.
    if (standby)
        record.standbytemp = *standby;
    if (preheat)
        record.preheattime = *preheat;
}

// Looks only at the members set through inputOptions; for standbytemp and preheattime it returns
// false even when --standby or --preheat was given.
bool Commandline::gives(QString Converter::*field) const
{
    return std::any_of(inputs.begin(), inputs.end(), [field](const Input &input) { return input.field == field; });
}
