#include "core/blockedfirstpass.h"

#include "core/blocklinereader.h"
#include "core/gcodewriter.h"

#include <QIODevice>

#include <cstring>
#include <string_view>
#include <system_error>
#include <thread>

namespace {

// More blocks in flight let more threads work, at about a megabyte each.
constexpr int spareBlocks = 2;
constexpr int maxThreads = 6;
constexpr int blockWriterSize = 1 << 14;
constexpr size_t lookLimit = 4 * BlockLineReader::defaultBlockSize;

// Bytes written into memory, kept for the block they belong to.
class MemoryDevice : public QIODevice
{
public:
    MemoryDevice() { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    std::vector<char> bytes;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        bytes.insert(bytes.end(), data, data + size);
        return size;
    }
};

// Output that only the state matters of.
class Nowhere : public QIODevice
{
public:
    Nowhere() { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 size) override { return size; }
};

bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool sameRange(const AxisRange &a, const AxisRange &b)
{
    return sameBits(a.minimum, b.minimum) && sameBits(a.maximum, b.maximum);
}

// Exactly the same, bit for bit: a state that differs in any way gives another output.
bool sameState(const FirstPass::State &a, const FirstPass::State &b)
{
    const BodyTranslator::Position &x = a.body.position;
    const BodyTranslator::Position &y = b.body.position;
    return a.started == b.started && a.skipped == b.skipped && sameRange(x.extent.x, y.extent.x)
           && sameRange(x.extent.y, y.extent.y) && sameRange(x.extent.z, y.extent.z)
           && sameBits(x.currentA, y.currentA) && sameBits(x.currentB, y.currentB)
           && sameBits(x.referenceA, y.referenceA) && sameBits(x.referenceB, y.referenceB)
           && sameBits(x.currentZ, y.currentZ) && a.body.fans.heightFanOn == b.body.fans.heightFanOn
           && a.body.fans.bridgeFanOn == b.body.fans.bridgeFanOn && sameBits(a.body.fans.bridgeZ, b.body.fans.bridgeZ)
           && a.body.accelstate == b.body.accelstate;
}

} // namespace

struct BlockedFirstPass::Slot
{
    LineBlock lines;
    std::string_view run; // in lines.bytes, once read
    qint64 runOffset = 0;
    bool read = false;
    bool splitting = false;
    bool split = false;
    bool translating = false;
    bool translated = false;
    bool endsPass = false;
    FirstPass::State start; // what the translation started from
    FirstPass::State end;   // where it ended
    std::vector<char> text;
    std::vector<char> front;
    std::vector<qint64> steps;
    bool endKnown = false;
    FirstPass::State knownEnd; // from the translation or the quick look, whichever came first

    // For the next block, keeping what has been allocated.
    void reuse()
    {
        read = splitting = split = translating = translated = endsPass = endKnown = false;
    }
};

// What one thread needs: the rules with their output in memory, and the rules once more for
// the quick look, whose output goes nowhere.
struct BlockedFirstPass::Worker
{
    Worker(const ConversionInputs &job, ProgressStep &progress)
        : textOut(text, blockWriterSize)
        , frontOut(frontText, blockWriterSize)
        , rules(job, rulesAccel, frontOut, textOut, progress)
        , lookOut(look, blockWriterSize)
        , lookFront(look, blockWriterSize)
        , quickRules(job, quickAccel, lookFront, lookOut, progress)
    {
        quickRules.setMoveTextWanted(false);
        quickRules.recordStepsIn(&quickSteps);
    }

    MemoryDevice text;
    MemoryDevice frontText;
    quint8 rulesAccel = 0;
    GcodeWriter textOut;
    GcodeWriter frontOut;
    FirstPass rules;
    Nowhere look;
    quint8 quickAccel = 0;
    GcodeWriter lookOut;
    GcodeWriter lookFront;
    FirstPass quickRules;
    std::vector<qint64> quickSteps;
};

