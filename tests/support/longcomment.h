#pragma once

#include <QByteArray>

namespace testenv {

// A comment of more than three times what the line reader holds of a line, for a line that it
// begins `from` bytes into. Where the reader's later pieces of that line begin stands a move far
// across the plate, drawn if the rest of a long line were ever read as lines of their own.
QByteArray longComment(int from);

} // namespace testenv
