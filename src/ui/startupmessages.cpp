#include "ui/startupmessages.h"

#include "profiles/configstartup.h"
#include "ui/windowtexts.h"

QStringList startupMessages(const ConfigStartup &startup)
{
    switch (startup.outcome) {
    case ConfigStartup::Outcome::Created:
        return {windowtexts::folderCreated, windowtexts::folderPathIntro, startup.folder};
    case ConfigStartup::Outcome::Failed:
        // The parent it was to be made in, so the user knows where to make it by hand.
        return {windowtexts::folderFailed, startup.documents + QLatin1Char('/'),
                windowtexts::folderRestart};
    case ConfigStartup::Outcome::Found:
        break;
    }
    return {};
}
