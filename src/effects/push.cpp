// Push, blind, sweep and rotating shape effects.
#include <array>
#include <cmath>
#include <numbers>

#include "effects/arith.h"
#include "effects/cell_reveals.h"
#include "effects/draw.h"
#include "effects/families.h"
#include "effects/move_within.h"
#include "effects/picture_seed.h"
#include "effects/pixel_ops.h"
#include "effects/region_builders.h"

namespace reelcraft {

namespace {

constexpr long double kPi = std::numbers::pi_v<long double>;

// The axis along which an effect's positions run; its bands cover the whole
// other axis.
enum class Axis { kX, kY };

Rect band(Axis axis, int from, int to, int w, int h) {
  return axis == Axis::kX ? Rect{from, 0, to, h} : Rect{0, from, w, to};
}

void addBand(ComplexRegion& rects, Axis axis, int from, int to, int w, int h) {
  const Rect r = band(axis, from, to, w, h);
  rects.addRect(r.left, r.top, r.right, r.bottom);
}

// ---- Pushes ---------------------------------------------------------------

enum class Enter { kAtStart, kAtEnd };       // where the picture comes in
enum class Outgoing { kPushed, kSqueezed };  // what happens to the old one

// The picture enters the strip of the extent e at one end of the axis,
// showing its far part first; the outgoing image fills the rest of the
// frame, moved along or squeezed whole into it. The outgoing image is moved
// first, while the strip still holds it.
template <Axis kAxis, Enter kEnter, Outgoing kOutgoing>
void push(const BitmapView& screen, const ConstBitmapView& picture, int w, int h, int x, int y,
          int /*progress*/) {
  const int n = kAxis == Axis::kX ? w : h;
  const int e = kAxis == Axis::kX ? x : y;
  const auto part = [&](int from, int to) { return band(kAxis, from, to, w, h); };
  const auto at = [](int pos) { return kAxis == Axis::kX ? Point{pos, 0} : Point{0, pos}; };
  const bool atStart = kEnter == Enter::kAtStart;
  const Rect rest = atStart ? part(e, n) : part(0, n - e);
  if (kOutgoing == Outgoing::kSqueezed)
    stretchWithin(screen, part(0, n), rest);
  else
    copyWithin(screen, atStart ? part(0, n - e) : part(e, n), {rest.left, rest.top});
  copyRect(screen, picture, atStart ? part(n - e, n) : part(0, e), at(atStart ? 0 : n - e));
}

// ---- Blinds, slats and bands ----------------------------------------------

// Slats of pitch 2s (s a fortieth of the length) open from their centre lines.
template <Axis kAxis>
void blind(const BitmapView& screen, const ConstBitmapView& picture, int w, int h, int /*x*/,
           int /*y*/, int progress) {
  const int n = kAxis == Axis::kX ? w : h;
  const int s = n / 40 + 1;
  const int a = mulDiv(s, progress, 100);
  ComplexRegion slats;
  for (int start = 0; start < n; start += 2 * s)
    addBand(slats, kAxis, start + s - a, start + s + a, w, h);
  revealCollected(screen, picture, slats);
}

// The slats of an uneven blind: one every `pitch` pixels (the frame's extent,
// so they grow fewer and wider), each a progress share of the pitch wide,
// counted from the start or from the end of the axis.
void addUnevenSlats(ComplexRegion& slats, Axis axis, Enter from, int pitch, int progress, int w,
                    int h) {
  const int n = axis == Axis::kX ? w : h;
  const int c = mulDiv(pitch, progress, 100);
  if (from == Enter::kAtStart) {
    for (int p = 0; p < n; p += pitch) addBand(slats, axis, p, p + c, w, h);
  } else {
    for (int p = n; p > 0; p -= pitch) addBand(slats, axis, p - c, p, w, h);
  }
}

template <Axis kAxis, Enter kFrom>
void unevenBlind(const BitmapView& screen, const ConstBitmapView& picture, int w, int h, int x,
                 int y, int progress) {
  const int pitch = kAxis == Axis::kX ? x : y;
  if (pitch == 0) return;
  ComplexRegion slats;
  addUnevenSlats(slats, kAxis, kFrom, pitch, progress, w, h);
  revealCollected(screen, picture, slats);
}

// An uneven blind along kAxis together with bands across it: bands of pitch
// 3n (n a twentieth of the other side), starting one n before the edge and
// growing to 2n, so that on their own they never close.
template <Axis kAxis, Enter kFrom>
void bandsAndSlats(const BitmapView& screen, const ConstBitmapView& picture, int w, int h, int x,
                   int y, int progress) {
  const Axis across = kAxis == Axis::kX ? Axis::kY : Axis::kX;
  const int pitch = kAxis == Axis::kX ? x : y;
  const int length = across == Axis::kX ? w : h;
  const int n = length / 20;
  if (pitch == 0 || n == 0) return;
  const int a = mulDiv(n, progress, 100);
  ComplexRegion rects;
  for (int p = -n; p < length; p += 3 * n) addBand(rects, across, p - a, p + a, w, h);
  addUnevenSlats(rects, kAxis, kFrom, pitch, progress, w, h);
  revealCollected(screen, picture, rects);
}

// Squares of a grid of pitch 2s (about five cells along the shorter side)
// grow from their cells' centres.
void rectangularShred(const BitmapView& screen, const ConstBitmapView& picture, int w, int h,
                      int /*x*/, int /*y*/, int progress) {
  const int s = std::min(w, h) / 10 + 1;
  const int a = mulDiv(s, progress, 100);
  ComplexRegion squares;
  forEachCellCentre(w, h, s,
                    [&](int cx, int cy) { squares.addRect(cx - a, cy - a, cx + a, cy + a); });
  revealCollected(screen, picture, squares);
}

// ---- Sweeps and turning shapes --------------------------------------------

// A fan from the centre, starting straight up and turning 3.6 degrees per
// percent, clockwise (+1) or anticlockwise (-1); its radius reaches the
// corners.
template <int kTurn>
void sweep(const BitmapView& screen, const ConstBitmapView& picture, int w, int h, int /*x*/,
           int /*y*/, int progress) {
  const int radius = int(std::ceil(std::hypot((long double)(w / 2), (long double)(h / 2))));
  const long double start = -kPi / 2;
  const long double end = start + kTurn * progress * kPi / 50;
  revealThrough(screen, picture, sectorRegion(w / 2, h / 2, radius, start, end, progress));
}

// The angle of a turning shape: one full turn over the transition, clockwise
// or anticlockwise as the picture decides, the same way for all its frames.
long double turnAngle(const ConstBitmapView& picture, int progress) {
  const long double angle = progress * kPi / 50;
  return pictureSeed(picture) % 2 == 1 ? -angle : angle;
}

template <std::size_t N>
void revealTurned(const BitmapView& screen, const ConstBitmapView& picture,
                  std::array<Point, N> outline, Point pivot, int progress) {
  rotatePoints(outline, pivot.x, pivot.y, turnAngle(picture, progress));
  revealThrough(screen, picture, Region::polygon(outline));
}

// The rectangle of the extents' halves around the frame centre.
std::array<Point, 4> centredRectangle(int w, int h, int x, int y) {
  const int cx = w / 2, cy = h / 2, hx = x / 2, hy = y / 2;
  return {{{cx - hx, cy - hy}, {cx + hx, cy - hy}, {cx + hx, cy + hy}, {cx - hx, cy + hy}}};
}

void rotationalRectangle(const BitmapView& screen, const ConstBitmapView& picture, int w, int h,
                         int x, int y, int progress) {
  revealTurned(screen, picture, centredRectangle(w, h, x, y), {w / 2, h / 2}, progress);
}

// Four tips at twice the extents, the inner corners on the centred rectangle.
void rotationalStar(const BitmapView& screen, const ConstBitmapView& picture, int w, int h, int x,
                    int y, int progress) {
  const int cx = w / 2, cy = h / 2, hx = x / 2, hy = y / 2;
  const std::array<Point, 8> star{{{cx - 2 * x, cy},
                                   {cx - hx, cy - hy},
                                   {cx, cy - 2 * y},
                                   {cx + hx, cy - hy},
                                   {cx + 2 * x, cy},
                                   {cx + hx, cy + hy},
                                   {cx, cy + 2 * y},
                                   {cx - hx, cy + hy}}};
  revealTurned(screen, picture, star, {cx, cy}, progress);
}

// The centred rectangle turns about (X, Y), a point that travels down the
// diagonal from the top-left corner.
void spiralRectangle(const BitmapView& screen, const ConstBitmapView& picture, int w, int h, int x,
                     int y, int progress) {
  revealTurned(screen, picture, centredRectangle(w, h, x, y), {x, y}, progress);
}

// Circles around the centres of a grid of pitch 2s grow to a radius of
// nearly 1.5 s, enough to cover their cells.
void circularShred(const BitmapView& screen, const ConstBitmapView& picture, int w, int h,
                   int /*x*/, int /*y*/, int progress) {
  const int s = std::min(w, h) / 10 + 1;
  const int r = mulDiv(3 * s, progress, 200);
  revealCellShapes(screen, picture, s, Region::ellipse({-r, -r, r, r}));
}

}  // namespace

std::span<const Effect> pushEffects() {
  using enum Axis;
  using enum Enter;
  using enum Outgoing;
  static constexpr Effect kRows[] = {
      {129, "Push right", push<kX, kAtStart, kPushed>},
      {130, "Push left", push<kX, kAtEnd, kPushed>},
      {131, "Push and squeeze right", push<kX, kAtStart, kSqueezed>},
      {132, "Push and squeeze left", push<kX, kAtEnd, kSqueezed>},
      {133, "Push down", push<kY, kAtStart, kPushed>},
      {134, "Push up", push<kY, kAtEnd, kPushed>},
      {135, "Push and sqeeze down", push<kY, kAtStart, kSqueezed>},
      {136, "Push and sqeeze up", push<kY, kAtEnd, kSqueezed>},
      {137, "Blind vertically", blind<kX>},
      {138, "Blind horizontally", blind<kY>},
      {139, "Uneven blind from left", unevenBlind<kX, kAtStart>},
      {140, "Uneven blind from right", unevenBlind<kX, kAtEnd>},
      {141, "Uneven blind from top", unevenBlind<kY, kAtStart>},
      {142, "Uneven blind from bottom", unevenBlind<kY, kAtEnd>},
      {143, "Rectangular shred", rectangularShred},
      {144, "Sweep clockwise", sweep<+1>},
      {145, "Sweep anticlockwise", sweep<-1>},
      {146, "Rectangles apear from left and disapear to right", bandsAndSlats<kX, kAtStart>},
      {147, "Rectangles apear from right and disapear to left", bandsAndSlats<kX, kAtEnd>},
      {148, "Rectangles apear from up and disapear to bottom", bandsAndSlats<kY, kAtStart>},
      {149, "Rectangles apear from bottom and disapear to up", bandsAndSlats<kY, kAtEnd>},
      {150, "Rotational rectangle in center", rotationalRectangle},
      {151, "Rotational star in center", rotationalStar},
      {152, "Spiral rectangle", spiralRectangle},
      {153, "Circular shred", circularShred},
  };
  return kRows;
}

}  // namespace reelcraft
