#include "core/passes/firstpass.h"

#include "core/reading/blocklinereader.h"
#include "core/record/conversioninputs.h"
#include "core/output/gcodewriter.h"
#include "core/job/progressstep.h"

#include <QIODevice>

#include <optional>
#include <string_view>
#include <system_error>
#include <thread>

namespace {

// Blocks in flight besides one per thread, at about a megabyte each, so that the readers can
// run ahead of the writer. Alone, the caller needs one block at a time.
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
    Stage stage = Stage::Free;
    LineBlock lines;
    std::string_view run; // in lines.bytes, once read
    qint64 runOffset = 0;
    bool goesOn = false; // its last line goes on past it, in pieces that only the writer reads
    std::optional<FirstPassRules::State> knownEnd; // from the translation or the quick look, whichever came first
    // Of a translation ahead:
    FirstPassRules::State start;
    FirstPassRules::State end;
    bool endsPass = false;
    std::vector<char> text;
    std::vector<char> front;
    std::vector<qint64> steps;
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
    const int blocks = this->threadCount == 1 ? 1 : this->threadCount + spareBlocks;
    for (int i = 0; i < blocks; ++i)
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
    std::vector<std::thread> helpers;
    for (int i = 1; i < threadCount; ++i) {
        workers.push_back(std::make_unique<Worker>(job, conversionTime));
        try {
            helpers.emplace_back(&FirstPass::work, this, std::ref(*workers.back()), false);
        } catch (const std::system_error &) {
            break; // the threads there are do it all
        }
    }
    work(*workers.front(), true);
    for (std::thread &helper : helpers)
        helper.join();

    accelstate = written.body.accelstate;
    if (out.failed())
        return Outcome::WriteFailed;
    if (readFailedInLine || (!endedByMarker && source->failed()))
        return Outcome::ReadFailed;
    endedEarly = !endedByMarker;
    FirstPassRules &ending = workers.front()->rules;
    ending.setState(written);
    endingAt = out.written();
    ending.writeEnding(out);
    return out.failed() ? Outcome::WriteFailed : Outcome::Complete;
}

