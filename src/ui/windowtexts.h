#pragma once

#include <QString>

// Texts the main window shows, kept in one place so a wording is changed once.
namespace windowtexts {

inline const QString title = QStringLiteral("Zelvatrin 3.07");

inline const QString defaultFanOnHeight = QStringLiteral("0.6");
inline const QString defaultFanSpeed = QStringLiteral("50");
inline const QString defaultBridgeFanSpeed = QStringLiteral("85");

inline const QString folderCreated =
    QStringLiteral("For the first time, I created the configuration folder. You can always check.");
inline const QString folderPathIntro = QStringLiteral("The folder path:");
inline const QString folderFailed =
    QStringLiteral("I can not create a folder in this location, please create it manually.");
inline const QString folderRestart = QStringLiteral("Then restart this software.");

inline const QString calculating = QStringLiteral("Calculating ........ ");
inline const QString creating = QStringLiteral("Creating ........");
// Another conversion (this program or zelvatrin-cli) uses the work file; this one starts after it.
inline const QString waitingForWorkFile = QStringLiteral("Waiting for another conversion to finish ...");
inline const QString fullPercent = QStringLiteral("100%");
inline const QString finishedArrow = QStringLiteral("   ===>  ");
inline const QString switchText = QStringLiteral("Switch");
inline const QString reSwitchText = QStringLiteral("reSwitch");

inline const QString cannotCreateFile = QStringLiteral(
    "<strong>I can't create a file, I don't know what's going on. Please check your computer or "
    "restart it.</strong>");
inline const QString e0Label = QStringLiteral("E0");
inline const QString e1Label = QStringLiteral("E1");
inline const QString bedLabel = QStringLiteral("Bed");
// %1: the label of the empty field.
inline const QString temperatureMissing =
    QStringLiteral("<strong>Please enter a temperature for %1 (0 leaves it unheated).</strong>");
inline const QString plateNotWhole = QStringLiteral(
    "<strong>The printer profile's X and Y widths must be whole millimetres above 0, please "
    "correct them in Settings.</strong>");
// %1: the source's file name.
inline const QString sourceChanged = QStringLiteral(
    "<strong>The file %1 has changed since you selected it, please select it again.</strong>");
inline const QString noProfileLoaded = QStringLiteral(
    "<strong>No printer profile is loaded, because the configuration folder is missing. Please "
    "create it and restart this software.</strong>");

// Passed through tr(), so kept as plain literals.
inline constexpr char selectCaption[] = "select";
inline constexpr char sourceFilter[] = "Gcode (*.g *.gco *.gcode)";
inline const QString currentFolder = QStringLiteral("./");

} // namespace windowtexts
