#pragma once

#include "core/rules/firstpassrules.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class BlockLineReader;
struct ConversionInputs;
class GcodeWriter;
class ProgressStep;

// The first pass on any number of threads, the caller's included. The source is read in blocks
// of whole lines, each split into lines ahead of the rules, translated and written in order.
// Only the caller's thread writes: it translates the next block straight into the output,
// unless a helper has translated it already. Helpers translate later blocks ahead, each as soon
// as the rules' state at its start is known, from the block before it either translated or gone
// through quickly without the move text. A block translated ahead is checked against the real
// state that the one before ended in and translated again if that differs, so the output is the
// same, byte for byte, whatever the number of threads and their timing. With no helper the
// caller reads, splits and translates each block in turn. A line too long for a block is
// translated by the caller too, its pieces read as it goes.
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
    // Where the ending (the Z lift, then the End block) starts in `out`, once the pass is complete.
    qint64 endingOffset() const { return endingAt; }

    // A seam for tests: what each quick look finds goes through `spoil`, so the check before
    // a block is written has wrong starts to catch.
    void spoilQuickLooks(std::function<void(FirstPassRules::State &)> spoil) { spoiler = std::move(spoil); }
    int blocksTranslatedAgain() const { return translatedAgain; }

private:
    // Where a block in the ring is on its way; a read block is split by the thread that read it.
    enum class Stage { Free, Read, Split, Translating, Translated };
    struct Slot;
    struct Worker;

    void work(Worker &worker, bool writes);
    // Each step does one piece of work if there is one, letting go of the lock while it works;
    // false when there is none.
    bool tryWriteNext(Worker &worker, std::unique_lock<std::mutex> &lock);
    bool tryTranslateAhead(Worker &worker, std::unique_lock<std::mutex> &lock);
    bool tryLookAhead(Worker &worker, std::unique_lock<std::mutex> &lock);
    bool tryRead(std::unique_lock<std::mutex> &lock);
    void announce();
    Slot &slot(quint64 block);
    // The state at the start of `block`, when it is known.
    bool stateBefore(quint64 block, FirstPassRules::State &state);
    // The first block whose end state is not known yet.
    quint64 firstUnknownEnd();
    // Straight into the output, from the real state; on the caller's thread.
    bool translateInPlace(Worker &worker, Slot &block, FirstPassRules::State &end);
    // Ahead, from the block's start state, its output kept in the block.
    void translateAhead(Worker &worker, Slot &block);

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
    quint64 nextToRead = 0;
    quint64 nextToWrite = 0;
    bool reading = false;
    bool sourceDone = false; // nextToRead is the number of blocks
    std::optional<quint64> lookingAt; // the block of the quick look under way
    bool done = false;
    bool endedByMarker = false;
    bool readFailedInLine = false;
    FirstPassRules::State written; // the real state after the blocks written so far
    bool endedEarly = false;
    qint64 endingAt = 0;
    int translatedAgain = 0;
};
