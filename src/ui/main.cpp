#include "core/mythread.h"
#include "ui/marvolund.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Marvolund w;
    w.show();
    const int rc = app.exec();
    // A conversion may still be running; the job record and the window must outlive it.
    mythread.wait();
    return rc;
}
