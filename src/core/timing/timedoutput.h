#pragma once

#include <QIODevice>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

class TimeModel;

// The converted body on its way into the output, read by the time model in the order it is
// written; offsets in the model are bytes from the first one written here. With `ownThread`
// the model reads on a thread of its own, a few blocks behind the writes, so the conversion
// waits for it only when it falls that far behind; finish() lets it catch up.
class TimedOutput : public QIODevice
{
public:
    TimedOutput(QIODevice &output, TimeModel &model, bool ownThread);
    ~TimedOutput() override;

    // The model has read everything written.
    void finish();

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

private:
    void readOn();

    QIODevice &output;
    TimeModel &model;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::vector<char>> queued;
    std::vector<std::vector<char>> spare;
    bool finished = false;
    std::thread reader;
};
