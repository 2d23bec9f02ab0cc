#pragma once

#include <optional>

#include "effects/draw.h"
#include "effects/region_builders.h"

// Reveal helpers shared by the shape effect families.
namespace reelcraft {

// Calls f(x, y) for the centre of every cell of a grid of pitch 2 * half over
// a w by h frame, the cells starting at the top-left corner: column by
// column, each from the top down.
template <typename F>
void forEachCellCentre(int w, int h, int half, F f) {
  for (int x0 = 0; x0 < w; x0 += 2 * half)
    for (int y0 = 0; y0 < h; y0 += 2 * half) f(x0 + half, y0 + half);
}

// Reveals the picture through the union of one shape per grid cell, made by
// shape(x, y) around the cell's centre. Draws nothing on a frame with no cell.
template <typename MakeShape>
void revealCellShapes(const BitmapView& screen, const ConstBitmapView& picture, int half,
                      MakeShape shape) {
  std::optional<Region> shapes;
  forEachCellCentre(picture.width, picture.height, half, [&](int x, int y) {
    shapes = shapes ? shapes->united(shape(x, y)) : shape(x, y);
  });
  if (shapes) revealThrough(screen, picture, *shapes);
}

// Reveals the picture through the union of the rectangles collected; unlike
// a clip reveal through no region, an empty collection draws nothing.
inline void revealCollected(const BitmapView& screen, const ConstBitmapView& picture,
                            const ComplexRegion& rects) {
  if (const std::optional<Region> region = rects.createRegion())
    revealThrough(screen, picture, *region);
}

}  // namespace reelcraft
