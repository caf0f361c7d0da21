/*
 * Places three moves exactly one, two and three times the reader's limit into the line, counting
 * the `from` bytes before the comment.
 */
#include "longcomment.h"

#include "core/reading/blocklinereader.h"

namespace testenv {

QByteArray longComment(int from)
{
    const qint64 held = BlockLineReader::heldLineLimit;
    QByteArray comment;
    for (int piece = 1; piece <= 3; ++piece) {
        comment += QByteArray(int(piece * held - from - comment.size()), 'c');
        comment += "G1 X100.000 Y80.000 Z0.600 F1800 E90.00000";
    }
    return comment + QByteArray(1000, 'c');
}

} // namespace testenv
