// Another program instance, as far as the conversion's lock can tell:
//   zelvatrin-lockholder LOCKFILE hold|hold empty|idle
// hold: takes the lock as a conversion does; hold empty: makes the file and holds it with a
// kernel lock, but writes nothing into it, as a conversion between the two steps does; idle:
// takes nothing, a live process that only carries the name a lock file may give. Says "ready" on standard output, then stays until its
// standard input closes.
#include <QCoreApplication>
#include <QFile>
#include <QLockFile>

#include <cstdio>
#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3)
        return 2;
    QLockFile lock(arguments.at(1));
    if (arguments.at(2) == QLatin1String("hold") && !lock.tryLock(0))
        return 1;
    const bool holdEmpty = arguments.at(2) == QLatin1String("hold empty");
    if (holdEmpty) {
#ifdef Q_OS_WIN
        return 2; // no kernel lock of this kind to hold
#else
        const int made = ::open(QFile::encodeName(arguments.at(1)).constData(), O_RDWR | O_CREAT | O_EXCL, 0666);
        if (made < 0 || ::flock(made, LOCK_EX) != 0)
            return 1;
#endif
    }
    std::puts("ready");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    if (holdEmpty)
        QFile::remove(arguments.at(1));
    return 0;
}
