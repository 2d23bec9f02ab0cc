#include "effects/region_builders.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>

#include "effects/arith.h"

namespace reelcraft {

void ComplexRegion::clear() {
  rects_ = {};
  capacity_ = 0;
  bounds_ = {INT_MAX, INT_MAX, -INT_MAX, -INT_MAX};
}

void ComplexRegion::addRect(int left, int top, int right, int bottom) {
  if (count() == capacity_) {
    capacity_ += kGrowth;
    rects_.reserve(std::size_t(capacity_));
  }
  rects_.push_back({left, top, right, bottom});
  bounds_ = {std::min(bounds_.left, left), std::min(bounds_.top, top),
             std::max(bounds_.right, right), std::max(bounds_.bottom, bottom)};
}

std::optional<Region> ComplexRegion::createRegion() const {
  if (rects_.empty()) return std::nullopt;
  return Region::fromRects(rects_);
}

namespace {

// Bars, strips and speckle rows run the same way in either direction, so
// each is written once for a direction. Rectangles are given as (along0,
// across0, along1, across1): `along` runs the way the bars move, over
// `length` pixels (the width for horizontal bars), and `across` over
// `breadth`; vertical ones are transposed.
struct Direction {
  ComplexRegion& rects;
  bool vertical;
  int length;
  int breadth;

  void add(int along0, int across0, int along1, int across1) const {
    if (vertical) {
      rects.addRect(across0, along0, across1, along1);
    } else {
      rects.addRect(along0, across0, along1, across1);
    }
  }
};

// Bars e thick. While d <= length the even bars fill from the first-phase
// edge (FromBoth fills the odd ones from the other edge at once); after it the
// even bars are whole and the odd bars fill from the second-phase edge.
void addBars(const Direction& dir, int d, Bars mode, int e) {
  const int n = dir.length;
  if (d <= n) {
    const bool far = mode == Bars::FromFar || mode == Bars::FarThenNear;
    const bool near = mode == Bars::FromNear || mode == Bars::NearThenFar;
    for (int s = 0; s < dir.breadth + e; s += 2 * e) {
      if (far) dir.add(n - d, s, n, s + e);
      if (near) dir.add(0, s, d, s + e);
      if (mode == Bars::FromBoth) {
        dir.add(0, s + e, d, s + 2 * e);
        dir.add(n - d, s, n, s + e);
      }
    }
  } else {
    const bool far = mode == Bars::FromFar || mode == Bars::NearThenFar;
    const bool near = mode == Bars::FromNear || mode == Bars::FarThenNear;
    for (int s = e; s < dir.breadth + e; s += 2 * e) {
      if (far) dir.add(2 * n - d, s, n, s + e);
      if (near) dir.add(0, s, d - n, s + e);
      dir.add(0, s - e, n, s);
    }
  }
}

// Strips e thick of length d with a random spread of a tenth of the length
// either way while d < length; one random number per strip. Every strip is e
// plus the remainder thick, so neighbours overlap by the remainder and the
// last strip reaches the edge. A negative length gives a strip with no area.
void addStrips(const Direction& dir, int d, Shreds mode, int e) {
  const int n = dir.length, middle = n / 2;
  const int thickness = e + dir.breadth % e;
  const int j = d < n ? n / 10 : 0;
  for (int s = 0; s < dir.breadth; s += e) {
    const int len = d - j + random(2 * j);
    const int half = len / 2;
    const int end = s + thickness;
    switch (mode) {
      case Shreds::None:
        break;
      case Shreds::FromFar:
        dir.add(n - len, s, n, end);
        break;
      case Shreds::FromNear:
        dir.add(0, s, len, end);
        break;
      case Shreds::OutFromMiddle:
        dir.add(middle - half, s, middle, end);
        dir.add(middle, s, middle + half, end);
        break;
      case Shreds::InFromBoth:
        dir.add(n - half, s, n, end);
        dir.add(0, s, half, end);
        break;
    }
  }
}

// The speckled zone ahead of a front, for a zone z pixels deep.
struct SpeckleZone {
  int size;       // edge of one speck, and thickness of a row of them
  int step;       // distance between rows: they overlap by half
  int slots;      // speck positions in a row, slot 1 next to the front
  int threshold;  // slots up to this one are twice as likely to hold a speck

