#pragma once

// The fixed texts of the profile and cache files, kept in one place so a change is made once.
namespace profiletexts {

inline constexpr char defaultProfileFileName[] = "Zorpek_3D_Printer.ini";
inline constexpr char cacheFileName[] = "ZV_CACHE";

// Profile file keys and block markers; case-sensitive, anchored at the start of a line.
inline constexpr char xwidthKey[] = "Xwidth:";
inline constexpr char ywidthKey[] = "Ywidth:";
inline constexpr char startMarker[] = "Start.gcode";
inline constexpr char endMarker[] = "End.gcode";
// Optional lines before the Start block, which versions without them ignore: the temperature an
// idle nozzle rests at, and how many seconds ahead of its next use it is heated again.
inline constexpr char standbyKey[] = "Standby:";
inline constexpr char preheatKey[] = "Preheat:";
// Optional lines before the Start block too: whether the output gets the display's lines of the
// remaining time ("on"), and how fast the heaters heat and cool, in °C per second.
inline constexpr char remainingTimeKey[] = "Remainingtime:";
inline constexpr char remainingTimeOn[] = "on";
inline constexpr char nozzleHeatingKey[] = "Nozzleheating:";
inline constexpr char nozzleCoolingKey[] = "Nozzlecooling:";
inline constexpr char bedHeatingKey[] = "Bedheating:";
inline constexpr char bedCoolingKey[] = "Bedcooling:";

// Cache file keys.
inline constexpr char defaultKey[] = "Default: ";
inline constexpr char lastfileKey[] = "Lastfile: ";

// The default profile: its plate lines, then the Start and End texts (the line feed before
// "End.gcode" belongs to the End text).
inline constexpr char defaultPlateLines[] = "Xwidth:400\n"
                                            "Ywidth:400\n"
                                            "\n";
inline constexpr char defaultStartText[] = "Start.gcode\n"
                                            "G21; metric values\n"
                                            "G90; absolute positioning\n"
                                            "M107; start with the fan off\n"
                                            "G28 X0 Y0; move X/Y to min endstops\n"
                                            "G28 Z0; move Z to min endstops\n"
                                            "G1 Z15.0 F3600 ;move Z\n"
                                            "; Here you can add some extrusion instructions.\n"
                                            "M117 Printing ... ; message to screen";
inline constexpr char defaultEndText[] = "\n"
                                          "End.gcode\n"
                                          "M107; fan off\n"
                                          "M104 T0 S0; extruder heater off\n"
                                          "M104 T1 S0; extruder heater off\n"
                                          "M140 S0; heated bed heater off (if you have it)\n"
                                          "M84; steppers off\n"
                                          "; OVER";

} // namespace profiletexts
