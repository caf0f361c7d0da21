#pragma once

#include <QRgb>

// The colours of the picture around the moves (the moves' own are in movecolours.h).
namespace previewcolours {

inline constexpr QRgb background = qRgb(255, 255, 255);
inline constexpr QRgb plate = qRgb(242, 242, 242);
inline constexpr QRgb grid = qRgb(212, 212, 212);
inline constexpr QRgb outline = qRgb(90, 90, 90);
inline constexpr QRgb origin = qRgb(0, 0, 0);
inline constexpr QRgb text = qRgb(30, 30, 30);
// Retractions, restarts, the outline of a tool change's mark and the nozzle's marker.
inline constexpr QRgb mark = qRgb(40, 40, 40);

} // namespace previewcolours
