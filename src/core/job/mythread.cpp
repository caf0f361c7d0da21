/*
 * Each start of the thread runs one conversion on the global `converter`, then ends.
 */
#include "core/job/mythread.h"

#include "core/record/converter.h"

Mythread::Mythread(QObject *parent)
    : QThread(parent)
{
}

void Mythread::run()
{
    converter.convert();
}
