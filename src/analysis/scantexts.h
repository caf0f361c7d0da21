#pragma once

#include <QString>

// Everything the scan report says, in one place so a wording is fixed once.
namespace scantexts {

inline QString selected(const QString &fileName)
{
    return QStringLiteral("You selected is  ") + fileName;
}

inline QString leftWeight(const QString &grams)
{
    return QStringLiteral("Left nozzle extrudes  ") + grams + QStringLiteral("  grams");
}

inline QString rightWeight(const QString &grams)
{
    return QStringLiteral("Right nozzle extrudes  ") + grams + QStringLiteral("  grams");
}

inline QString thicknessLine(const QString &thickness)
{
    return QStringLiteral("Thickness : ") + thickness;
}

// The print-time text t goes into the record as "about " + t and into the report as "Takes about " + t.
inline QString about(const QString &time)
{
    return QStringLiteral("about ") + time;
}

inline QString takesAbout(const QString &time)
{
    return QStringLiteral("Takes about ") + time;
}

inline const QString notFromMakerBot = QStringLiteral("<strong>I guess it's not from MakerBot Desktop.</strong>");
inline const QString rampSuite = QStringLiteral("<strong>Maybe, can be used directly in the ramp1.4 suite.</strong>");
inline const QString noModelStart = QStringLiteral(
    "<strong>I can't find where the model starts in this file (no \"M73 P0; Update\" line), "
    "so it can't be converted.</strong>");
// The chosen file vanished before its path could be resolved, so there is no name to give.
inline const QString fileGone = QStringLiteral("<strong>I can't find the chosen file.</strong>");

// A notice that names the file. The pane shows it as markup, so a name holding '<' or '&' must
// not become markup.
inline QString fileNotice(const QString &before, const QString &fileName, const QString &after)
{
    return QStringLiteral("<strong>") + before + fileName.toHtmlEscaped() + after + QStringLiteral("</strong>");
}

inline QString cantRead(const QString &fileName)
{
    return fileNotice(QStringLiteral("I can't read the file "), fileName, QStringLiteral("."));
}

inline QString emptyFile(const QString &fileName)
{
    return fileNotice(QStringLiteral("The file "), fileName, QStringLiteral(" is empty."));
}

inline QString notText(const QString &fileName)
{
    return fileNotice(QStringLiteral("The file "), fileName, QStringLiteral(" is not a G-code text file."));
}

// Words of the print-time text; "Mimutes" is the program's long-standing spelling.
inline const QString days = QStringLiteral(" Days ");
inline const QString day = QStringLiteral(" Day ");
inline const QString hours = QStringLiteral(" Hours ");
inline const QString hour = QStringLiteral(" Hour ");
inline const QString minutes = QStringLiteral(" Mimutes");

} // namespace scantexts
