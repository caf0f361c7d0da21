#pragma once

#include "core/rules/modelextent.h"

#include <QtGlobal>

class QIODevice;

// The extent of the moves in stretches spread over the source, the last one ending at the end
// marker: as close to the model's whole extent as can be told without reading the whole file.
// Leaves the source at its start.
ModelExtent likelyExtent(QIODevice &source, qint32 halfWidth, qint32 halfDepth);

// `a` widened to take in `b`.
void widen(ModelExtent &a, const ModelExtent &b);
