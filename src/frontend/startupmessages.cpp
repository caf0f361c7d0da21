#include "frontend/startupmessages.h"

#include "frontend/frontendtexts.h"
#include "profiles/configstartup.h"

QStringList startupMessages(const ConfigStartup &startup)
{
    switch (startup.outcome) {
    case ConfigStartup::Outcome::Created:
        return {frontendtexts::folderCreated, frontendtexts::folderPathIntro, startup.folder};
    case ConfigStartup::Outcome::Failed:
        // The parent it was to be made in, so the user knows where to make it by hand.
        return {frontendtexts::folderFailed, startup.documents + QLatin1Char('/'),
                frontendtexts::folderRestart};
    case ConfigStartup::Outcome::Found:
        break;
    }
    return {};
}
