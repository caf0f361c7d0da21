#pragma once

#include <QString>

// The message pane's paragraphs are plain text, all but the program's own notices: those are
// markup that starts with "<strong>", every file name in them escaped. Deciding by that mark,
// not by what a paragraph looks like, keeps a file name holding '<' or '&' as it is.
namespace paneparagraph {

bool isNotice(const QString &paragraph);
// What the user reads: a notice without its markup, any other paragraph as it stands.
QString plainText(const QString &paragraph);

} // namespace paneparagraph