BlockedFirstPass::BlockedFirstPass(const ConversionInputs &job, quint8 &accelstate, GcodeWriter &front,
                                   GcodeWriter &out, ProgressStep &progress, int threadCount)
    : job(job)
    , accelstate(accelstate)
    , front(front)
    , out(out)
    , progress(progress)
    , threadCount(qBound(1, threadCount, maxThreads))
{
    for (int i = 0; i < this->threadCount + spareBlocks; ++i)
        ring.push_back(std::make_unique<Slot>());
    written.body.accelstate = accelstate;
}

BlockedFirstPass::~BlockedFirstPass() = default;

FirstPass::Outcome BlockedFirstPass::run(BlockLineReader &reader)
{
    source = &reader;
    std::vector<std::unique_ptr<Worker>> workers;
    for (int i = 0; i < threadCount; ++i)
        workers.push_back(std::make_unique<Worker>(job, progress));
    std::vector<std::thread> threads;
    for (int i = 1; i < threadCount; ++i) {
        try {
            threads.emplace_back(&BlockedFirstPass::work, this, std::ref(*workers[size_t(i)]), false, true);
        } catch (const std::system_error &) {
            break; // the threads there are do it all
        }
    }
    work(*workers[0], true, threads.empty());
    for (std::thread &thread : threads)
        thread.join();

    accelstate = written.body.accelstate;
    if (out.failed())
        return FirstPass::Outcome::WriteFailed;
    if (!endedByMarker && source->failed())
        return FirstPass::Outcome::ReadFailed;
    endedEarly = !endedByMarker;
    // The ending, from where the rules stand after the last block.
    FirstPass ending(job, accelstate, front, out, progress);
    ending.setState(written);
    ending.writeEnding();
    return out.failed() ? FirstPass::Outcome::WriteFailed : FirstPass::Outcome::Complete;
}

// Only the caller's thread writes, so the output and the progress codes come from the
// thread that runs the job, as with one thread. With others to translate, it keeps to writing
// and reading, so the blocks go out as soon as they are ready.
void BlockedFirstPass::work(Worker &worker, bool writes, bool translates)
{
    std::unique_lock<std::mutex> lock(mutex);
    while (!done) {
        if (!((writes && tryWrite(worker, lock))
              || (translates && (tryLookAhead(worker, lock) || tryTranslate(worker, lock))) || tryRead(lock)
              || trySplit(lock)))
            (writes ? writerWake : helperWake).wait(lock);
    }
}

// One helper and the writer look again: each change makes at most a step or two ready, and
// whoever made it looks again itself. The end wakes everyone.
void BlockedFirstPass::announce()
{
    if (done) {
        helperWake.notify_all();
        writerWake.notify_all();
        return;
    }
    helperWake.notify_one();
    writerWake.notify_one();
}

BlockedFirstPass::Slot &BlockedFirstPass::slot(quint64 block)
{
    return *ring[size_t(block % ring.size())];
}

bool BlockedFirstPass::stateBefore(quint64 block, FirstPass::State &state)
{
    if (block == nextToWrite) {
        state = written;
        return true;
    }
    if (block == 0 || block <= nextToWrite)
        return false;
    const Slot &before = slot(block - 1);
    if (!before.endKnown)
        return false;
    state = before.knownEnd;
    return true;
}

// The next block in order goes out, translated again first if it started from another state
// than the real one.
bool BlockedFirstPass::tryWrite(Worker &worker, std::unique_lock<std::mutex> &lock)
{
    if (writing || nextToWrite == nextToRead || !slot(nextToWrite).translated)
        return false;
    writing = true;
    Slot &block = slot(nextToWrite);
    lock.unlock();

    if (!sameState(block.start, written)) {
        block.start = written;
        translate(worker, block);
    }
    if (!block.front.empty())
        front.write(std::string_view(block.front.data(), block.front.size()));
    for (qint64 offset : block.steps)
        progress.step(offset);
    out.write(std::string_view(block.text.data(), block.text.size()));
    const bool failed = out.failed();

    lock.lock();
    written = block.end;
    ++nextToWrite;
    knownUpTo = std::max(knownUpTo, nextToWrite);
    writing = false;
    endedByMarker = block.endsPass;
    if (failed || block.endsPass || (sourceDone && nextToWrite == nextToRead))
        done = true;
    announce();
    return true;
}

