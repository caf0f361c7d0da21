#pragma once

#include "core/platform/lockfile.h"

#include <QString>
#include <chrono>

class ConversionProgress;

// The file in which older versions of the program, which may run beside this one, keep a whole
// converted G-code while they convert; never a source. Empty when there is no configuration folder.
QString olderWorkFilePath();
// The lock beside it, which keeps conversions one at a time, whichever program instance runs them.
QString lockFilePath();

// Takes that lock for one job. A lock that a live process of this computer holds is waited for;
// one whose holder has ended, or that no process of this computer holds (also an empty one, as
// a process killed right after making it leaves it), is taken over. A lock that cannot be judged
// (damaged, not a small regular file, or made on another computer, whose processes cannot be
// checked from here) is reported and waited for up to a bound: the user may delete it meanwhile.
class WorkLock
{
public:
    explicit WorkLock(const QString &path);

    // False when the bound for a lock that cannot be judged has passed. A lock that cannot be
    // made at all (no folder to make it in) keeps no job waiting.
    bool take(ConversionProgress &progress, std::chrono::milliseconds unjudgedWait);
    // Whether this job holds it, so no other conversion runs meanwhile.
    bool isHeld() const { return lock.isHeld(); }

private:
    enum class Holder { Gone, Live, Unknown };
    Holder holder();
    Holder removed(qint64 pid);

    LockFile lock;
};
