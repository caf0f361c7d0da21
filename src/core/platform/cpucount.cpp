#include "core/platform/cpucount.h"

#include <QThread>

#include <algorithm>

#if defined(__linux__) && !defined(ZV_PORTABLE_FALLBACKS)
#include <sched.h>
#define ZV_HAVE_AFFINITY 1
#endif

// Where the process's affinity cannot be asked for, Qt's count stands for it.
int usableCpuCount()
{
#ifdef ZV_HAVE_AFFINITY
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
#endif
    return std::max(1, QThread::idealThreadCount());
}
