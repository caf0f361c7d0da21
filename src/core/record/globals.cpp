#include "core/record/converter.h"
#include "core/job/mythread.h"

// Both globals live in this one file so that the worker is built first and destroyed last.
Mythread mythread;
Converter converter;
