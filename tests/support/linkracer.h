#pragma once

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <atomic>
#include <cstdio>
#include <thread>

#include <unistd.h>

// A neighbour who, for as long as it lives, puts a symbolic link to `victim` at `name` and takes
// it away again, over and over, as fast as it can: whatever stands at the name is replaced by
// the link (as `ln -sf` does), then the name is removed. A save that looks at the name and then
// opens it, or writes through it, is caught between the two sooner or later.
class LinkRacer
{
public:
    LinkRacer(const QString &name, const QString &victim)
        : name(QFile::encodeName(name))
        , spare(QFile::encodeName(QFileInfo(name).path()) + "/.racing-link")
        , victim(QFile::encodeName(victim))
        , racing([this] { race(); })
    {
    }
    ~LinkRacer()
    {
        stop = true;
        racing.join();
        ::unlink(spare.constData());
    }

    // How often the link stood at the name so far.
    int rounds() const { return done; }

private:
    void race()
    {
        while (!stop) {
            if (::symlink(victim.constData(), spare.constData()) != 0
                || std::rename(spare.constData(), name.constData()) != 0)
                continue;
            ++done;
            ::unlink(name.constData());
        }
    }

    const QByteArray name;
    const QByteArray spare;
    const QByteArray victim;
    std::atomic<bool> stop{false};
    std::atomic<int> done{0};
    std::thread racing;
};
