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

std::optional<Region> barsRegion(int xd, int yd, int w, int h, int hMode, int vMode) {
  assert(w >= 0 && h >= 0);
  const int e = std::min(w, h) / 50 + 1;
  ComplexRegion rects;

  // Horizontal bars: the even ones fill while xd <= w, then the odd ones
  // while the even ones stay whole.
  if (xd <= w) {
    for (int s = 0; s < h + e; s += 2 * e) {
      if (hMode == 1 || hMode == 5) rects.addRect(w - xd, s, w, s + e);
      if (hMode == 2 || hMode == 4) rects.addRect(0, s, xd, s + e);
      if (hMode == 3) {
        rects.addRect(0, s + e, xd, s + 2 * e);
        rects.addRect(w - xd, s, w, s + e);
      }
    }
  } else {
    for (int s = e; s < h + e; s += 2 * e) {
      if (hMode == 1 || hMode == 4) rects.addRect(2 * w - xd, s, w, s + e);
      if (hMode == 2 || hMode == 5) rects.addRect(0, s, xd - w, s + e);
      rects.addRect(0, s - e, w, s);
    }
  }

  // Vertical bars, the same down the height.
  if (yd <= h) {
    for (int s = 0; s < w + e; s += 2 * e) {
      if (vMode == 1 || vMode == 5) rects.addRect(s, h - yd, s + e, h);
      if (vMode == 2 || vMode == 4) rects.addRect(s, 0, s + e, yd);
      if (vMode == 3) {
        rects.addRect(s, h - yd, s + e, h);
        rects.addRect(s + e, 0, s + 2 * e, yd);
      }
    }
  } else {
    for (int s = e; s < w + e; s += 2 * e) {
      if (vMode == 1 || vMode == 4) rects.addRect(s, 2 * h - yd, s + e, h);
      if (vMode == 2 || vMode == 5) rects.addRect(s, 0, s + e, yd - h);
      rects.addRect(s - e, 0, s, h);
    }
  }
  return rects.createRegion();
}

std::optional<Region> shredRegion(int xd, int yd, int w, int h, int hMode, int vMode) {
  assert(w >= 0 && h >= 0);
  const int e = std::min(w, h) / 200 + 1;
  // Every strip is e plus the remainder thick, so neighbours overlap by the
  // remainder and the last strip reaches the edge.
  const int rw = w % e, rh = h % e;
  const int hw = w / 2, hh = h / 2;
  ComplexRegion rects;

  if (hMode != 0) {
    const int j = xd < w ? w / 10 : 0;
    for (int s = 0; s < h; s += e) {
      const int len = xd - j + random(2 * j);
      const int b = s + e + rh;
      const int half = len / 2;
      switch (hMode) {
        case 1:
          rects.addRect(w - len, s, w, b);
          break;
        case 2:
          rects.addRect(0, s, len, b);
          break;
        case 3:
          rects.addRect(hw - half, s, hw, b);
          rects.addRect(hw, s, hw + half, b);
          break;
        default:
          rects.addRect(w - half, s, w, b);
          rects.addRect(0, s, half, b);
      }
    }
  }

  if (vMode != 0) {
    const int j = yd < h ? h / 10 : 0;
    for (int s = 0; s < w; s += e) {
      const int len = yd - j + random(2 * j);
      const int r = s + e + rw;
      const int half = len / 2;
      switch (vMode) {
        case 1:
          rects.addRect(s, h - len, r, h);
          break;
        case 2:
          rects.addRect(s, 0, r, len);
          break;
        case 3:
          rects.addRect(s, hh - half, r, hh);
          rects.addRect(s, hh, r, hh + half);
          break;
        default:
          rects.addRect(s, h - half, r, h);
          rects.addRect(s, 0, r, half);
      }
    }
  }
  return rects.createRegion();
}

namespace {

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

}  // namespace

std::optional<Region> speckleRegion(int xd, int yd, int w, int h, int hMode, int vMode) {
  ComplexRegion rects;

  if (hMode != 0) {
    const SpeckleZone zone(xd < w ? w / 10 : 0);
    const int s = zone.size;
    for (int r = 0; r < h; r += zone.step) {
      if (hMode == 1) {
        const int front = w - xd;
        rects.addRect(front, r, w, r + s);
        for (int k = zone.slots; k >= 1; --k)
          if (zone.drawSpeck(k)) rects.addRect(front - k * s, r, front - k * s + s, r + s);
      } else {
        rects.addRect(0, r, xd, r + s);
        for (int k = zone.slots; k >= 1; --k)
          if (zone.drawSpeck(k)) rects.addRect(xd + k * s - s, r, xd + k * s, r + s);
      }
    }
  }

  if (vMode != 0) {
    const SpeckleZone zone(yd < h ? h / 10 : 0);
    const int s = zone.size;
    for (int c = 0; c < w; c += zone.step) {
      if (vMode == 1) {
        const int front = h - yd;
        rects.addRect(c, front, c + s, h);
        for (int k = zone.slots; k >= 1; --k)
          if (zone.drawSpeck(k)) rects.addRect(c, front - k * s, c + s, front - k * s + s);
      } else {
        rects.addRect(c, 0, c + s, yd);
        for (int k = zone.slots; k >= 1; --k)
          if (zone.drawSpeck(k)) rects.addRect(c, yd + k * s - s, c + s, yd + k * s);
      }
    }
  }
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
