#pragma once

#include "core/rules/firstpassrules.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class BlockLineReader;
struct ConversionInputs;
class GcodeWriter;
class ProgressStep;

// The first pass on any number of threads, the caller's included. The source is read in blocks
// of whole lines, each split into lines ahead of the rules, translated and written in order.
// With one helper or none, the caller translates each block straight into the output while the
// helper reads and splits the next ones. With more, the helpers translate blocks side by side,
// each as soon as the rules' state at its start is known, from the block before it either
// translated or gone through quickly without the move text; the caller writes them in order,
// each checked first against the real state that the one before ended in and translated again
// if it differs. So the output is the same, byte for byte, whatever the number of threads and
// their timing. Only the caller's thread writes and sends progress. A line too long for a
// block is translated by the caller too, its pieces read as it goes.
class FirstPass
{
public:
    enum class Outcome { Complete, ReadFailed, WriteFailed };

    // Moves `accelstate` on, which carries over from one job to the next.
    FirstPass(const ConversionInputs &job, quint8 &accelstate, GcodeWriter &front, GcodeWriter &out,
              ProgressStep &progress, int threadCount);
    ~FirstPass();
    FirstPass(const FirstPass &) = delete;
    FirstPass &operator=(const FirstPass &) = delete;

    Outcome run(BlockLineReader &source);
    // Of the blocks written so far.
    const ModelExtent &extent() const { return written.body.position.extent; }
    // The source ran out before the print's end line (or the prime's end) ended the pass.
    bool sourceEndedEarly() const { return endedEarly; }

    // A seam for tests: what each quick look finds goes through `spoil`, so the check before
    // a block is written has wrong starts to catch.
    void spoilQuickLooks(std::function<void(FirstPassRules::State &)> spoil) { spoiler = std::move(spoil); }
    int blocksTranslatedAgain() const { return translatedAgain; }

private:
    struct Slot;
    struct Worker;

    void work(Worker &worker, bool writes);
    bool tryWrite(Worker &worker, std::unique_lock<std::mutex> &lock);
    bool tryTranslateInPlace(Worker &worker, std::unique_lock<std::mutex> &lock);
    bool tryLookAhead(Worker &worker, std::unique_lock<std::mutex> &lock);
    bool tryTranslate(Worker &worker, std::unique_lock<std::mutex> &lock);
    bool tryRead(std::unique_lock<std::mutex> &lock);
    bool trySplit(std::unique_lock<std::mutex> &lock);
    void wrote(Slot &block, const FirstPassRules::State &end, bool endsPass, bool failed);
    void announce();
    Slot &slot(quint64 block);
    // The state at the start of `block`, when it is known; called under the lock.
    bool stateBefore(quint64 block, FirstPassRules::State &state);
    // Straight into the output, from the real state; on the caller's thread.
    bool translateInPlace(Worker &worker, Slot &block, FirstPassRules::State &end);
    void translate(Worker &worker, Slot &slot);
    void noteKnownEnd(Slot &slot, const FirstPassRules::State &end);

    const ConversionInputs &job;
    quint8 &accelstate;
    GcodeWriter &front;
    GcodeWriter &out;
    ProgressStep &progress;
    BlockLineReader *source = nullptr;
    const int threadCount;
    std::vector<std::unique_ptr<Slot>> ring;
    std::function<void(FirstPassRules::State &)> spoiler;

    std::mutex mutex;
    std::condition_variable helperWake;
    std::condition_variable writerWake;
    bool inPlace = true; // the caller translates (no more than one helper), or helpers side by side
    quint64 nextToRead = 0;
    quint64 nextToWrite = 0;
    quint64 knownUpTo = 0; // the state at the end of every block below it is known
    bool reading = false;
    bool writing = false;
    bool lookingAhead = false;
    bool linePending = false; // the last block read ends inside a line: the reader waits for it
    quint64 lookedAt = 0;
    bool sourceDone = false; // nextToRead is the number of blocks
    bool done = false;
    bool endedByMarker = false;
    bool readFailedInLine = false;
    FirstPassRules::State written; // the real state after the blocks written so far
    bool endedEarly = false;
    int translatedAgain = 0;
};
