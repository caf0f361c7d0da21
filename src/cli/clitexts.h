/*
 * Supplies the wording of the command line as shared constants: help texts, the value names shown
 * in help, and sentences for what goes wrong. Commandline::parse hands the descriptions to the
 * option parser and stores a filled-in sentence as its error when it refuses an argument. The
 * numbered places (%1, %2 and so on) are filled with QString::arg, so a changed sentence must keep
 * its numbers and their meaning. Ranges and defaults appear here only as words; the checks are
 * made elsewhere against their own limits.
 */
#pragma once

#include <QString>

// Texts of the command-line program that the window does not have; everything the two share
// (scan report, notices, start-up messages) comes from src/frontend and the scan's own texts.
namespace clitexts {

// Shown by --help. The exit statuses are repeated from the code: main returns 2 for refused
// arguments and otherwise passes on what Batch::run returns, so a changed status has to be changed
// here too.
inline const QString description = QStringLiteral(
    "Converts G-code that MakerBot Desktop wrote for a Replicator 2 or 2X into RepRap/Marlin "
    "G-code, exactly as the Zelvatrin window does: each file is scanned and, when it comes from "
    "MakerBot Desktop, converted into \"ZV_\" + its name in the same folder, framed by the "
    "current printer profile. Files are converted one after another.\n"
    "Exit status: 0 when every file was converted, 1 when any was not (or a picture of --preview "
    "could not be written), 2 for bad usage, 3 with --strict when every file was converted but "
    "any with a warning.");

// Positional arguments take three texts: the name and description fill the help's argument list,
// while the syntax goes into its usage line, where the dots show that several files may follow.
inline const QString filesName = QStringLiteral("files");
inline const QString filesDescription = QStringLiteral("The G-code files to convert.");
inline const QString filesSyntax = QStringLiteral("file...");

// "The file's" holds because an option that is not given adds no input, so
// Commandline::applyInputs leaves that field of the record as it was. The same goes for the other
// input options.
inline const QString e0Description =
    QStringLiteral("Temperature of nozzle E0, 0 to 300 (default: the file's).");
inline const QString e1Description =
    QStringLiteral("Temperature of nozzle E1, 0 to 300 (default: the file's).");
inline const QString bedDescription =
    QStringLiteral("Temperature of the bed, 0 to 120 (default: the file's).");
// Where the window would show them in its fields. %1: each as temperatureFromFile, joined by ", ".
inline const QString temperaturesFromFile = QStringLiteral("Temperatures from the file: %1.");
// %1: the field's label, %2: its temperature.
inline const QString temperatureFromFile = QStringLiteral("%1 %2 °C");
// Commandline does not set the 0.6 itself; it is what the record is expected to hold already, so a
// new default there needs a new text here.
inline const QString fanHeightDescription =
    QStringLiteral("Height in mm at which the fan goes on, with one decimal (default: 0.6).");
inline const QString fanSpeedDescription = QStringLiteral("Fan speed in percent, 0 to 100 (default: 50).");
inline const QString bridgeFanSpeedDescription =
    QStringLiteral("Fan speed in percent while bridging, 0 to 100 (default: 85).");
inline const QString profileDescription = QStringLiteral(
    "Use the stored printer profile <name> for this run; the current profile stays current.");
inline const QString jsonDescription = QStringLiteral(
    "Write one JSON object per file on standard output: its result, warnings, filament and the "
    "printer's time per layer (the text report stays on standard error).");
inline const QString strictDescription = QStringLiteral(
    "Exit with status 3 when every file was converted but any with a warning (part of the print "
    "beyond the plate, a nozzle that extrudes left at 0 degrees or too cool to extrude, the left "
    "nozzle's parts printed with the right one, a file that ends early).");
inline const QString quietDescription = QStringLiteral(
    "Report only the files that were not converted and why, and the converted files that come "
    "with a warning.");

// The 86400 is maxLockWaitSeconds in commandline.cpp, written out again here and in lockWaitRange.
// The 30 is not filled in by the parser, which reports -1 when the option is absent.
inline const QString lockWaitDescription = QStringLiteral(
    "Seconds each file waits for a lock file that cannot be checked (empty, damaged, or made on "
    "another computer) before it is given up, 0 to 86400 (default: 30). A lock of a running "
    "conversion of this computer is waited for as long as it runs.");
inline const QString standbyDescription = QStringLiteral(
    "Temperature in degrees, 0 to 300, that an idle nozzle rests at for this run, or off to keep "
    "both nozzles at print temperature to the end (default: the profile's).");
inline const QString standbyValue = QStringLiteral("degrees|off");
// Compared exactly, so "Off" is not this word and is refused as a number. Commandline turns the
// word into an empty standby temperature.
inline const QString standbyOff = QStringLiteral("off");
// The range texts start in lower case because they become %3 of refusedValue: --standby "abc" is
// refused: give a whole number of degrees from 0 to 300, or off.
inline const QString standbyRange = QStringLiteral("give a whole number of degrees from 0 to 300, or off.");
inline const QString preheatDescription = QStringLiteral(
    "Seconds of printing, 0 to 3600, by which a resting nozzle is heated again ahead of its next use, "
    "for this run (default: the profile's, or 30).");
inline const QString preheatRange = QStringLiteral("give a whole number of seconds from 0 to 3600.");
// Value name of both --lock-wait and --preheat, so it has to suit the two of them.
inline const QString seconds = QStringLiteral("seconds");
inline const QString lockWaitRange = QStringLiteral("give a whole number of seconds from 0 to 86400.");
inline const QString degrees = QStringLiteral("degrees");
inline const QString millimetres = QStringLiteral("mm");
inline const QString percent = QStringLiteral("percent");
inline const QString name = QStringLiteral("name");

// %1: the option, %2: the refused value, %3: what the option takes (frontendtexts).
inline const QString refusedValue = QStringLiteral("--%1 \"%2\" is refused: %3");
// Has a sentence of its own because parse tests for an empty temperature before it asks the
// validator. An explicit 0 is a value and does not end up here.
inline const QString temperatureEmpty =
    QStringLiteral("--%1: a temperature cannot be empty (0 leaves the heater off).");
// %1: the name as given.
inline const QString unsafeProfile =
    QStringLiteral("--profile \"%1\": not a profile name (no folder parts or characters file names refuse).");
// %1: the name as given, %2: the configuration folder.
inline const QString missingProfile = QStringLiteral("--profile \"%1\": there is no such profile in %2");
// %1: the name as given, %2: the profile's file.
inline const QString unloadableProfile =
    QStringLiteral("--profile \"%1\": %2 cannot be loaded as a profile (not text, or over 1 MB)");
// %1: the name as given, %2: the profile's file, %3: the keys of the missing lines, each quoted
// and joined by plateKeysJoined, %4: plateLine or plateLines.
inline const QString profileWithoutPlate = QStringLiteral(
    "--profile \"%1\": %2 has no valid %3 %4 (the key as shown, then the plate's width in whole "
    "millimetres above 0, such as Xwidth:400)");
// The spaces belong to the text, as the quoted keys are joined with nothing else between them. One
// missing key goes with plateLine, two with plateLines.
inline const QString plateKeysJoined = QStringLiteral(" and ");
inline const QString plateLine = QStringLiteral("line");
inline const QString plateLines = QStringLiteral("lines");
// Comes up last in parse, so a refused option is reported before missing files are.
inline const QString noFiles = QStringLiteral("No file given. See --help.");

// %1: the source as given.
inline const QString notConverted = QStringLiteral("%1: not converted");
inline const QString calculating = QStringLiteral("Calculating ");

} // namespace clitexts
