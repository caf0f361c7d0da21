#include "core/job/mythread.h"
#include "ui/marvolund.h"
#include "ui/screenscale.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    followScreenScale();
    QApplication app(argc, argv);
    Marvolund w;
    w.show();
    // A file given to the program ("Open with", a file dropped on its icon) is scanned as if
    // chosen with Select.
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() == 2)
        w.scanGivenSource(arguments.at(1));
    const int rc = app.exec();
    // A conversion may still be running; the job record and the window must outlive it.
    mythread.wait();
    return rc;
}
