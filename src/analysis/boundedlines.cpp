#include "analysis/boundedlines.h"

#include <QFile>

BoundedLines::BoundedLines(QFile &file)
    : file(file)
{
}

bool BoundedLines::next(QByteArray &line)
{
    if (inLongLine)
        skipRestOfLine();
    line = file.readLine(scanLineLimit);
    if (line.isEmpty())
        return false; // a line holds at least its line feed or one byte
    inLongLine = !line.endsWith('\n');
    if (!inLongLine)
        line.chop(1);
    // Line ends as a text stream removes them: "\n", "\r\n", or a "\r" that ends the file.
    if (line.endsWith('\r'))
        line.chop(1);
    return true;
}

// Blocks up to the line feed, then back to just after it.
void BoundedLines::skipRestOfLine()
{
    inLongLine = false;
    for (;;) {
        const QByteArray block = file.read(scanLineLimit);
        if (block.isEmpty())
            return;
        const int feed = block.indexOf('\n');
        if (feed >= 0) {
            file.seek(file.pos() - (block.size() - feed - 1));
            return;
        }
    }
}