// Only the caller's thread writes, so the output and the progress codes come from the thread
// that runs the job. Alone, it reads, splits and translates each block in turn.
void FirstPass::work(Worker &worker, bool writes)
{
    std::unique_lock<std::mutex> lock(mutex);
    while (!done) {
        const bool worked = writes ? tryWriteNext(worker, lock) || tryRead(lock)
                                   : tryRead(lock) || tryTranslateAhead(worker, lock) || tryLookAhead(worker, lock);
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
    const Slot &before = slot(block - 1);
    if (!before.knownEnd)
        return false;
    state = *before.knownEnd;
    return true;
}

quint64 FirstPass::firstUnknownEnd()
{
    quint64 block = nextToWrite;
    while (block < nextToRead && slot(block).knownEnd)
        ++block;
    return block;
}

// The next block in order goes out: as a helper translated it if that was from the real state,
// or else translated here.
bool FirstPass::tryWriteNext(Worker &worker, std::unique_lock<std::mutex> &lock)
{
    if (nextToWrite == nextToRead)
        return false;
    Slot &block = slot(nextToWrite);
    const bool translatedAhead = block.stage == Stage::Translated;
    if (!translatedAhead && block.stage != Stage::Split)
        return false;
    block.stage = Stage::Translating;
    lock.unlock();

    FirstPassRules::State end;
    bool endsPass;
    if (translatedAhead && block.start == written) {
        if (!block.front.empty())
            front.write(std::string_view(block.front.data(), block.front.size()));
        for (qint64 offset : block.steps)
            progress.step(offset);
        out.write(std::string_view(block.text.data(), block.text.size()));
        end = block.end;
        endsPass = block.endsPass;
    } else {
        if (translatedAhead)
            ++translatedAgain;
        endsPass = !translateInPlace(worker, block, end);
    }
    const bool readFailed = block.goesOn && source->failed();

    lock.lock();
    written = end;
    block.stage = Stage::Free;
    ++nextToWrite;
    endedByMarker = endsPass;
    readFailedInLine = readFailed;
    if (out.failed() || endsPass || readFailed || (sourceDone && nextToWrite == nextToRead))
        done = true;
    announce();
    return true;
}

// A later block from the end of the one before, when that is known.
bool FirstPass::tryTranslateAhead(Worker &worker, std::unique_lock<std::mutex> &lock)
{
    for (quint64 k = nextToWrite + 1; k < nextToRead; ++k) {
        Slot &block = slot(k);
        if (block.stage != Stage::Split || block.goesOn || !stateBefore(k, block.start))
            continue;
        block.stage = Stage::Translating;
        lock.unlock();
        translateAhead(worker, block);
        lock.lock();
        block.stage = Stage::Translated;
        if (!block.knownEnd)
            block.knownEnd = block.end;
        announce();
        return true;
    }
    return false;
}

// Where the rules stand at the end of a block that is being translated, or that only the writer
// may translate, found quickly so that the next block need not wait for it.
bool FirstPass::tryLookAhead(Worker &worker, std::unique_lock<std::mutex> &lock)
{
    const quint64 k = firstUnknownEnd();
    if (lookingAt || k == nextToRead)
        return false;
    Slot &block = slot(k);
    FirstPassRules::State state;
    // A block of huge lines is left to its translation: a second copy of them costs more memory
    // than the wait.
    if ((block.stage != Stage::Split && block.stage != Stage::Translating) || block.goesOn
        || block.lines.bytes.size() > lookLimit || !stateBefore(k, state))
        return false;
    lookingAt = k;
    lock.unlock();

    worker.quickRules.setState(state);
    FirstPassRules::Output nowhere{worker.lookFront, worker.lookOut};
    worker.quickRules.translateBlock(block.lines, nowhere);
    FirstPassRules::State end = worker.quickRules.state();
    if (spoiler)
        spoiler(end);

    lock.lock();
    lookingAt.reset();
    if (!block.knownEnd)
        block.knownEnd = end;
    announce();
    return true;
}

// The next block read and split. The reader is free again for the next one once it has handed
// the block over; while the pieces of a long line are still to come, only the writer reads them.
bool FirstPass::tryRead(std::unique_lock<std::mutex> &lock)
{
    const bool lineGoesOn = nextToRead > nextToWrite && slot(nextToRead - 1).goesOn;
    // The slot must be free of the block before, which a quick look may still be reading.
    if (reading || sourceDone || lineGoesOn || nextToRead == nextToWrite + ring.size()
        || (lookingAt && &slot(*lookingAt) == &slot(nextToRead)))
        return false;
    reading = true;
    const quint64 k = nextToRead;
    Slot &block = slot(k);
    block.knownEnd.reset();
    lock.unlock();

    const bool got = source->nextRun(block.lines.bytes, block.run);
    block.runOffset = source->runOffset();
    block.goesOn = got && source->runEndsInsideLine();

    lock.lock();
    reading = false;
    if (!got) {
        sourceDone = true;
        if (nextToWrite == nextToRead)
            done = true;
        announce();
        return true;
    }
    block.stage = Stage::Read;
    ++nextToRead;
    announce();
    lock.unlock();

    block.lines.split(block.run, block.runOffset, k == 0, block.goesOn);

    lock.lock();
    block.stage = Stage::Split;
    announce();
    return true;
}

bool FirstPass::translateInPlace(Worker &worker, Slot &block, FirstPassRules::State &end)
{
    worker.rules.setState(written);
    FirstPassRules::Output to{front, out, &progress};
    const bool goesOn = worker.rules.translateBlock(block.lines, to, source);
    end = worker.rules.state();
    return goesOn;
}

void FirstPass::translateAhead(Worker &worker, Slot &block)
{
    worker.text.bytes.swap(block.text);
    worker.frontText.bytes.swap(block.front);
    worker.text.bytes.clear();
    worker.frontText.bytes.clear();
    // Room for a translation somewhat longer than its source at once: grown by doubling, the
    // text of every block in flight would hold up to twice the memory it needs.
    worker.text.bytes.reserve(block.lines.bytes.size() + block.lines.bytes.size() / 4);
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
