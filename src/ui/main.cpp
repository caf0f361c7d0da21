#include "core/job/mythread.h"
#include "ui/marvolund.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Sizes follow the screen's scale; Qt reads these only while no application object exists.
    // A 150 % screen gets 1.5, not the 2 that rounding would make of it.
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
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
