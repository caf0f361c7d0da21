#pragma once

#include <QStringList>

class Converter;

// Notices for inputs that no conversion is started with: an empty temperature would write
// heating lines without a value, a plate width that is not whole would misplace the model, and
// a standby temperature not below a print temperature would never let that nozzle rest.
// Empty when the record's inputs and profile can be converted.
QStringList inputNotices(const Converter &record);
