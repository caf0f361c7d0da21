#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class Converter;
class QCommandLineOption;
class QCommandLineParser;

// The options of one run, checked as the window checks its fields: an input value is taken only
// where the window's validator lets the field hold it.
class Commandline
{
public:
    enum class Outcome {
        Run,      // convert the files
        Finished, // help or version was shown
        BadUsage, // error() says why
    };

    Outcome parse(const QStringList &arguments);

    QString error() const { return problem; }
    const QStringList &files() const { return sources; }
    // The profile file name (with ".ini") of --profile, empty for the current profile.
    QString profileFile() const { return profile; }
    QString profileName() const { return profileGiven; }
    bool quiet() const { return quietRun; }
    bool strict() const { return strictRun; }
    bool json() const { return jsonRun; }
    // The picture of --preview, empty for none, and its size in pixels.
    QString previewFile() const { return preview; }
    QSize previewSize() const { return pictureSize; }
    // --lock-wait in seconds, or -1 when not given.
    int lockWait() const { return lockWaitSeconds; }

    // Puts the given input values over what the window's fields would hold.
    void applyInputs(Converter &record) const;
    // Whether an option gives the input of this member.
    bool gives(QString Converter::*field) const;

private:
    struct Input
    {
        QString Converter::*field;
        QString value;
    };

    bool readPlanOptions(const QCommandLineParser &parser, const QCommandLineOption &standbyFlag,
                         const QCommandLineOption &preheatFlag);

    QVector<Input> inputs;
    // --standby ("" for off) and --preheat, over what the profile says.
    std::optional<QString> standby;
    std::optional<QString> preheat;
    QStringList sources;
    QString profile;
    QString profileGiven;
    QString problem;
    bool quietRun = false;
    bool strictRun = false;
    bool jsonRun = false;
    QString preview;
    QSize pictureSize{1200, 900};
    int lockWaitSeconds = -1;
};
