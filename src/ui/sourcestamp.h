#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

// A source file as the scan found it: its size and its last change. Converting a file that was
// replaced after Select would apply the findings of the file before it (the length of its start
// block, its temperatures) to another file.
class SourceStamp
{
public:
    static SourceStamp of(const QString &path);

    // Another file stands under the name now. A file that is gone has not changed: the
    // conversion itself reports that it cannot be read.
    bool changedSince(const SourceStamp &scanned) const;

private:
    bool exists = false;
    qint64 size = 0;
    QDateTime modified;
};
