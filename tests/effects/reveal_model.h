#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

#include "effect_fixture.h"

// Checks a composed frame against a model of the shape that should reveal
// the picture, written independently of the region code in plain floating
// point. A model answers for a pixel centre whether it lies inside the shape,
// or nothing when the centre is too close to an edge for rounding to be
// ruled out.
namespace reelcraft::testing {

using Inside = std::optional<bool>;

struct Vec {
  double x;
  double y;
};

// Inside a polygon (non-zero winding) unless within `margin` of an edge.
inline Inside insidePolygon(std::span<const Vec> poly, Vec p, double margin = 1.0) {
  int winding = 0;
  double nearest = 1e300;
  for (std::size_t i = 0; i < poly.size(); ++i) {
    const Vec a = poly[i], b = poly[(i + 1) % poly.size()];
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    const double t =
        len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0;
    nearest = std::min(nearest, std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy)));
    const double cross = dx * (p.y - a.y) - dy * (p.x - a.x);
    if (a.y <= p.y && b.y > p.y && cross > 0) ++winding;
    if (a.y > p.y && b.y <= p.y && cross < 0) --winding;
  }
  if (nearest < margin) return std::nullopt;
  return winding != 0;
}

inline Inside unionOf(std::initializer_list<Inside> parts) {
  bool unsure = false;
  for (const Inside& part : parts) {
    if (part == true) return true;
    unsure = unsure || !part;
  }
  if (unsure) return std::nullopt;
  return false;
}
inline Inside xorOf(Inside a, Inside b) {
  if (!a || !b) return std::nullopt;
  return *a != *b;
}

// Turns a point about a centre, clockwise on screen for a positive angle.
inline Vec turned(Vec p, Vec centre, double angle) {
  const double dx = p.x - centre.x, dy = p.y - centre.y;
  return {centre.x + dx * std::cos(angle) - dy * std::sin(angle),
          centre.y + dx * std::sin(angle) + dy * std::cos(angle)};
}

struct RevealCount {
  int in = 0;      // pixels the model puts inside
  int out = 0;     // and outside
  int unsure = 0;  // too close to call
};

// Expects the picture, in place, at every pixel the model puts inside and the
// outgoing image at every pixel it puts outside.
template <typename Model>
RevealCount expectReveals(const Bitmap& frame, Model model, const char* what) {
  RevealCount count;
  int failures = 0;
  for (int y = 0; y < frame.height(); ++y)
    for (int x = 0; x < frame.width(); ++x) {
      const Inside inside = model(Vec{x + 0.5, y + 0.5});
      if (!inside) {
        ++count.unsure;
        continue;
      }
      ++(*inside ? count.in : count.out);
      const bool ok =
          *inside ? frame.at(x, y) == tagged(kPictureTag, x, y) : outgoingAt(frame, x, y);
      if (!ok && ++failures <= 5)
        ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") should show the "
                      << (*inside ? "picture" : "outgoing image");
    }
  return count;
}

// The number of pixels that show the picture in place.
inline int picturePixels(const Bitmap& frame) {
  int n = 0;
  for (int y = 0; y < frame.height(); ++y)
    for (int x = 0; x < frame.width(); ++x) n += frame.at(x, y) == tagged(kPictureTag, x, y);
  return n;
}

}  // namespace reelcraft::testing
