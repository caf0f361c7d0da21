#pragma once

class PreviewLayout;
class QPainter;

// The parts of the picture around the moves: the plate with its grid and outline (drawn
// before them) and the origin mark (after them, so a path never hides it).
namespace previewpicture {
void drawPlate(QPainter &painter, const PreviewLayout &layout);
void drawOrigin(QPainter &painter, const PreviewLayout &layout);
} // namespace previewpicture
