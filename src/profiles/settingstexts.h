#pragma once

// The fixed texts of the Settings window and the new-profile window, kept in one place so a
// change is made once.
namespace settingstexts {

inline constexpr char settingsTitle[] = "Settings  |  Zelvatrin";
inline constexpr char newPrinterTitle[] = "New 3D printer";
inline constexpr char newPrinterPlaceholder[] =
    "Name of the new printer profile, then Enter (Esc cancels)";

// "Print center is (" + X/2 + "," + Y/2 + ")"
inline constexpr char centerPrefix[] = "Print center is (";
inline constexpr char centerSeparator[] = ",";
inline constexpr char centerSuffix[] = ")";

// The plate compared with the Replicator 2 plate (285 x 153).
inline constexpr char plateMoreAdvice[] =
    "Your print plate is more than replicator2 or 2x, will print in the middle.";
inline constexpr char xLessAdvice[] =
    "Your X width is less than replicator2, pay attention to print the model not too loog.";
inline constexpr char plateLessAdvice[] =
    "Your print plate is less than replicator2, pay attention to print the model not too big.";
inline constexpr char yLessAdvice[] =
    "Your Y width is less than replicator2, pay attention to print the model not too wide.";

// A plate width the conversion cannot use: shown instead of the plate advice, and as the
// reason when saving is refused.
inline constexpr char wholeWidthAdvice[] =
    "X and Y widths must be whole millimetres above 0 before this profile can be used.";
inline constexpr char wholeWidthRefusal[] =
    "Not saved: X and Y widths must be whole millimetres above 0.";
// The width fields' tip for a refused character.
inline constexpr char xWidthLabel[] = "X width";
inline constexpr char yWidthLabel[] = "Y width";
inline constexpr char widthRule[] = "give whole millimetres in digits, such as 300.";

// A profile name that would not stay a plain file in the configuration folder, or that
// Windows or Linux refuse as a file name.
inline constexpr char unsafeNameHint[] =
    "Not allowed: / \\ : * ? \" < > |, control characters, device names such as CON or NUL, "
    "very long names.";
inline constexpr char unsafeNameRefusal[] =
    "Not saved: that name would leave the profile folder or is refused as a file name.";

// An empty name, or blanks alone: blanks around a name are not part of it.
inline constexpr char nameNeededHint[] = "Type a name for the new printer profile.";
inline constexpr char nameNeededRefusal[] = "Not saved: a profile needs a name; use Save as.";

// "Not saved: the profile file " + file name + " could not be written."
inline constexpr char saveFailedPrefix[] = "Not saved: the profile file ";
inline constexpr char saveFailedSuffix[] = " could not be written.";
inline constexpr char cacheFailed[] =
    "Saved, but ZV_CACHE could not be written: the next start will not open this profile.";

// "A profile named " + name + " already exists. Replace it?"
inline constexpr char replaceQuestionPrefix[] = "A profile named ";
inline constexpr char replaceQuestionSuffix[] = " already exists. Replace it?";
inline constexpr char replaceAction[] = "Replace";
// "Delete the profile " + name + "? This cannot be undone."
inline constexpr char deleteQuestionPrefix[] = "Delete the profile ";
inline constexpr char deleteQuestionSuffix[] = "? This cannot be undone.";
inline constexpr char deleteAction[] = "Delete";

// The temperature plan's fields, their rules as the refusal tip gives them, and the note under them.
inline constexpr char standbyLabel[] = "Standby";
inline constexpr char standbyRule[] = "give whole degrees from 0 to 300 in digits, or leave it empty.";
inline constexpr char preheatLabel[] = "Preheat";
inline constexpr char preheatRule[] = "give whole seconds from 0 to 3600 in digits, or leave it empty.";
inline constexpr char standbyExplanation[] =
    "With a standby temperature, a nozzle that waits long for its next use cools to it, is heated "
    "again the preheat time before that use and switched off after its last. Empty: both nozzles "
    "stay hot to the end. Preheat is 30 s when empty.";

// "Could not delete " + file name + ": " + the system's reason.
inline constexpr char deleteFailedPrefix[] = "Could not delete ";
inline constexpr char deleteFailedSeparator[] = ": ";

} // namespace settingstexts
