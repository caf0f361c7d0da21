#pragma once

#include <string_view>

// Every fixed text the conversion recognises in a source, writes for the printer or gives as
// its reason for not writing.
namespace gcodetext {

// Files of a job.
// The file in which older versions, which may run beside this one, keep the converted program
// between their two passes, never written here; the lock beside it keeps the conversions of all
// program instances one at a time.
constexpr char workFileName[] = "TEMP_GCODE";
constexpr char workLockSuffix[] = ".lock";
constexpr char outputPrefix[] = "ZV_";
// The ending of the name an output is saved under before it takes the output's name, where it
// cannot be saved under that name directly.
constexpr char partialSuffix[] = ".zv-partial";

// Why an output or a picture is not written, after its name as the system's reasons are.
constexpr char isLinkReason[] = "it is a symbolic link, and I don't write through links (the file it "
                                "leads to would be replaced). Remove the link and try again.";
constexpr char isSourceReason[] = "it is the file to convert under another name (a hard link), and I "
                                  "don't replace the file I read. Remove this name and try again.";
constexpr char isFolderReason[] = "Filename refers to a directory";
// %1: the file's path.
constexpr char isReadOnlyReason[] = "Existing file %1 is not writable";
constexpr char isShortcutReason[] = "a shortcut has this name, and I don't write beside it (the file it leads to "
                                    "would stay as it was). Remove the shortcut and try again.";
constexpr char isHeldOpenReason[] = "another program has it open and does not let me replace it. Close it in "
                                    "that program and try again.";

// Source lines, recognised by how they begin.
constexpr std::string_view endOfPrime = "; End of prime";
constexpr std::string_view comment = "; ";
constexpr std::string_view toolChange = "M135 ";
constexpr std::string_view extruderReset = "G92";
constexpr std::string_view move = "G1 ";
constexpr std::string_view lastProgress = "M73 P100";
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// Labels the slicer puts on its moves.
constexpr std::string_view bridge = "Bridge";
constexpr std::string_view restart = "Restart";
constexpr std::string_view retract = "Retract";
constexpr std::string_view inset = "Inset";
constexpr std::string_view infill = "Infill";

// Header.
constexpr std::string_view createdBy = "; Created by Zelvatrin 3.07";
constexpr std::string_view conversionTime = "; Conversion time: ";
constexpr char conversionTimeFormat[] = "yyyy/MM/dd hh:mm:ss";
constexpr std::string_view printTime = "; Print time: ";
constexpr std::string_view commentStart = "; ";
constexpr std::string_view bedWait = "M190 S";
constexpr std::string_view bedWaitNote = " ; wait for bed reach target temperature";
constexpr std::string_view t1Heat = "M104 T1 S";
constexpr std::string_view t1HeatNote = " ; set extruder target temperature";
constexpr std::string_view t0Wait = "M109 T0 S";
constexpr std::string_view t1Wait = "M109 T1 S";
constexpr std::string_view extruderWaitNote = " ; wait for extruder reach target temperature";
constexpr std::string_view startBlock = "; Start.gcode";
constexpr std::string_view startBlockEnd = "; ................................";
constexpr std::string_view startingModel = "; Starting model codes";
// Each nozzle's temperature plan, after the extent placeholders: "; Idle nozzle T1: ...".
constexpr std::string_view planComment = "; Idle nozzle T";

// Extent placeholders: written bare by the first pass, filled in the output.
constexpr std::string_view minimumPlaceholder = "M2006";
constexpr std::string_view maximumPlaceholder = "M2007";
constexpr std::string_view placeholderStem = "M200";
constexpr std::string_view minimumFilled = "M2006 X";
constexpr std::string_view minimumNote = "; for Zorpekn";
constexpr std::string_view maximumFilled = "M2007 X";
constexpr std::string_view maximumNote = "; for Zorpek";

// Priming.
constexpr std::string_view extrusionReset = "G92 E0; reset extrusion volume";
constexpr std::string_view selectT0 = "T0; Change to different tool";
constexpr std::string_view selectT1 = "T1; Change to different tool";
constexpr std::string_view moveX = "G1 X";
constexpr std::string_view wordY = " Y";
constexpr std::string_view wordZ = " Z";
constexpr std::string_view wordE = " E";
constexpr std::string_view primeMoveNote = " F1800; move to the position";
constexpr std::string_view primeNote = " F1800; prime";

// Tool change and extruder reset in the body.
constexpr std::string_view extrusionAmount = "; The amount of extrusion : ";
constexpr std::string_view t0Amount = "; T0 : ";
constexpr std::string_view t1Amount = "; T1 : ";
constexpr std::string_view defaultTool = "\nT0; set toolhead";
constexpr std::string_view resetAfterPrime = "; reset after prime";
constexpr std::string_view bareExtrusionReset = "G92 E0";

// Fan and acceleration lines.
constexpr std::string_view fanOn = "M106 S";
constexpr std::string_view fanOnAtHeight = "; Fan on at this height";
constexpr std::string_view fanOnBridging = "; Fan on while bridging";
constexpr std::string_view fanOffAfterBridging = "M107; Fan off after bridging";
constexpr std::string_view accelerationResetAtRetract = "M2106; Zorpek reset acceleration ";
constexpr std::string_view accelerationNewForInset = "M2105; Zorpek set new acceleration ";
constexpr std::string_view accelerationResetForInfill = "M2106; Zorpek reset new acceleration ";

// Ending.
constexpr std::string_view endLift = "G1 F1200 Z";
constexpr std::string_view endingModel = "; Ending model codes";

} // namespace gcodetext
