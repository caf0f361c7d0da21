#pragma once

#include "core/firstpass.h"
#include "core/lineblock.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

class BlockLineReader;
struct ConversionInputs;
class GcodeWriter;
class ProgressStep;

// The first pass split across threads by blocks of lines. Blocks are read in order and split
// in parallel; a block is translated as soon as the rules' state at its start is known, from
// the block before it either translated or gone through quickly without the move text; the
// blocks are written in order, each checked first against the real state that the one before
// ended in and translated again if it differs. So the output is the one-thread pass's, byte
// for byte, whatever the number of threads and their timing. Every thread, the caller's
// included, takes whatever step is ready; with no other thread it does them all in turn.
class BlockedFirstPass
{
public:
    BlockedFirstPass(const ConversionInputs &job, quint8 &accelstate, GcodeWriter &front, GcodeWriter &out,
                     ProgressStep &progress, int threadCount);
    ~BlockedFirstPass();
    BlockedFirstPass(const BlockedFirstPass &) = delete;
    BlockedFirstPass &operator=(const BlockedFirstPass &) = delete;

    FirstPass::Outcome run(BlockLineReader &source);
    // Of the blocks written so far.
    const ModelExtent &extent() const { return written.body.position.extent; }
    bool sourceEndedEarly() const { return endedEarly; }

private:
    struct Slot;
    struct Worker;

    void work(Worker &worker, bool writes, bool translates);
    bool tryWrite(Worker &worker, std::unique_lock<std::mutex> &lock);
    bool tryLookAhead(Worker &worker, std::unique_lock<std::mutex> &lock);
    bool tryTranslate(Worker &worker, std::unique_lock<std::mutex> &lock);
    bool tryRead(std::unique_lock<std::mutex> &lock);
    bool trySplit(std::unique_lock<std::mutex> &lock);
    void announce();
    Slot &slot(quint64 block);
    // The state at the start of `block`, when it is known; called under the lock.
    bool stateBefore(quint64 block, FirstPass::State &state);
    void translate(Worker &worker, Slot &slot);
    void noteKnownEnd(Slot &slot, const FirstPass::State &end);

    const ConversionInputs &job;
    quint8 &accelstate;
    GcodeWriter &front;
    GcodeWriter &out;
    ProgressStep &progress;
    BlockLineReader *source = nullptr;
    const int threadCount;
    std::vector<std::unique_ptr<Slot>> ring;

    std::mutex mutex;
    std::condition_variable helperWake;
    std::condition_variable writerWake;
    quint64 nextToRead = 0;
    quint64 nextToWrite = 0;
    quint64 knownUpTo = 0; // the state at the end of every block below it is known
    bool reading = false;
    bool writing = false;
    bool lookingAhead = false;
    quint64 lookedAt = 0;
    bool sourceDone = false; // nextToRead is the number of blocks
    bool done = false;
    bool endedByMarker = false;
    FirstPass::State written; // the real state after the blocks written so far
    bool endedEarly = false;
};
