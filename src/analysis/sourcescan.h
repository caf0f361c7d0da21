#pragma once

#include <QString>
#include <QStringList>

class Converter;

enum class ScanVerdict {
    MakerBot,     // offered for conversion
    Foreign,      // not written by MakerBot Desktop
    Unreadable,   // the file cannot be opened
    NoModelStart, // no "M73 P0;" progress line before the stop: the model's start is unknown
    Empty,        // nothing but blanks and line ends
    NotText,      // data such as a picture: a control character no text holds
};

struct ScanReport
{
    ScanVerdict verdict = ScanVerdict::Foreign;
    // Paragraphs for the message pane, in order: the first replaces the pane's content,
    // the others are appended. Notices are wrapped in <strong>.
    QStringList paragraphs;
};

// Reads the head of record.inputfile and fills the record's scan members. The caller has
// reset the record and set inputfile to the canonical path of the chosen file.
ScanReport scanSourceFile(Converter &record);
