#pragma once

#include "core/timing/commandreader.h"
#include "core/timing/handoff.h"

#include <QIODevice>

#include <thread>
#include <vector>

class TimeModel;

// The converted body on its way into the output, read by the time model in the order it is
// written; offsets in the model are bytes from the first one written here. With `ownThreads`
// the commands are read on one thread of its own and timed on another, each a few blocks behind
// the one before, so the conversion waits for them only when they fall that far behind;
// finish() lets them catch up.
class TimedOutput : public QIODevice, private CommandReader::Sink
{
public:
    TimedOutput(QIODevice &output, TimeModel &model, bool ownThreads);
    ~TimedOutput() override;

    // The model has read everything written.
    void finish();

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

private:
    void take(CommandReader::Batch &batch) override;
    void readOn();
    void timeOn();

    QIODevice &output;
    TimeModel &model;
    CommandReader reader;
    Handoff<std::vector<char>> blocks;
    Handoff<CommandReader::Batch> batches;
    std::vector<char> block; // the next block to hand on
    std::thread readingThread;
    std::thread timingThread;
};
