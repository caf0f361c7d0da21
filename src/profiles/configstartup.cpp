#include "profiles/configstartup.h"

#include "core/record/configfolder.h"
#include "core/record/converter.h"

#include <QDir>

ConfigStartup startConfigFolder(Converter &record)
{
    ConfigStartup startup;
    startup.folder = configFolderPath();
    startup.documents = documentsLocation();
    // No documents location at all gives no folder path; that counts as a failed creation.
    if (startup.folder.isEmpty() || !QDir(startup.folder).exists()) {
        // With its missing parents: a fresh account may have no documents folder yet.
        if (startup.folder.isEmpty() || !QDir().mkpath(startup.folder)) {
            startup.outcome = ConfigStartup::Outcome::Failed;
            return startup;
        }
        startup.outcome = ConfigStartup::Outcome::Created;
    }
    record.saveCache(record.profilename, false);
    record.writeProfile(false);
    record.loadCache();
    return startup;
}
