#pragma once

#include <optional>
#include <span>
#include <vector>

#include "effects/geometry.h"
#include "effects/region.h"

// The clip regions that the bar, shred, speckle, sector and polygon effects
// reveal the incoming picture through. A builder that returns no region at
// all (std::nullopt) means "no clipping": the whole picture is revealed.
namespace reelcraft {

// Collects rectangles and turns them into one region: the union of them all.
class ComplexRegion {
 public:
  // The buffer grows by this many rectangles at a time.
  static constexpr int kGrowth = 500;

  ComplexRegion() { clear(); }

  // Forgets every rectangle and frees the buffer.
  void clear();
  // Stores the rectangle exactly as given: neither normalised nor merged. One
  // with no area is kept but adds no pixel to the region.
  void addRect(int left, int top, int right, int bottom);
  // The union of the rectangles added, or std::nullopt when none was added
  // since construction or the last clear(). The rectangles stay, so it may be
  // called again.
  std::optional<Region> createRegion() const;

  std::span<const Rect> rects() const { return rects_; }
  int count() const { return int(rects_.size()); }
  // The smallest rectangle around all coordinates added; with none added,
  // left and top are INT_MAX and right and bottom -INT_MAX.
  const Rect& bounds() const { return bounds_; }

 private:
  std::vector<Rect> rects_;
  int capacity_ = 0;
  Rect bounds_;
};

// The modes of the bar, shred and speckle builders, one per direction:
// horizontal bars or strips move along x (hMode), vertical ones along y
// (vMode). The far edge is the right one (vertical: the bottom), the near edge
// the left one (the top).
enum class Bars {
  None,
  FromFar,
  FromNear,
  FromBoth,     // the even bars from the far edge, the odd ones from the near edge
  NearThenFar,  // the even bars from the near edge, then the odd ones from the far edge
  FarThenNear,  // the even bars from the far edge, then the odd ones from the near edge
};
enum class Shreds { None, FromFar, FromNear, OutFromMiddle, InFromBoth };
enum class Speckles { None, FromFar, FromNear };

// Alternating bars e = min(w, h) / 50 + 1 pixels thick. xd runs from 0 to 2w
// for the two-phase modes (FromFar, FromNear, NearThenFar, FarThenNear), which
// fill the even bars while xd <= w and the odd bars after it, and from 0 to w
// for FromBoth, which fills both at once; yd likewise with h.
std::optional<Region> barsRegion(int xd, int yd, int w, int h, Bars hMode, Bars vMode);

// Strips e = min(w, h) / 200 + 1 pixels thick (the last one reaching the edge)
// whose lengths are xd (yd) plus a random spread of up to a tenth of w (h)
// either way while xd < w (yd < h). Draws one random number per strip:
// horizontal strips top to bottom, then vertical strips left to right.
std::optional<Region> shredRegion(int xd, int yd, int w, int h, Shreds hMode, Shreds vMode);

// A solid front xd (yd) deep with random specks in a zone a tenth of w (h)
// ahead of it while xd < w (yd < h); specks nearer the front are likelier.
// Draws as many random numbers per row (column) as the zone has speck slots.
std::optional<Region> speckleRegion(int xd, int yd, int w, int h, Speckles hMode, Speckles vMode);

// The vertices of a circle sector: the centre, then `steps` points on the
// circle from startAngle on in steps of (endAngle - startAngle) / steps, so the
// last point lies one step short of endAngle. Angles are radians and turn
// clockwise on screen, as y grows downwards; coordinates are rounded to the
// nearest integer, halves to even.
std::vector<Point> sectorVertices(int cx, int cy, int radius, long double startAngle,
                                  long double endAngle, int steps);
// The polygon through sectorVertices().
Region sectorRegion(int cx, int cy, int radius, long double startAngle, long double endAngle,
                    int steps);

// The polygon through the vertices (coords[0], coords[1]), (coords[2],
// coords[3]) and so on; an odd last number is ignored.
Region polygonRegion(std::span<const int> coords);

}  // namespace reelcraft
