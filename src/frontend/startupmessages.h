#pragma once

#include <QStringList>

struct ConfigStartup;

// The paragraphs that tell the user what start-up did with the configuration folder: none when
// it was there, three after a first start or a failed creation. The first replaces the pane.
QStringList startupMessages(const ConfigStartup &startup);
