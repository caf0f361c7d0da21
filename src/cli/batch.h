#pragma once

#include "cli/picturenames.h"

#include <QString>

class Commandline;
class Report;

// Converts the files of one run one after another, each as one start of the window does with
// it: start-up, Select with that file, the six inputs, the convert button.
class Batch
{
public:
    Batch(const Commandline &options, Report &report);

    // 0 when every file was converted (and pictured, with --preview), 1 when any was not, 2 when
    // --profile names no profile or a picture of --preview may not have its name, 3 with --strict
    // when every file was converted but any with a warning.
    int run();

private:
    bool convertFile(const QString &source, const QString &picture);
    void reportJson(const QString &source, bool converted);
    void startProgram();
    bool select(const QString &source);
    bool convert();
    void reportFileTemperatures();
    bool writePicture(const QString &picture);

    const Commandline &options;
    Report &report;
    bool warned = false;
    PictureNames pictureNames;
    bool pictureFailed = false;
    // The profile of the configuration folder, which --profile does not replace.
    QString currentProfile;
    // Of the file converted last, for --json: why it was not converted, and its warnings.
    QStringList whyNot;
    QStringList warningsOfFile;
};
