#include "core/passes/firstpass.h"

#include "core/reading/blocklinereader.h"
#include "core/record/conversioninputs.h"
#include "core/output/gcodewriter.h"
#include "core/job/progressstep.h"

#include <QIODevice>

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

} // namespace

struct FirstPass::Slot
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
    bool goesOn = false; // its last line goes on past it, in pieces that only the writer reads
    FirstPassRules::State start; // what the translation started from
    FirstPassRules::State end;   // where it ended
    std::vector<char> text;
    std::vector<char> front;
    std::vector<qint64> steps;
    bool endKnown = false;
    FirstPassRules::State knownEnd; // from the translation or the quick look, whichever came first

    // For the next block, keeping what has been allocated.
    void reuse()
    {
        read = splitting = split = translating = translated = endsPass = goesOn = endKnown = false;
    }
};

// What one thread needs: the rules with their output in memory, and the rules once more for
// the quick look, whose output goes nowhere.
struct FirstPass::Worker
{
    Worker(const ConversionInputs &job, const QString &conversionTime)
        : textOut(text, blockWriterSize)
        , frontOut(frontText, blockWriterSize)
        , rules(job, 0, conversionTime)
        , lookOut(look, blockWriterSize)
        , lookFront(look, blockWriterSize)
        , quickRules(job, 0, conversionTime)
    {
        quickRules.setMoveTextWanted(false);
    }

    MemoryDevice text;
    MemoryDevice frontText;
    GcodeWriter textOut;
    GcodeWriter frontOut;
    FirstPassRules rules;
    Nowhere look;
    GcodeWriter lookOut;
    GcodeWriter lookFront;
    FirstPassRules quickRules;
};

FirstPass::FirstPass(const ConversionInputs &job, quint8 &accelstate, GcodeWriter &front, GcodeWriter &out,
                     ProgressStep &progress, int threadCount)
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

FirstPass::~FirstPass() = default;

FirstPass::Outcome FirstPass::run(BlockLineReader &reader)
{
    source = &reader;
    const QString conversionTime = ConversionInputs::conversionTimeNow();
    std::vector<std::unique_ptr<Worker>> workers;
    workers.push_back(std::make_unique<Worker>(job, conversionTime));
    // Side by side from two helpers on: one helper keeps up with reading and splitting alone.
    inPlace = threadCount <= 2;
    std::vector<std::thread> threads;
    for (int i = 1; i < threadCount; ++i) {
        workers.push_back(std::make_unique<Worker>(job, conversionTime));
        try {
            threads.emplace_back(&FirstPass::work, this, std::ref(*workers.back()), false);
        } catch (const std::system_error &) {
            break; // the threads there are do it all
        }
    }
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (threads.size() < 2)
            inPlace = true;
    }
    work(*workers.front(), true);
    for (std::thread &thread : threads)
        thread.join();

    accelstate = written.body.accelstate;
    if (out.failed())
        return Outcome::WriteFailed;
    if ((!endedByMarker || readFailedInLine) && source->failed())
        return Outcome::ReadFailed;
    endedEarly = !endedByMarker;
    FirstPassRules &ending = workers.front()->rules;
    ending.setState(written);
    ending.writeEnding(out);
    return out.failed() ? Outcome::WriteFailed : Outcome::Complete;
}

// Only the caller's thread writes, so the output and the progress codes come from the thread
// that runs the job. Helpers never translate the block that is written next in place.
void FirstPass::work(Worker &worker, bool writes)
{
    std::unique_lock<std::mutex> lock(mutex);
    while (!done) {
        const bool worked = writes ? tryWrite(worker, lock) || tryTranslateInPlace(worker, lock) || tryRead(lock)
                                         || trySplit(lock)
                                   : tryLookAhead(worker, lock) || tryTranslate(worker, lock) || tryRead(lock)
                                         || trySplit(lock);
        if (!worked)
            (writes ? writerWake : helperWake).wait(lock);
    }
}

// One helper and the writer look again: each change makes at most a step or two ready, and
// whoever made it looks again itself. The end wakes everyone.
void FirstPass::announce()
{
    if (done) {
        helperWake.notify_all();
        writerWake.notify_all();
        return;
    }
    helperWake.notify_one();
    writerWake.notify_one();
}

FirstPass::Slot &FirstPass::slot(quint64 block)
{
    return *ring[size_t(block % ring.size())];
}

bool FirstPass::stateBefore(quint64 block, FirstPassRules::State &state)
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
bool FirstPass::tryWrite(Worker &worker, std::unique_lock<std::mutex> &lock)
{
    if (writing || nextToWrite == nextToRead || !slot(nextToWrite).translated)
        return false;
    writing = true;
    Slot &block = slot(nextToWrite);
    lock.unlock();

    FirstPassRules::State end = block.end;
    bool endsPass = block.endsPass;
    if (block.start != written) {
        ++translatedAgain;
        endsPass = !translateInPlace(worker, block, end);
    } else {
        if (!block.front.empty())
            front.write(std::string_view(block.front.data(), block.front.size()));
        for (qint64 offset : block.steps)
            progress.step(offset);
        out.write(std::string_view(block.text.data(), block.text.size()));
    }
    const bool failed = out.failed();

    lock.lock();
    wrote(block, end, endsPass, failed);
    return true;
}

