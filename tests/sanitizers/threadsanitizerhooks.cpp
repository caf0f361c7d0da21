// Linked into the thread tests when they are built with ThreadSanitizer.
//
// Qt 5 is not built with the sanitizer, and its mutexes wait on futexes the sanitizer cannot
// see. The hand-overs from a worker to the GUI thread that the program relies on are therefore
// invisible to it: a queued progress code, a queued call (the preview's reader hands its
// picture over so), and QThread::wait() returning. Without help every access the GUI makes
// after one would be reported as a race. These hooks tell the sanitizer about exactly those
// hand-overs, and nothing else.
#include "core/job/mythread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QMetaObject>
#include <QObject>

#include <dlfcn.h>
#include <sanitizer/tsan_interface.h>

namespace {

// The address the worker releases and the GUI thread acquires.
char handOver;

class AcquireOnEvent : public QObject
{
public:
    using QObject::QObject;

protected:
    // The application's filter sees every event of the GUI thread, queued calls included.
    bool eventFilter(QObject *, QEvent *) override
    {
        __tsan_acquire(&handOver);
        return false;
    }
};

void installHooks()
{
    // Connected before any window connects, so it runs before the code is queued for it.
    QObject::connect(&mythread, &Mythread::pleaseUpdateOutput, &mythread,
                     [] { __tsan_release(&handOver); }, Qt::DirectConnection);
    QObject::connect(&mythread, &QThread::finished, &mythread,
                     [] { __tsan_release(&handOver); }, Qt::DirectConnection);
    QCoreApplication::instance()->installEventFilter(new AcquireOnEvent(QCoreApplication::instance()));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installHooks)

// Takes the place of Qt's own for the calls of this program and its tests: the real wait,
// then the hand-over it stands for.
bool QThread::wait(QDeadlineTimer deadline)
{
    using Wait = bool (*)(QThread *, QDeadlineTimer);
    static const auto realWait = reinterpret_cast<Wait>(dlsym(RTLD_NEXT, "_ZN7QThread4waitE14QDeadlineTimer"));
    const bool ended = realWait(this, deadline);
    if (ended)
        __tsan_acquire(&handOver);
    return ended;
}

// Takes the place of Qt's own for the queued calls of this program (QMetaObject::invokeMethod
// with a function): the hand-over, then the real call.
bool QMetaObject::invokeMethodImpl(QObject *object, QtPrivate::QSlotObjectBase *slot,
                                   Qt::ConnectionType type, void *ret)
{
    using Invoke = bool (*)(QObject *, QtPrivate::QSlotObjectBase *, Qt::ConnectionType, void *);
    static const auto realInvoke = reinterpret_cast<Invoke>(dlsym(
        RTLD_NEXT, "_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv"));
    __tsan_release(&handOver);
    return realInvoke(object, slot, type, ret);
}
