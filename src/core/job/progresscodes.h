#pragma once

// The codes a conversion sends, in the order a job can send them. Mythread::pleaseUpdateOutput
// carries them as their numbers, which the window and the command line turn back into a code
// and then into progress and messages.
enum class ProgressCode : int {
    PassStarted = 0,      // a pass's files are open: the range is 0 to the size sent with it
    Position = 1,         // first pass only: show the position sent and its percentage
    Finished = 2,         // the output is complete: name the source and outputfile
    CannotWrite = 3,      // the output cannot be created or written: the job stopped
    SourceUnreadable = 4, // the source cannot be read, or is an older version's work file: nothing written
    WaitingForLock = 5,   // before 0: another conversion holds the lock; this one waits for it
    SecondPass = 6,       // right after PassDone: "Creating" begins
    PassDone = 7,         // a pass has ended: 100%
    // Before 0: the lock cannot be judged (empty, damaged, another computer's); the job waits a
    // while for the user to delete it. 8 stays unused: the window takes it as a code that
    // changes nothing.
    LockUnjudged = 9,
    LockGivenUp = 10,     // that lock stayed: the job stopped, nothing was written
};
