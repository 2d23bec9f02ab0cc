#pragma once

#include <cstdint>
#include <span>

#include "effects/bitmap.h"
#include "effects/geometry.h"

// Pixel work that rectangle copies cannot do: shading, blending, rotation.
// All of it changes only the blue, green and red bytes of a pixel, except
// mergeRotate, which copies whole pixels. Regions passed in must lie inside
// the bitmap; callers guarantee it.
namespace reelcraft {

// Shades the columns left .. left + width - 1 over the full height like the
// curved underside of a rolled sheet: adds a ramp of offsets, one per column,
// to the blue, green and red bytes (clamped to 0 to 255). With half =
// width / 2, the ramp starts at -depth in the strip's first column, climbs
// towards its middle column and falls back by the same steps:
// - depth > half: by depth / half per column; the middle stays dark and the
//   last column ends lighter than the first (width 10, depth 64: -64, -52,
//   ..., -4 in column 5, ..., -52);
// - otherwise: by 1 every half / depth columns; a wide strip is brightened in
//   the middle and ends darker than -depth (width 300, depth 64: +10 in
//   columns 148 and 149, -65 in the last).
void applyHReflect(const BitmapView& bitmap, std::uint8_t depth, int left, int width);

// The same for the rows top .. top + height - 1, walked from the band's
// bottom row upwards, except that the ramp turns at the row half rows up and
// falls for all the rest, so that the top row ends darker than -depth
// (height 10, depth 64: -64, -52, -40, -28, -16, -28, ..., -76).
void applyVReflect(const BitmapView& bitmap, std::uint8_t depth, int top, int height);

// Moves the colours of `dest` inside `area` towards those of `source` by
// `percent` percent, rounding towards minus infinity.
void mergeTransparent(const BitmapView& dest, const ConstBitmapView& source, int percent,
                      const Rect& area);

// Writes into `dest` every pixel of `source` turned by `angle` radians about
// (cx, cy), cy counted upwards from the bottom edge; a positive angle turns
// counterclockwise on the screen. Dest pixels that receive nothing keep
// their colour.
void mergeRotate(const BitmapView& dest, const ConstBitmapView& source, int cx, int cy,
                 long double angle);

// Turns every point in place by `angle` radians about (cx, cy); since y grows
// downwards a positive angle turns clockwise on the screen. Coordinates round
// to the nearest integer, halves to even.
void rotatePoints(std::span<Point> points, int cx, int cy, long double angle);

}  // namespace reelcraft
