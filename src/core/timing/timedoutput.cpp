#include "core/timing/timedoutput.h"

#include "core/timing/timemodel.h"

#include <algorithm>
#include <system_error>

namespace {

// What is written goes to the reading thread in blocks of this size, a few queued; with the one
// being read and the one being filled about a megabyte.
constexpr qint64 blockSize = 256 * 1024;
constexpr size_t queuedBlocks = 2;
// Batches of commands read but not yet timed, besides the one being timed and the one being
// filled: half a megabyte in all.
constexpr size_t batchLines = 1024;
constexpr size_t queuedBatches = 2;

} // namespace

TimedOutput::TimedOutput(QIODevice &output, TimeModel &model, bool ownThreads)
    : output(output)
    , model(model)
    , reader(*this, batchLines)
    , blocks(queuedBlocks)
    , batches(queuedBatches)
{
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    if (!ownThreads)
        return;
    try {
        timingThread = std::thread(&TimedOutput::timeOn, this);
        readingThread = std::thread(&TimedOutput::readOn, this);
    } catch (const std::system_error &) {
        // read and time on the writer's thread
        batches.close();
        if (timingThread.joinable())
            timingThread.join();
    }
}

TimedOutput::~TimedOutput()
{
    finish();
}

void TimedOutput::finish()
{
    if (!readingThread.joinable())
        return;
    blocks.close();
    readingThread.join();
    timingThread.join();
}

qint64 TimedOutput::writeData(const char *data, qint64 size)
{
    const qint64 written = output.write(data, size);
    if (written != size) {
        setErrorString(output.errorString());
        return -1;
    }
    if (!readingThread.joinable()) {
        model.read(std::string_view(data, size_t(size)));
        return size;
    }
    for (qint64 at = 0; at < size; at += blockSize) {
        block.assign(data + at, data + std::min(size, at + blockSize));
        blocks.give(block);
    }
    return size;
}

void TimedOutput::take(CommandReader::Batch &batch)
{
    batches.give(batch);
    batch.clear();
}

void TimedOutput::readOn()
{
    std::vector<char> read;
    while (blocks.take(read))
        reader.read(std::string_view(read.data(), read.size()));
    reader.finish();
    batches.close();
}

void TimedOutput::timeOn()
{
    CommandReader::Batch batch;
    while (batches.take(batch))
        model.take(batch);
}
