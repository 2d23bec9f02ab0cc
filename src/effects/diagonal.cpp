// Diagonal, starburst, fade, pivot and speckle effects.
#include <algorithm>
#include <array>
#include <initializer_list>
#include <numbers>
#include <vector>

#include "effects/arith.h"
#include "effects/families.h"
#include "effects/picture_seed.h"
#include "effects/pixel_ops.h"
#include "effects/reveals.h"

namespace reelcraft {

namespace {

// A triangle's corners as x0, y0, x1, y1, x2, y2.
using Triangle = std::array<int, 6>;

Region triangles(std::initializer_list<Triangle> list) {
  Region region;
  for (const Triangle& t : list) region = region.united(polygonRegion(t));
  return region;
}

// A corner triangle with legs 2X and 2Y: its hypotenuse runs along the
// diagonal between the two other corners at progress 50.
template <bool kRight, bool kBottom>
Region diagonalFromCorner(const Frame& f) {
  const int cx = kRight ? f.w : 0, cy = kBottom ? f.h : 0;
  const int legX = kRight ? -2 * f.x : 2 * f.x, legY = kBottom ? -2 * f.y : 2 * f.y;
  return triangles({{cx, cy, cx + legX, cy, cx, cy + legY}});
}

template <bool kRight, bool kBottom>
constexpr EffectProc diagonalReveal = &revealEffect<&diagonalFromCorner<kRight, kBottom>>;

// Two triangles turning about the top-left and the bottom-right corner until
// their free edges lie on the diagonal between them; anticlockwise they start
// along the left and right edges, clockwise along the top and bottom edges.
Region sweepAnticlockwise(const Frame& f) {
  return triangles({{0, f.h, 0, 0, f.x, f.h}, {f.w, f.h, f.w, 0, f.w - f.x, 0}});
}
Region sweepClockwise(const Frame& f) {
  return triangles({{f.w, 0, 0, 0, f.w, f.y}, {f.w, f.h, 0, f.h, 0, f.h - f.y}});
}

// Four wedges open from the centre, each from a corner along one edge.
Region starburstClockwise(const Frame& f) {
  const int cx = f.w / 2, cy = f.h / 2;
  return triangles({{cx, cy, 0, 0, f.x, 0},
                    {cx, cy, 0, f.h, 0, f.h - f.y},
                    {cx, cy, f.w, f.h, f.w - f.x, f.h},
                    {cx, cy, f.w, 0, f.w, f.y}});
}
Region starburstAnticlockwise(const Frame& f) {
  const int cx = f.w / 2, cy = f.h / 2;
  return triangles({{cx, cy, 0, 0, 0, f.y},
                    {cx, cy, 0, f.h, f.x, f.h},
                    {cx, cy, f.w, f.h, f.w, f.h - f.y},
                    {cx, cy, f.w, 0, f.w - f.x, 0}});
}

// Downward-pointing triangles grow from the centres of a grid of cells 2 cw by
// 2 ch to nearly twice a cell's size. The grid has one row more than fits, so
// that the triangles reach the bottom edge.
//
// The triangles of one grid row hang from the same line, so the row is one
// sawtooth polygon: down to each tip and back up, then along that line to the
// next triangle. The edges along the line add nothing to the winding, so the
// sawtooth is exactly the union of the row's triangles, built in one pass
// rather than one union per triangle.
Region triangularShred(const Frame& f) {
  const int cw = f.w / 10 + 1, ch = f.h / 10 + 1;
  const int hx = mulDiv(cw, f.progress, 50), hy = mulDiv(ch, f.progress, 50);
  Region region;
  std::vector<int> teeth;
  for (int y0 = 0; y0 < f.h + ch; y0 += 2 * ch) {
    const int y = y0 + ch;
    teeth.clear();
    for (int x0 = 0; x0 < f.w; x0 += 2 * cw) {
      const int x = x0 + cw;
      teeth.insert(teeth.end(), {x - hx, y - hy, x, y + hy, x + hx, y - hy});
    }
    region = region.united(polygonRegion(teeth));
  }
  return region;
}

// s + floor(a (p - s) / 256) for blue, green and red, a = 256 * progress / 100.
void fade(const BitmapView& screen, const ConstBitmapView& picture, int w, int h, int, int,
          int progress) {
  mergeTransparent(screen, picture, progress, {0, 0, w, h});
}

// The picture swings in like a door, a quarter turn away at progress 0 and in
// place at 100. It first shows in the corner the effect is named after and
// turns about the far end of that corner's vertical edge: mergeRotate counts
// the pivot's row up from the bottom edge, so -1 lies just below the frame and
// h at its top.
template <bool kRight, bool kBottom>
void pivot(const BitmapView& screen, const ConstBitmapView& picture, int w, int h, int, int,
           int progress) {
  const long double angle = (100 - progress) * std::numbers::pi_v<long double> / 200;
  mergeRotate(screen, picture, kRight ? w : -1, kBottom ? h : -1,
              kRight == kBottom ? angle : -angle);
}

template <Speckles kHMode, Speckles kVMode>
std::optional<Region> speckles(const Frame& f) {
  return speckleRegion(kHMode != Speckles::None ? f.x : 0, kVMode != Speckles::None ? f.y : 0, f.w,
                       f.h, kHMode, kVMode);
}

template <Speckles kHMode, Speckles kVMode>
constexpr EffectProc speckleReveal = &revealEffect<&speckles<kHMode, kVMode>>;

// Squares of the picture appear in a random order. The order comes from the
// picture's own sequence rather than the shared generator, so it is the same
// on every frame of the transition (a square once shown stays shown), and the
// shared generator is left as it was.
void randomSquares(const BitmapView& screen, const ConstBitmapView& picture, int w, int h, int, int,
                   int progress) {
  RandomSequence order{pictureSeed(picture)};
  const int side = 2 * (std::min(w, h) / 50 + 1);
  ComplexRegion squares;
  for (int x0 = 0; x0 < w; x0 += side) {
    for (int y0 = 0; y0 < h; y0 += side) {
      if (order.next(100) < progress) squares.addRect(x0, y0, x0 + side, y0 + side);
    }
  }
  // With no square chosen the frame stays as it is.
  if (const std::optional<Region> region = squares.createRegion())
    revealThrough(screen, picture, *region);
}

}  // namespace

std::span<const Effect> diagonalEffects() {
  // Speckles: speckleReveal<HMode, VMode> (the modes are in region_builders.h).
  static constexpr Effect kRows[] = {
      {110, "Reveal diagonal from top left", diagonalReveal<false, false>},
      {111, "Reveal diagonal from top right", diagonalReveal<true, false>},
      {112, "Reveal diagonal from bottom left", diagonalReveal<false, true>},
      {113, "Reveal diagonal from bottom right", diagonalReveal<true, true>},
      {114, "Diagonal sweep from top left bottom right anticlockwise",
       &revealEffect<&sweepAnticlockwise>},
      {115, "Diagonal sweep from top left bottom right clockwise", &revealEffect<&sweepClockwise>},
      {116, "Starburst clockwise from center", &revealEffect<&starburstClockwise>},
      {117, "Starburst anticlockwise from center", &revealEffect<&starburstAnticlockwise>},
      {118, "Triangular shred", &revealEffect<&triangularShred>},
      {119, "Fade", fade},
      {120, "Pivot from top left", pivot<false, false>},
      {121, "Pivot from bottom left", pivot<false, true>},
      {122, "Pivot from top right", pivot<true, false>},
      {123, "Pivot from bottom right", pivot<true, true>},
      {124, "Speckle appear from right", speckleReveal<Speckles::FromFar, Speckles::None>},
      {125, "Speckle appear from left", speckleReveal<Speckles::FromNear, Speckles::None>},
      {126, "Speckle appear from bottom", speckleReveal<Speckles::None, Speckles::FromFar>},
      {127, "Speckle appear from top", speckleReveal<Speckles::None, Speckles::FromNear>},
      {128, "Random squares appear", randomSquares},
  };
  return kRows;
}

}  // namespace reelcraft
