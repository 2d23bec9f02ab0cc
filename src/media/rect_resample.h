#pragma once

#include <QRectF>

#include "effects/bitmap.h"

namespace reelcraft {

// Scales the part `rect` of `source` (in source pixels, at any fractional
// position and size within it) to the whole of `out`. Each output pixel
// is the triangle-filtered average of the source around the point its
// centre maps to: a tent one source pixel wide on each side when enlarging
// (bilinear interpolation), as wide as the reduction when reducing, so a
// picture moved by a fraction of a pixel moves by that fraction, without
// jumping to whole pixels and without aliasing. Taps outside the source
// repeat its edge. All four bytes of a pixel are filtered alike.
void resampleRect(ConstBitmapView source, const QRectF& rect, BitmapView out);

}  // namespace reelcraft
