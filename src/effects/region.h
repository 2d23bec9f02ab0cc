#pragma once

#include <span>
#include <vector>

#include "effects/geometry.h"

namespace reelcraft {

// A set of pixels, kept as y-x bands of spans.
//
// Invariant (checked by isValid(), asserted in debug builds):
//  - bands are sorted by top, each band has top < bottom, and a band starts
//    at or below where the one before it ends;
//  - every band holds at least one span; its spans are sorted by left, each
//    has left < right, and two spans of a band neither overlap nor touch;
//  - two bands that meet vertically (one's bottom is the next one's top)
//    never hold the same spans: such bands are merged into one.
// So every set of pixels has exactly one representation, and two regions are
// equal exactly when they hold the same pixels.
//
// A pixel (x, y) belongs to a shape when its centre (x + 0.5, y + 0.5) lies
// inside the shape; polygons are filled by the non-zero winding rule. A centre
// exactly on an ellipse counts as inside; one exactly on a polygon edge
// counts as inside on the edge's right, so polygons sharing an edge split its
// pixels. A shape with no area, or given by an unnormalised rectangle, is
// empty. Coordinates may be anywhere in the int range; building a shape costs
// time in proportion to the rows it spans.
class Region {
 public:
  struct Span {
    int left;
    int right;  // exclusive
    friend bool operator==(const Span&, const Span&) = default;
  };
  struct Band {
    int top;
    int bottom;  // exclusive
    int firstSpan;
    int spanCount;
    friend bool operator==(const Band&, const Band&) = default;
  };

  Region() = default;  // empty

  static Region fromRect(const Rect& r);
  // The union of the rectangles; rectangles with no area add nothing.
  static Region fromRects(std::span<const Rect> rects);
  // The ellipse inscribed in the rectangle.
  static Region ellipse(const Rect& bounds);
  // The rectangle with each corner cut to a quarter of an ellipse of
  // ellipseWidth by ellipseHeight, each first limited to the rectangle's size;
  // a size of 0 or less leaves the corners square.
  static Region roundRect(const Rect& r, int ellipseWidth, int ellipseHeight);
  // The polygon through the vertices, closed from the last back to the first.
  static Region polygon(std::span<const Point> vertices);

  Region united(const Region& other) const;
  Region intersected(const Region& other) const;
  Region xored(const Region& other) const;
  Region subtracted(const Region& other) const;

  bool empty() const { return bands_.empty(); }
  Rect bounds() const;
  bool contains(int x, int y) const;

  const std::vector<Band>& bands() const { return bands_; }
  std::span<const Span> spans(const Band& band) const {
    return {spans_.data() + band.firstSpan, std::size_t(band.spanCount)};
  }
  bool isValid() const;

  friend bool operator==(const Region& a, const Region& b);

 private:
  std::vector<Band> bands_;
  std::vector<Span> spans_;
  friend class RegionBuilder;
};

}  // namespace reelcraft
