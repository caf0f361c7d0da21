#pragma once

#include <QString>

// The texts of the help window, kept in one place so a wording is changed once.
namespace helptexts {

// The maker's web site (the page's one link) and contact address (shown, not linked).
inline const QString helpSiteUrl = QStringLiteral("https://www.zorpek.example/");
inline const QString helpContactEmail = QStringLiteral("support@zorpek.example");

inline const QString title = QStringLiteral("Help  |  Zelvatrin");

// The page, in the order it is shown.
inline const QString introduction = QStringLiteral(
    "<h3>INTRODUCTION</h3>At first this software only works on ZORPEK 3D printers. Later, our "
    "team found it easy to use, and good results. So we want more friends to use.<br><strong>Yes, "
    "this software is useful for Raprep printers !</strong><br><br>");
inline const QString step1 = QStringLiteral(
    "Step1. Open Makerbot Desktop, select the device name in the menu.<br><font "
    "size=\"4\">&nbsp;&nbsp;&nbsp;Devices->Select Type of Device->Replicator 2, or "
    "2X</font><br><br>");
inline const QString step2 =
    QStringLiteral("Step2. Load model,to slice,and get a gcode format file.<br><br>");
inline const QString step3 = QStringLiteral(
    "Step3. Run this software, 'Start', select Step2's file, click 'Switch', then you get a new "
    "gcode format file in a same folder. If you feel that the parameter is not correct, you can "
    "set it and click the 'reSwitch' button, you will regain the file. <br><br>");
inline const QString step4 = QStringLiteral(
    "Step4. Copy new file to SD card, let's print it.<br><h3>NOTES</h3>Our official website: ");
// %1: the site's address, %2: its host name.
inline const QString siteLink = QStringLiteral("<a href = \"%1\"><strong>%2</strong></a>");
inline const QString adviseUs = QStringLiteral("<br>Advise us: <strong>");
inline const QString closing = QStringLiteral(
    "</strong><br>You can download the latest version and get more information on <strong>our "
    "website</strong>.<br>Enjoy!   :)");

} // namespace helptexts