bool FirstPass::tryTranslateInPlace(Worker &worker, std::unique_lock<std::mutex> &lock)
{
    if (writing || nextToWrite == nextToRead)
        return false;
    Slot &block = slot(nextToWrite);
    if (!block.split || block.translating || !(inPlace || block.goesOn))
        return false;
    block.translating = true;
    writing = true;
    lock.unlock();

    FirstPassRules::State end;
    const bool endsPass = !translateInPlace(worker, block, end);
    const bool failed = out.failed();

    lock.lock();
    if (block.goesOn) {
        linePending = false;
        readFailedInLine = source->failed();
    }
    wrote(block, end, endsPass || readFailedInLine, failed);
    return true;
}

void FirstPass::wrote(Slot &block, const FirstPassRules::State &end, bool endsPass, bool failed)
{
    written = end;
    ++nextToWrite;
    knownUpTo = std::max(knownUpTo, nextToWrite);
    writing = false;
    endedByMarker = endsPass;
    if (failed || endsPass || (sourceDone && nextToWrite == nextToRead))
        done = true;
    block.translating = false;
    announce();
}

// Where the rules stand at the end of a block that is being translated, found quickly so
// that the next block need not wait for it.
bool FirstPass::tryLookAhead(Worker &worker, std::unique_lock<std::mutex> &lock)
{
    if (inPlace || lookingAhead || knownUpTo >= nextToRead)
        return false;
    Slot &block = slot(knownUpTo);
    FirstPassRules::State state;
    // A block of huge lines is left to its translation: a second copy of them costs more memory
    // than the wait.
    if (!block.split || block.translated || block.goesOn || block.lines.bytes.size() > lookLimit
        || !stateBefore(knownUpTo, state))
        return false;
    lookingAhead = true;
    lookedAt = knownUpTo;
    lock.unlock();

    worker.quickRules.setState(state);
    FirstPassRules::Output nowhere{worker.lookFront, worker.lookOut};
    worker.quickRules.translateBlock(block.lines, nowhere);
    FirstPassRules::State end = worker.quickRules.state();
    if (spoiler)
        spoiler(end);

    lock.lock();
    lookingAhead = false;
    noteKnownEnd(block, end);
    announce();
    return true;
}

bool FirstPass::tryTranslate(Worker &worker, std::unique_lock<std::mutex> &lock)
{
    if (inPlace)
        return false;
    for (quint64 k = nextToWrite; k < nextToRead; ++k) {
        Slot &block = slot(k);
        if (!block.split || block.translating || block.goesOn || !stateBefore(k, block.start))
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

bool FirstPass::tryRead(std::unique_lock<std::mutex> &lock)
{
    // The slot must be free of the block before, which a quick look may still be reading.
    if (reading || linePending || sourceDone || nextToRead >= nextToWrite + ring.size()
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
        block.goesOn = linePending = source->runEndsInsideLine();
        ++nextToRead;
    } else {
        sourceDone = true;
        if (nextToWrite == nextToRead)
            done = true;
    }
    announce();
    return true;
}

bool FirstPass::trySplit(std::unique_lock<std::mutex> &lock)
{
    for (quint64 k = nextToWrite; k < nextToRead; ++k) {
        Slot &block = slot(k);
        if (!block.read || block.splitting)
            continue;
        block.splitting = true;
        lock.unlock();
        block.lines.split(block.run, block.runOffset, k == 0, block.goesOn);
        lock.lock();
        block.split = true;
        announce();
        return true;
    }
    return false;
}

bool FirstPass::translateInPlace(Worker &worker, Slot &block, FirstPassRules::State &end)
{
    worker.rules.setState(written);
    FirstPassRules::Output to{front, out, &progress};
    const bool goesOn = worker.rules.translateBlock(block.lines, to, source);
    end = worker.rules.state();
    return goesOn;
}

// The block from its start state, its output kept in the slot.
void FirstPass::translate(Worker &worker, Slot &block)
{
    worker.text.bytes.swap(block.text);
    worker.frontText.bytes.swap(block.front);
    worker.text.bytes.clear();
    worker.frontText.bytes.clear();
    block.steps.clear();
    worker.rules.setState(block.start);
    FirstPassRules::Output to{worker.frontOut, worker.textOut, nullptr, &block.steps};
    block.endsPass = !worker.rules.translateBlock(block.lines, to);
    worker.textOut.flush();
    worker.frontOut.flush();
    block.end = worker.rules.state();
    worker.text.bytes.swap(block.text);
    worker.frontText.bytes.swap(block.front);
}

void FirstPass::noteKnownEnd(Slot &block, const FirstPassRules::State &end)
{
    if (!block.endKnown) {
        block.knownEnd = end;
        block.endKnown = true;
    }
    while (knownUpTo < nextToRead && slot(knownUpTo).endKnown)
        ++knownUpTo;
}
