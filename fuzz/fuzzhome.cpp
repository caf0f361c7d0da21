/*
 * Builds a temporary home directory, points the environment at it and hands out paths below it.
 * prepare has to run first, because the path functions read the shared home pointer it sets.
 * Failed setup or writes end in finding, which aborts.
 */
#include "fuzzhome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace fuzzhome {

namespace {
QTemporaryDir *home = nullptr;
}

void prepare(int *argc, char ***argv)
{
    home = new QTemporaryDir;
    if (!home->isValid())
        finding("no temporary folder for the home");
    const QString path = home->path();
    // Set before the application object exists, so that Qt's path lookups start out inside the
    // temporary home.
    qputenv("HOME", path.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (path + "/.config").toLocal8Bit());
    qunsetenv("XDG_DOCUMENTS_DIR");
    QDir(path).mkpath("Documents/Zelvatrin");
    QDir(path).mkpath("prints");
    new QCoreApplication(*argc, *argv);
}

QString configFolder()
{
    return home->path() + "/Documents/Zelvatrin/";
}

QString sourcePath(const QString &name)
{
    return home->path() + "/prints/" + name;
}

void writeOrDie(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        finding("cannot write the input file");
}

void finding(const char *what)
{
    std::fprintf(stderr, "fuzz finding: %s\n", what);
    std::abort();
}

} // namespace fuzzhome
