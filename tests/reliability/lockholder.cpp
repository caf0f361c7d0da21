// Another program instance, as far as the conversion's lock can tell:
//   zelvatrin-lockholder LOCKFILE hold|idle
// hold: takes the lock as a conversion does; idle: takes nothing, a live process that only
// carries the name a lock file may give. Says "ready" on standard output, then stays until its
// standard input closes.
#include <QCoreApplication>
#include <QLockFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3)
        return 2;
    QLockFile lock(arguments.at(1));
    if (arguments.at(2) == QLatin1String("hold") && !lock.tryLock(0))
        return 1;
    std::puts("ready");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}
