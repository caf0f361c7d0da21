#pragma once

#include <QStringList>

class Converter;

// Warnings at the convert button for a nozzle that the scan says extrudes while its field holds
// 0: the printer will not heat it. The conversion runs all the same (the user may heat by hand).
QStringList heaterWarnings(const Converter &record);
