#pragma once

#include "core/platform/platformfiles.h"
#include "testenvironment.h"

#include <QFileInfo>
#include <QString>

#include <atomic>
#include <filesystem>
#include <system_error>
#include <thread>

// A neighbour who, for as long as it lives, puts a symbolic link to `victim` at `name` and takes
// it away again, over and over, as fast as it can: whatever stands at the name is replaced by
// the link (as `ln -sf` does), then the name is removed. A save that looks at the name and then
// opens it, or writes through it, is caught between the two sooner or later.
class LinkRacer
{
public:
    LinkRacer(const QString &name, const QString &victim)
        : name(platformfiles::nativePath(name))
        , sparePath(QFileInfo(name).path() + "/.racing-link")
        , spare(platformfiles::nativePath(sparePath))
        , victim(victim)
        , racing([this] { race(); })
    {
    }
    ~LinkRacer()
    {
        stop = true;
        racing.join();
        std::error_code ignored;
        std::filesystem::remove(spare, ignored);
    }

    // How often the link stood at the name so far.
    int rounds() const { return done; }

private:
    void race()
    {
        std::error_code error;
        while (!stop) {
            if (!testenv::makeSymbolicLink(victim, sparePath))
                continue;
            std::filesystem::rename(spare, name, error);
            if (error)
                continue;
            ++done;
            std::filesystem::remove(name, error);
        }
    }

    const std::filesystem::path name;
    const QString sparePath;
    const std::filesystem::path spare;
    const QString victim;
    std::atomic<bool> stop{false};
    std::atomic<int> done{0};
    std::thread racing;
};