// Where the rules stand at the end of a block that is being translated, found quickly so
// that the next block need not wait for it.
bool BlockedFirstPass::tryLookAhead(Worker &worker, std::unique_lock<std::mutex> &lock)
{
    if (lookingAhead || knownUpTo >= nextToRead)
        return false;
    Slot &block = slot(knownUpTo);
    FirstPass::State state;
    // A block of huge lines is left to its translation: a second copy of them costs more memory
    // than the wait.
    if (!block.split || block.translated || block.lines.bytes.size() > lookLimit
        || !stateBefore(knownUpTo, state))
        return false;
    lookingAhead = true;
    lookedAt = knownUpTo;
    lock.unlock();

    worker.quickRules.setState(state);
    worker.quickSteps.clear();
    worker.quickRules.translateBlock(block.lines);
    const FirstPass::State end = worker.quickRules.state();

    lock.lock();
    lookingAhead = false;
    noteKnownEnd(block, end);
    announce();
    return true;
}

bool BlockedFirstPass::tryTranslate(Worker &worker, std::unique_lock<std::mutex> &lock)
{
    for (quint64 k = nextToWrite; k < nextToRead; ++k) {
        Slot &block = slot(k);
        if (!block.split || block.translating || !stateBefore(k, block.start))
            continue;
        block.translating = true;
        lock.unlock();
        translate(worker, block);
        lock.lock();
        block.translated = true;
        noteKnownEnd(block, block.end);
        announce();
        return true;
    }
    return false;
}

bool BlockedFirstPass::tryRead(std::unique_lock<std::mutex> &lock)
{
    // The slot must be free of the block before, which a quick look may still be reading.
    if (reading || sourceDone || nextToRead >= nextToWrite + ring.size()
        || (lookingAhead && &slot(lookedAt) == &slot(nextToRead)))
        return false;
    reading = true;
    Slot &block = slot(nextToRead);
    block.reuse();
    lock.unlock();

    const bool got = source->nextRun(block.lines.bytes, block.run);
    block.runOffset = source->runOffset();

    lock.lock();
    reading = false;
    if (got) {
        block.read = true;
        ++nextToRead;
    } else {
        sourceDone = true;
        if (nextToWrite == nextToRead)
            done = true;
    }
    announce();
    return true;
}

bool BlockedFirstPass::trySplit(std::unique_lock<std::mutex> &lock)
{
    for (quint64 k = nextToWrite; k < nextToRead; ++k) {
        Slot &block = slot(k);
        if (!block.read || block.splitting)
            continue;
        block.splitting = true;
        lock.unlock();
        block.lines.split(block.run, block.runOffset, k == 0);
        lock.lock();
        block.split = true;
        announce();
        return true;
    }
    return false;
}

// The block from its start state, its output kept in the slot.
void BlockedFirstPass::translate(Worker &worker, Slot &block)
{
    worker.text.bytes.swap(block.text);
    worker.frontText.bytes.swap(block.front);
    worker.text.bytes.clear();
    worker.frontText.bytes.clear();
    block.steps.clear();
    worker.rules.recordStepsIn(&block.steps);
    worker.rules.setState(block.start);
    block.endsPass = !worker.rules.translateBlock(block.lines);
    worker.textOut.flush();
    worker.frontOut.flush();
    block.end = worker.rules.state();
    worker.text.bytes.swap(block.text);
    worker.frontText.bytes.swap(block.front);
}

void BlockedFirstPass::noteKnownEnd(Slot &block, const FirstPass::State &end)
{
    if (!block.endKnown) {
        block.knownEnd = end;
        block.endKnown = true;
    }
    while (knownUpTo < nextToRead && slot(knownUpTo).endKnown)
        ++knownUpTo;
}
