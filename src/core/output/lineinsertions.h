#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <vector>

// Lines to put into a converted file once its body is written and modelled, each before the
// body's line that starts at a given offset (bytes from the body's start, as the body was fed
// to the time model); an offset at or past the body's end puts the lines at the end. Lines
// for the same offset keep the order they were added in. Lines may also take the place of
// whole lines of the body. The output applies them while it
// copies the body behind its front (FrontBehindOutput::finish), a pass that runs only when
// there is something to insert.
class LineInsertions
{
public:
    struct Insertion
    {
        qint64 offset;
        QByteArray lines; // whole lines, each with its line feed
        qint64 replaced = 0; // bytes of the body from `offset` that are left out for them
    };

    void insertBefore(qint64 offset, const QByteArray &lines);
    // In place of the body's whole lines from `offset` to `offset + length`.
    void replace(qint64 offset, qint64 length, const QByteArray &lines);
    // Those of `other` after these.
    void add(const LineInsertions &other);
    bool isEmpty() const { return added.empty(); }
    // In the order of their offsets.
    std::vector<Insertion> inOrder() const;

private:
    std::vector<Insertion> added;
};
