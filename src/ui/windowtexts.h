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

// Passed through tr(), so kept as plain literals.
inline constexpr char selectCaption[] = "select";
inline constexpr char sourceFilter[] = "Gcode (*.g *.gco *.gcode)";

} // namespace windowtexts
