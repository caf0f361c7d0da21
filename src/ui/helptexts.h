/*
 * Holds the help window's title and the rich-text pieces that helpPageHtml() and warningsHelp()
 * join into its page. The pieces are HTML fragments joined with nothing between them, so they
 * bring their own line breaks, and a tag may open in one piece and close in another: the order of
 * the join matters. Pieces with %1 and up are templates filled by QString::arg during the join.
 * arg replaces a per cent sign only where a number follows it, so the "100 %" in printerTimeHelp
 * stays as typed.
 */
#pragma once

#include <QString>

// The texts of the help window, kept in one place so a wording is changed once.
namespace helptexts {

// The maker's web site (the page's one link) and contact address (shown, not linked).
inline const QString helpSiteUrl = QStringLiteral("https://www.zorpek.example/");
// Joined into the page unescaped, between adviseUs and closing, so a < or & here would be read as
// markup.
inline const QString helpContactEmail = QStringLiteral("support@zorpek.example");

// Goes to setWindowTitle(), not into the page: plain text, where tags or entities would show as
// typed.
inline const QString title = QStringLiteral("Help  |  Zelvatrin");

// The page, in the order it is shown.
inline const QString introduction = QStringLiteral(
    "<h3>INTRODUCTION</h3>At first this software only works on ZORPEK 3D printers. Later, our "
    "team found it easy to use, and good results. So we want more friends to use.<br><strong>Yes, "
    "this software is useful for Raprep printers !</strong><br><br>");
// HTML collapses ordinary blanks, hence the &nbsp; run that indents the menu path.
inline const QString step1 = QStringLiteral(
    "Step1. Open Makerbot Desktop, select the device name in the menu.<br><font "
    "size=\"4\">&nbsp;&nbsp;&nbsp;Devices->Select Type of Device->Replicator 2, or "
    "2X</font><br><br>");
inline const QString step2 =
    QStringLiteral("Step2. Load model,to slice,and get a gcode format file.<br><br>");
// The button names are typed out here, unlike the four control names that previewHelp receives
// through arg, so renaming a button means editing this text too.
inline const QString step3 = QStringLiteral(
    "Step3. Run this software, 'Start', select Step2's file, click 'Switch', then you get a new "
    "gcode format file in a same folder. If you feel that the parameter is not correct, you can "
    "set it and click the 'reSwitch' button, you will regain the file. <br><br>");
// Must come right before siteLink: the sentence ends open, with a blank, and the link completes
// it.
inline const QString step4 = QStringLiteral(
    "Step4. Copy new file to SD card, let's print it.<br><h3>NOTES</h3>Our official website: ");
// %1: the site's address, %2: its host name.
inline const QString siteLink = QStringLiteral("<a href = \"%1\"><strong>%2</strong></a>");
// Leaves <strong> open so that the contact address is bold; closing starts with the matching end
// tag. The three belong together, in that order.
inline const QString adviseUs = QStringLiteral("<br>Advise us: <strong>");
inline const QString closing = QStringLiteral(
    "</strong><br>You can download the latest version and get more information on <strong>our "
    "website</strong>.<br>Enjoy!   :)");

// After the page: what Preview shows and what the warnings say. Each warning is quoted as the
// pane shows it, with "…" for what the file fills in, and followed by what it means.
inline const QString beforePrinting = QStringLiteral("<h3>BEFORE YOU PRINT</h3>");
// %1 to %4: the Preview window's "this layer", "up to this layer", "travel moves" and "Fit".
inline const QString previewHelp = QStringLiteral(
    "<strong>Preview.</strong> Once a file is converted, 'Preview' beside Settings and Help shows "
    "the new file as the printer will move, seen from above on the plate of the printer profile "
    "(its front at the bottom, the corner 0,0 marked). The right nozzle T0 draws in blue and the "
    "left nozzle T1 in orange, the priming lines included; whatever lies outside the plate is "
    "red. The legend gives for each nozzle its temperature, the filament it takes from the spool "
    "and the slicer's weight, says when the left nozzle's parts print with T0, and gives the layer "
    "shown and the model's extents. A nozzle heated below 170 °C extrudes nothing: what it would "
    "print is purple, and its filament is not counted.<br>The slider picks a layer: '%1' shows that layer alone, '%2' shows it in "
    "full colour over the layers below it, faded; '%3' adds the moves that do not print. The "
    "second slider draws that layer up to one of its moves, the nozzle marked where it ends, so "
    "you can follow the order in which it prints (Tab to it, then step it with the arrow keys). "
    "Triangles in the new nozzle's colour mark the tool changes, counted in the legend; dots mark "
    "retractions and rings restarts; the boxes 'tool changes' and 'retractions' hide them. Turn the "
    "mouse wheel to zoom at the pointer and drag to move the picture. The window opens framed on "
    "the print; '%4' or a double-click goes between the plate with all of the print and the "
    "print alone. When 'reSwitch' writes the file again, an open "
    "Preview reads it again.<br><br>");
// %1: the pane's line of the printer's time, for an example.
inline const QString printerTimeHelp = QStringLiteral(
    "<strong>Printer's time.</strong> After 'Switch' the pane says how long your printer takes for "
    "the new file, for example \"%1\" The 'Takes about' line that comes when you select a file is "
    "the slicer's guess for a Replicator 2, often far off; this one goes through every line of the "
    "new file as a Marlin printer runs it, with the speeds and accelerations that the profile's Start "
    "code sets (Marlin's own where it sets none). 'moves' is the printing and travelling, 'heating' "
    "the time the printer stands still until the bed and the nozzles are hot. Tick 'Remaining time on "
    "the printer's display' in Settings and the new file tells the printer how far it is and how many "
    "minutes are left by this time (M73 P40 R52, shown while it prints from the SD card), the waits "
    "for a resting nozzle included, and ends at 100 % and 0 minutes; the slicer's own percentages "
    "are then left out of the file.<br><br>");
// Joined without arg, so its numbers are fixed examples. M104 sets a target and returns at once,
// which lets the other nozzle print on while this one heats; M109 holds the printer until the
// target is reached, hence its place right before the nozzle is selected. The 30-second default is
// also stated in settingstexts::standbyExplanation, so change both together.
inline const QString idleNozzleHelp = QStringLiteral(
    "<strong>Idle nozzle.</strong> Unless told otherwise, the new file keeps both nozzles at print "
    "temperature from start to end, and the one that waits oozes and strings over the print. Give a "
    "standby temperature in Settings (for example 150 for a filament printed at 230) and a nozzle "
    "that waits long for its next use rests: the new file cools it to standby as the other nozzle "
    "takes over (M104 T1 S150), heats it again the preheat time of printing before it is needed "
    "(30 seconds unless you give another; M104 T1 S230), and right before it is selected waits "
    "until it is hot (M109 T1 S230, which only waits when it is not). A nozzle that waits only "
    "briefly stays hot, one that has printed its last part is switched off (M104 T1 S0), and one "
    "that never prints is neither heated nor primed. After 'Switch' the pane says how often each "
    "nozzle rests and how long the printer waits at tool changes; the Preview's legend says it "
    "under each nozzle, and that no move is printed below its print temperature (a move that is, "
    "in a file whose heater lines were changed by hand, is drawn green and counted). Leave the "
    "standby temperature empty to keep both nozzles hot.<br><br>");
// warningsHelp() starts with this and appends one warningEntry for each row of its table, so the
// table's order is the order on the page.
inline const QString warningsIntro = QStringLiteral(
    "<strong>Warnings.</strong> Bold lines in the message pane before or after 'Calculating'. "
    "The new file is written all the same; read them before hours of printing.<br><br>");
// Passed to the warning templates in place of real values. The sign is not ASCII, nor are the
// degree signs in other pieces, so the compiler must read this header as UTF-8.
inline const QString filled = QStringLiteral("…");
// %1: a warning as the pane shows it, %2: what it means.
inline const QString warningEntry = QStringLiteral("%1<br>%2<br><br>");
// This and the other explanations below fill %2 of warningEntry, which adds the line breaks after
// them; that is why they end without any.
inline const QString nozzleLeftColdMeans = QStringLiteral(
    "The file's weight line says the right nozzle prints, but E0 holds 0, so the new file leaves "
    "it cold and gives it no priming line. Type the filament's temperature (for example 230 for "
    "ABS, 210 for PLA) and click 'reSwitch'.");
// Explains two messages at once, as the quoted warning has t1PrimedCold nested in it. As worded,
// E1 at 100 is within the 150 limit, so the right nozzle prints the left one's parts; it is also
// above 70, so the left nozzle is heated and primed, yet below 170, so no filament comes out. An
// E1 of 160 is past the 150 limit but still under 170, the case nozzleTooCoolMeans describes.
inline const QString leftPartsGoRightMeans = QStringLiteral(
    "At 150 °C or less the left nozzle counts as unused: every tool change of the new file "
    "selects the right nozzle, which prints the left one's parts in its own filament. Above "
    "70 °C the left nozzle is still heated and gets its priming line, but below 170 °C it pushes "
    "no filament through it; the priming then selects the right nozzle for the model. To print "
    "with both nozzles, type the left filament's temperature in E1.");
// Names no nozzle, because the warning takes its label and nozzle as arguments; the page merely
// quotes it with E0. The 170 limit also stands in previewHelp and leftPartsGoRightMeans, so the
// three must agree.
inline const QString nozzleTooCoolMeans = QStringLiteral(
    "Marlin firmware refuses to extrude below 170 °C unless it was built otherwise, so the "
    "nozzle would move through its parts without printing them. Type the filament's temperature.");
// The 4 and 7 mm are typed digits, not taken from a constant, so they have to be kept in step by
// hand with the code that writes the priming lines.
inline const QString printLeavesPlateMeans = QStringLiteral(
    "The moves of the new file, or its priming lines 4 and 7 mm in front of the model's first "
    "layers, reach beyond the plate of the printer profile. Some printers travel a little beyond "
    "it; otherwise move the model in the slicer or correct the plate in Settings.");
// An exception to warningsIntro, which says the file is written all the same; the second sentence
// here has to stay for that reason.
inline const QString standbyNotBelowPrintMeans = QStringLiteral(
    "A resting nozzle must be cooler than when it prints. Nothing is written: lower the standby "
    "temperature in Settings, or leave it empty.");
// For example, a nozzle that needs 50 seconds to heat back but gets a 30-second preheat holds the
// printer for 20 seconds at that change.
inline const QString preheatTooShortMeans = QStringLiteral(
    "A resting nozzle needs longer to heat back than the preheat gives it, so the printer stands "
    "still at each such change for the difference. Give a longer preheat or a higher standby "
    "temperature in Settings.");
inline const QString sourceEndedEarlyMeans = QStringLiteral(
    "The file has no end line of the slicer, so a copy or a download probably cut it short. "
    "Compare its size with the original, or slice it again.");

} // namespace helptexts
