/*
 * The worker thread's body: one conversion by the global `converter` per start.
 */
#include "core/mythread.h"

#include "core/converter.h"

Mythread::Mythread(QObject *parent)
    : QThread(parent)
{
}

void Mythread::run()
{
    converter.convert();
}
