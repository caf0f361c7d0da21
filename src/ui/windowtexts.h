#pragma once

#include <QString>

// Texts that only the main window shows, kept in one place so a wording is changed once.
namespace windowtexts {

inline const QString title = QStringLiteral("Zelvatrin 3.07");

inline const QString calculating = QStringLiteral("Calculating ........ ");
inline const QString fullPercent = QStringLiteral("100%");
inline const QString switchText = QStringLiteral("Switch");
inline const QString reSwitchText = QStringLiteral("reSwitch");

// %1: the source's file name, as markup-escaped text.
inline const QString sourceChanged = QStringLiteral(
    "<strong>The file %1 has changed since you selected it, please select it again.</strong>");

// The fields without a label in frontendtexts, as the form names them.
inline const QString fanOnHeightLabel = QStringLiteral("Fan on at height");
inline const QString fanSpeedLabel = QStringLiteral("Fan speed");
inline const QString bridgeFanSpeedLabel = QStringLiteral("Bridge fan speed");
// %1: the field's label, %2: what it takes (frontendtexts).
inline const QString refusedInput = QStringLiteral("That does not fit %1: %2");

// Passed through tr(), so kept as plain literals.
inline constexpr char selectCaption[] = "select";
inline constexpr char sourceFilter[] = "Gcode (*.g *.gco *.gcode)";

} // namespace windowtexts
