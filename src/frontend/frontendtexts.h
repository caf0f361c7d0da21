#pragma once

#include <QString>

// Texts that the window's pane and zelvatrin-cli both show.
namespace frontendtexts {

// %1: the source's file name, as markup-escaped text.
inline const QString sourceEndedEarly = QStringLiteral(
    "<strong>The file %1 ends before the print's end line, so it may be incomplete. Check that it "
    "was copied or downloaded in full.</strong>");

} // namespace frontendtexts
