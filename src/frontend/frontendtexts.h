#pragma once

#include <QString>

// Texts that the window's pane and zelvatrin-cli both show.
namespace frontendtexts {

inline const QString defaultFanOnHeight = QStringLiteral("0.6");
inline const QString defaultFanSpeed = QStringLiteral("50");
inline const QString defaultBridgeFanSpeed = QStringLiteral("85");

inline const QString folderCreated =
    QStringLiteral("For the first time, I created the configuration folder. You can always check.");
inline const QString folderPathIntro = QStringLiteral("The folder path:");
inline const QString folderFailed =
    QStringLiteral("I can not create a folder in this location, please create it manually.");
inline const QString folderRestart = QStringLiteral("Then restart this software.");

// What each input takes, for a refused value: zelvatrin-cli names the option before it, the
// window's field shows it in a tip.
inline const QString nozzleRange = QStringLiteral("give a whole number from 0 to 300.");
inline const QString bedRange = QStringLiteral("give a whole number from 0 to 120.");
inline const QString heightForm = QStringLiteral("give a height with one decimal, such as 0.6 or 12.5.");
inline const QString fanRange = QStringLiteral("give a whole number from 0 to 100.");

inline const QString creating = QStringLiteral("Creating ........");
// Another conversion (this program or zelvatrin-cli) is running; conversions go one at a time.
inline const QString waitingForLock = QStringLiteral("Waiting for another conversion to finish ...");
// %1: the lock file's full path, as markup-escaped text.
inline const QString lockUnjudged = QStringLiteral(
    "<strong>I can't tell whether another conversion is running: the lock file %1 is empty, "
    "damaged or from another computer. If no conversion is running, please delete that "
    "file.</strong>");
inline const QString lockGivenUp = QStringLiteral(
    "<strong>Nothing was converted, because the lock file %1 is still there. Delete it, then "
    "convert again.</strong>");
inline const QString finishedArrow = QStringLiteral("   ===>  ");
// The time model's estimate for the profile's printer, after the finished line.
inline const QString printerTime = QStringLiteral("On %1: about %2 (moves %3, heating %4).");
inline const QString hoursMinutes = QStringLiteral("%1 h %2 min");
inline const QString minutesOnly = QStringLiteral("%1 min");
inline const QString minutesSeconds = QStringLiteral("%1 min %2 s");

inline const QString cannotCreateFile = QStringLiteral(
    "<strong>I can't create a file, I don't know what's going on. Please check your computer or "
    "restart it.</strong>");
// After cannotCreateFile, as plain text. %1: the file's full path, %2: the system's reason.
inline const QString unwrittenFile = QStringLiteral("%1: %2");
inline const QString e0Label = QStringLiteral("E0");
inline const QString e1Label = QStringLiteral("E1");
inline const QString bedLabel = QStringLiteral("Bed");
// %1: the label of the empty field.
inline const QString temperatureMissing =
    QStringLiteral("<strong>Please enter a temperature for %1 (0 leaves it unheated).</strong>");
inline const QString plateNotWhole = QStringLiteral(
    "<strong>The printer profile's X and Y widths must be whole millimetres above 0, please "
    "correct them in Settings.</strong>");
inline const QString noProfileLoaded = QStringLiteral(
    "<strong>No printer profile is loaded, because the configuration folder is missing. Please "
    "create it and restart this software.</strong>");

// %1: the source's file name, as markup-escaped text.
inline const QString sourceEndedEarly = QStringLiteral(
    "<strong>The file %1 ends before the print's end line, so it may be incomplete. Check that it "
    "was copied or downloaded in full.</strong>");

// %1 x %2: the plate's widths in mm; %3: the axes that leave it, each as plateAxisReach, joined
// by plateAxesJoined.
inline const QString printLeavesPlate = QStringLiteral(
    "<strong>Part of the print lies outside your %1 x %2 mm plate: %3. Move the model in the slicer "
    "or check the plate size in Settings.</strong>");
// %1: the axis letter, %2 and %3: how far the print reaches on it, in mm with one decimal.
inline const QString plateAxisReach = QStringLiteral("%1 from %2 to %3 mm");
inline const QString plateAxesJoined = QStringLiteral(" and ");

// %1: the field's label, %2: the nozzle's side, %3: its filament weight as the file gives it.
inline const QString nozzleLeftCold =
    QStringLiteral("<strong>%1 is 0 °C but the %2 nozzle extrudes %3 g: the printer will not heat it.</strong>");
// %1: the field's label, %2: its temperature, %3: the nozzle's side, %4: its filament weight.
inline const QString nozzleTooCool = QStringLiteral(
    "<strong>%1 is %2 °C, below the 170 °C that Marlin needs by default to extrude: the %3 nozzle "
    "would print nothing of its %4 g.</strong>");
// %1: E1's temperature, %2: the left nozzle's filament weight, %3: t1PrimedCold or nothing.
inline const QString leftPartsGoRight = QStringLiteral(
    "<strong>E1 is %1 °C (150 or less), so every tool change selects T0: the left nozzle's parts "
    "(%2 g) print with the right nozzle.%3</strong>");
// %1: E1's temperature.
inline const QString t1PrimedCold =
    QStringLiteral(" T1 is heated to %1 °C: its priming line will not extrude at that temperature.");
// %1: the standby temperature, %2: the nozzle's field label, %3: its print temperature.
inline const QString standbyNotBelowPrint = QStringLiteral(
    "<strong>The standby temperature of %1 °C is not below %2's %3 °C, so a resting nozzle would not "
    "cool: nothing is converted. Lower the standby temperature in Settings (or --standby), or leave "
    "it empty to keep both nozzles hot.</strong>");
// %1: the nozzle (T0, T1), %2: the seconds it needs to heat, %3: the standby temperature, %4: the
// print temperature, %5: the preheat seconds, %6: the wait.
inline const QString preheatTooShort = QStringLiteral(
    "<strong>%1 needs %2 s to heat from %3 to %4 °C, and preheat is %5 s, so each change waits about %6 s</strong>");
// After the result line. %1: the standby temperature, %2 and %3: what T0 and T1 did, each one
// of the four below with the nozzle (%1) and its rests (%2), %4: the seconds of waiting at
// tool changes.
inline const QString planReport =
    QStringLiteral("Idle nozzle at %1 °C: %2, %3; of the heating, %4 s falls at tool changes.");
inline const QString nozzleRests = QStringLiteral("%1 rests %2 times");
inline const QString nozzleRestsOnce = QStringLiteral("%1 rests once");
inline const QString nozzleStaysHot = QStringLiteral("%1 stays hot between its uses");
inline const QString nozzleNeverPrints = QStringLiteral("%1 never prints and is not heated");
inline const QString rightNozzle = QStringLiteral("right");
inline const QString leftNozzle = QStringLiteral("left");

} // namespace frontendtexts
