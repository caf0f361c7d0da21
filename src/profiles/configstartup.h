#pragma once

#include <QString>

class Converter;

// What finding the configuration folder at start-up came to.
struct ConfigStartup
{
    enum class Outcome {
        Found,   // the folder was there
        Created, // made just now: a first start
        Failed,  // it could not be made; the profile store was not touched
    };
    Outcome outcome = Outcome::Found;
    QString folder;    // the configuration folder, with its trailing slash
    QString documents; // the documents location the folder belongs in
};

// Finds the configuration folder or makes it (with missing parents), then creates the cache file and
// the default profile where they are missing and loads the current profile into the record.
// The window and the command line both start this way, so they convert from the same state.
ConfigStartup startConfigFolder(Converter &record);
