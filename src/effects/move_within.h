#pragma once

#include "effects/bitmap.h"
#include "effects/geometry.h"

// Copies and stretches inside one bitmap, for the effects that move the
// outgoing image within the frame. Source and destination may overlap; the
// result always equals a copy or stretch made from the unchanged bitmap.
// What would fall outside the bitmap is clipped away, and nothing outside it
// is read.
namespace reelcraft {

// copy `from` to `to` within `bitmap`.
void copyWithin(const BitmapView& bitmap, const Rect& from, Point to);

// stretch `from` over `to` within `bitmap`, with the nearest-neighbour
// sampling of stretchRect(); `to` may reach past the bitmap's edges.
void stretchWithin(const BitmapView& bitmap, const Rect& from, const Rect& to);

}  // namespace reelcraft
