#pragma once

#include <QRgb>

// The picture's colours. The two nozzles are blue and orange, a pair that stays apart for
// the common kinds of colour blindness; beyond the plate is a dark red, darker than the orange.
namespace previewcolours {

inline constexpr QRgb background = qRgb(255, 255, 255);
inline constexpr QRgb plate = qRgb(242, 242, 242);
inline constexpr QRgb grid = qRgb(212, 212, 212);
inline constexpr QRgb outline = qRgb(90, 90, 90);
inline constexpr QRgb origin = qRgb(0, 0, 0);
inline constexpr QRgb text = qRgb(30, 30, 30);
inline constexpr QRgb tool[2] = {qRgb(0, 114, 178), qRgb(230, 159, 0)};
inline constexpr QRgb offPlate = qRgb(200, 0, 0);

} // namespace previewcolours
