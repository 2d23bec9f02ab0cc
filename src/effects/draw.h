#pragma once

#include <optional>

#include "effects/bitmap.h"
#include "effects/geometry.h"
#include "effects/region.h"

// The drawing terms in which effect geometry is written. Every term reads
// from the incoming picture and writes into the frame being composed; what
// would fall outside either bitmap is clipped away.
namespace reelcraft {

// copy S to D: the picture's rectangle `from` lands unscaled at `to`.
void copyRect(const BitmapView& screen, const ConstBitmapView& picture, const Rect& from, Point to);

// copy S to the same place.
inline void copyInPlace(const BitmapView& screen, const ConstBitmapView& picture, const Rect& r) {
  copyRect(screen, picture, r, {r.left, r.top});
}

// stretch S to D with nearest-neighbour sampling: the destination is
// (dx, dy, dw, dh). A negative dw fills the columns dx + dw + 1 to dx with the
// columns of S in reverse order, the first column of S landing in column dx;
// a negative dh mirrors rows the same way.
void stretchRect(const BitmapView& screen, const ConstBitmapView& picture, const Rect& from, int dx,
                 int dy, int dw, int dh);

// Clip reveal: the picture shows through the region, in place. With no
// region at all the whole picture is copied.
void revealThrough(const BitmapView& screen, const ConstBitmapView& picture, const Region& region);
void revealThrough(const BitmapView& screen, const ConstBitmapView& picture,
                   const std::optional<Region>& region);

}  // namespace reelcraft
