#pragma once

#include <optional>
#include <vector>

#include "effects/draw.h"
#include "effects/region_builders.h"

// Reveal helpers shared by the shape effect families.
namespace reelcraft {

// Reveals the picture through the union of the rectangles collected; unlike
// a clip reveal through no region, an empty collection draws nothing.
inline void revealCollected(const BitmapView& screen, const ConstBitmapView& picture,
                            const ComplexRegion& rects) {
  if (const std::optional<Region> region = rects.createRegion())
    revealThrough(screen, picture, *region);
}

// Calls f(x, y) for the centre of every cell of a grid of pitch 2 * half over
// a w by h frame, the cells starting at the top-left corner: column by
// column, each from the top down.
template <typename F>
void forEachCellCentre(int w, int h, int half, F f) {
  for (int x0 = 0; x0 < w; x0 += 2 * half)
    for (int y0 = 0; y0 < h; y0 += 2 * half) f(x0 + half, y0 + half);
}

// Reveals the picture through the union of copies of `shape`, one moved to
// the centre of every grid cell (shape is given about the origin). Draws
// nothing on a frame with no cell.
inline void revealCellShapes(const BitmapView& screen, const ConstBitmapView& picture, int half,
                             const Region& shape) {
  // The copies' spans go into one union, far cheaper than uniting dozens of
  // shapes one after another.
  std::vector<Rect> spans;
  forEachCellCentre(picture.width, picture.height, half, [&](int x, int y) {
    for (const Region::Band& band : shape.bands())
      for (const Region::Span& s : shape.spans(band))
        spans.push_back({x + s.left, y + band.top, x + s.right, y + band.bottom});
  });
  revealThrough(screen, picture, Region::fromRects(spans));
}

}  // namespace reelcraft
