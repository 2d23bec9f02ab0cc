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
// curved underside of a rolled sheet: darkest (-depth) at the strip's first
// column, rising towards its middle and falling again towards its end.
void applyHReflect(const BitmapView& bitmap, std::uint8_t depth, int left, int width);

// The same for the rows top .. top + height - 1, walked from the band's
// bottom row upwards.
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