  explicit SpeckleZone(int z)
      : size(std::max(z / 20, 2)), step(size / 2), slots(z / size), threshold(3 * z / (4 * size)) {}

  // Draws whether slot k holds a speck: probability 2 / k up to the
  // threshold (so slots 1 and 2 always do), 1 / k beyond it.
  bool drawSpeck(int k) const {
    const int q = random(k);
    return k <= threshold ? q <= 1 : q == 0;
  }
};

// Rows of a solid front d deep with specks ahead of it, moving in from the
// far or the near edge; `slots` random numbers per row, farthest slot first.
void addSpeckles(const Direction& dir, int d, Speckles mode) {
  const int n = dir.length;
  const SpeckleZone zone(d < n ? n / 10 : 0);
  const int s = zone.size;
  for (int r = 0; r < dir.breadth; r += zone.step) {
    if (mode == Speckles::FromFar) {
      dir.add(n - d, r, n, r + s);
      for (int k = zone.slots; k >= 1; --k)
        if (zone.drawSpeck(k)) dir.add(n - d - k * s, r, n - d - k * s + s, r + s);
    } else {
      dir.add(0, r, d, r + s);
      for (int k = zone.slots; k >= 1; --k)
        if (zone.drawSpeck(k)) dir.add(d + k * s - s, r, d + k * s, r + s);
    }
  }
}

}  // namespace

std::optional<Region> barsRegion(int xd, int yd, int w, int h, Bars hMode, Bars vMode) {
  assert(w >= 0 && h >= 0);
  const int e = std::min(w, h) / 50 + 1;
  ComplexRegion rects;
  addBars({rects, false, w, h}, xd, hMode, e);
  addBars({rects, true, h, w}, yd, vMode, e);
  return rects.createRegion();
}

std::optional<Region> shredRegion(int xd, int yd, int w, int h, Shreds hMode, Shreds vMode) {
  assert(w >= 0 && h >= 0);
  const int e = std::min(w, h) / 200 + 1;
  ComplexRegion rects;
  if (hMode != Shreds::None) addStrips({rects, false, w, h}, xd, hMode, e);
  if (vMode != Shreds::None) addStrips({rects, true, h, w}, yd, vMode, e);
  return rects.createRegion();
}

std::optional<Region> speckleRegion(int xd, int yd, int w, int h, Speckles hMode, Speckles vMode) {
  ComplexRegion rects;
  if (hMode != Speckles::None) addSpeckles({rects, false, w, h}, xd, hMode);
  if (vMode != Speckles::None) addSpeckles({rects, true, h, w}, yd, vMode);
  return rects.createRegion();
}

std::vector<Point> sectorVertices(int cx, int cy, int radius, long double startAngle,
                                  long double endAngle, int steps) {
  std::vector<Point> vertices{{cx, cy}};
  const long double d = (endAngle - startAngle) / steps;
  long double a = startAngle;
  for (int i = 1; i <= steps; ++i) {
    // nearbyintl rounds to nearest with halves to even in the default
    // rounding mode.
    vertices.push_back({cx + int(std::nearbyintl(radius * std::cos(a))),
                        cy + int(std::nearbyintl(radius * std::sin(a)))});
    a += d;
  }
  return vertices;
}

Region sectorRegion(int cx, int cy, int radius, long double startAngle, long double endAngle,
                    int steps) {
  return Region::polygon(sectorVertices(cx, cy, radius, startAngle, endAngle, steps));
}

Region polygonRegion(std::span<const int> coords) {
  std::vector<Point> vertices;
  vertices.reserve(coords.size() / 2);
  for (std::size_t i = 0; i + 1 < coords.size(); i += 2)
    vertices.push_back({coords[i], coords[i + 1]});
  return Region::polygon(vertices);
}

}  // namespace reelcraft
