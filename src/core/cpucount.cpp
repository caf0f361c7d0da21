/*
 * Counts the CPUs the calling thread may run on, at least 1, with Qt's count when the affinity
 * cannot be read.
 */
#include "core/cpucount.h"

#include <QThread>

#include <sched.h>

int usableCpuCount()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return qMax(1, CPU_COUNT(&set));
    return qMax(1, QThread::idealThreadCount());
}
