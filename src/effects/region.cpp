#include "effects/region.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>

#include "effects/arith.h"

namespace reelcraft {

namespace {

using i64 = std::int64_t;
__extension__ using u128 = unsigned __int128;

constexpr int kNoLimit = std::numeric_limits<int>::max();

i64 ceilDiv(i64 a, i64 b) {
  return -floorDiv(-a, b);
}

}  // namespace

// Appends bands in top-to-bottom order to a region under construction,
// merging a band into the one above it when they meet and hold the same
// spans, so that the result is in canonical form.
class RegionBuilder {
 public:
  // Starts a band; its spans follow with addSpan() and it ends with endBand().
  void beginBand() { bandStart_ = region_.spans_.size(); }

  // Adds [left, right) to the band. Spans come in order of their left edge;
  // one that overlaps or touches the span before it is merged into it.
  void addSpan(int left, int right) {
    if (left >= right) return;
    auto& spans = region_.spans_;
    if (spans.size() > bandStart_ && left <= spans.back().right) {
      spans.back().right = std::max(spans.back().right, right);
    } else {
      spans.push_back({left, right});
    }
  }

  // Ends the band begun last as the rows [top, bottom), at or below the
  // bottom of every band before it. A band without spans is dropped.
  void endBand(int top, int bottom) {
    auto& spans = region_.spans_;
    auto& bands = region_.bands_;
    const int count = int(spans.size() - bandStart_);
    if (count == 0 || top >= bottom) {
      spans.resize(bandStart_);
      return;
    }
    if (!bands.empty()) {
      Region::Band& last = bands.back();
      if (last.bottom == top && last.spanCount == count &&
          std::equal(spans.begin() + last.firstSpan, spans.begin() + last.firstSpan + count,
                     spans.begin() + std::ptrdiff_t(bandStart_))) {
        last.bottom = bottom;
        spans.resize(bandStart_);
        return;
      }
    }
    bands.push_back({top, bottom, int(bandStart_), count});
  }

  Region finish() {
    assert(region_.isValid());
    return std::move(region_);
  }

 private:
  Region region_;
  std::size_t bandStart_ = 0;
};

namespace {

// The set operations differ only in which pixels they keep: keep(inA, inB)
// says whether a pixel inside A (or not) and inside B (or not) belongs to the
// result. keep(false, false) is false for all of them.
struct Union {
  static bool keep(bool a, bool b) { return a || b; }
};
struct Intersection {
  static bool keep(bool a, bool b) { return a && b; }
};
struct Xor {
  static bool keep(bool a, bool b) { return a != b; }
};
struct Difference {
  static bool keep(bool a, bool b) { return a && !b; }
};

// The per-band step of the sweep: walks the edges of both span lists from
// left to right and adds the runs that Op keeps.
template <typename Op>
void combineSpans(std::span<const Region::Span> a, std::span<const Region::Span> b,
                  RegionBuilder& out) {
  std::size_t i = 0, j = 0;
  bool inA = false, inB = false, inside = false;
  int start = 0;
  while (i < a.size() || j < b.size()) {
    const int nextA = i < a.size() ? (inA ? a[i].right : a[i].left) : kNoLimit;
    const int nextB = j < b.size() ? (inB ? b[j].right : b[j].left) : kNoLimit;
    const int x = std::min(nextA, nextB);
    if (nextA == x) {
      if (inA) ++i;
      inA = !inA;
    }
    if (nextB == x) {
      if (inB) ++j;
      inB = !inB;
    }
    const bool now = Op::keep(inA, inB);
    if (now && !inside) start = x;
    if (!now && inside) out.addSpan(start, x);
    inside = now;
  }
}

// The one sweep behind every set operation: cuts the plane into horizontal
// slices in which neither operand changes, and combines their spans slice by
// slice.
template <typename Op>
Region combine(const Region& a, const Region& b) {
  RegionBuilder out;
  const auto& bandsA = a.bands();
  const auto& bandsB = b.bands();
  std::size_t ia = 0, ib = 0;
  int y = std::numeric_limits<int>::min();
  while (ia < bandsA.size() || ib < bandsB.size()) {
    // With one operand used up, the rest only matters if Op keeps the other.
    if (ia == bandsA.size() && !Op::keep(false, true)) break;
    if (ib == bandsB.size() && !Op::keep(true, false)) break;
    const Region::Band* ba = ia < bandsA.size() ? &bandsA[ia] : nullptr;
    const Region::Band* bb = ib < bandsB.size() ? &bandsB[ib] : nullptr;
    const int startA = ba ? std::max(y, ba->top) : kNoLimit;
    const int startB = bb ? std::max(y, bb->top) : kNoLimit;
    const int top = std::min(startA, startB);
    const bool inA = startA == top;
    const bool inB = startB == top;
    int bottom = kNoLimit;
    if (ba) bottom = std::min(bottom, inA ? ba->bottom : ba->top);
    if (bb) bottom = std::min(bottom, inB ? bb->bottom : bb->top);

    out.beginBand();
    combineSpans<Op>(inA ? a.spans(*ba) : std::span<const Region::Span>(),
                     inB ? b.spans(*bb) : std::span<const Region::Span>(), out);
    out.endBand(top, bottom);

    y = bottom;
    if (ba && ba->bottom <= y) ++ia;
    if (bb && bb->bottom <= y) ++ib;
  }
  return out.finish();
}

bool overlap(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The largest m >= 0 with m^2 b^2 <= a^2 (b^2 - dy^2): half the width, in
// doubled coordinates, of an ellipse with axes a and b at the height that is
// dy (doubled) from its centre. -1 when that height misses the ellipse. The
// square root gives a first guess, exact integer arithmetic the answer; a and
// b are below 2^32, so every product fits 128 bits.
i64 ellipseHalfWidth(i64 a, i64 b, i64 dy) {
  if (dy < 0) dy = -dy;
  if (dy > b) return -1;
  const std::uint64_t ub = std::uint64_t(b), udy = std::uint64_t(dy);
  const std::uint64_t rest = ub * ub - udy * udy;  // b^2 - dy^2
  const u128 limit = u128(std::uint64_t(a) * std::uint64_t(a)) * rest;
  const u128 b2 = u128(ub * ub);
  const auto fits = [&](i64 m) { return u128(std::uint64_t(m) * std::uint64_t(m)) * b2 <= limit; };
  i64 m = i64(std::sqrt((long double)rest) * (long double)a / (long double)b);
  m = std::clamp<i64>(m, 0, a);
  while (m < a && fits(m + 1)) ++m;
  while (m > 0 && !fits(m)) --m;
  return m;
}

}  // namespace

Region Region::fromRect(const Rect& r) {
  Region region;
  if (r.empty()) return region;
  region.bands_.push_back({r.top, r.bottom, 0, 1});
  region.spans_.push_back({r.left, r.right});
  return region;
}

namespace {

// The distinct horizontal edges of some rectangles, top to bottom, and the
// edge each rectangle starts at.
struct HorizontalEdges {
  std::vector<int> ys;
  std::vector<std::size_t> startOf;  // per rectangle, an index into ys
};

HorizontalEdges horizontalEdges(std::span<const Rect* const> rects) {
  HorizontalEdges edges;
  edges.startOf.resize(rects.size());
  i64 low = rects.front()->top, high = rects.front()->bottom;
  for (const Rect* r : rects) {
    low = std::min<i64>(low, r->top);
    high = std::max<i64>(high, r->bottom);
  }
  // Regions span a few thousand rows in practice, so a table over the rows
  // beats sorting thousands of mostly equal values; very tall ones are sorted.
  if (high - low <= 4 * i64(rects.size()) + 4096) {
    std::vector<std::size_t> rowEdge(std::size_t(high - low + 1), 0);
    for (const Rect* r : rects)
      rowEdge[std::size_t(r->top - low)] = rowEdge[std::size_t(r->bottom - low)] = 1;
    for (std::size_t row = 0; row < rowEdge.size(); ++row)
      if (rowEdge[row]) {
        rowEdge[row] = edges.ys.size();
        edges.ys.push_back(int(low + i64(row)));
      }
    for (std::size_t i = 0; i < rects.size(); ++i)
      edges.startOf[i] = rowEdge[std::size_t(rects[i]->top - low)];
  } else {
    edges.ys.reserve(2 * rects.size());
    for (const Rect* r : rects) {
      edges.ys.push_back(r->top);
      edges.ys.push_back(r->bottom);
    }
    std::sort(edges.ys.begin(), edges.ys.end());
    edges.ys.erase(std::unique(edges.ys.begin(), edges.ys.end()), edges.ys.end());
    for (std::size_t i = 0; i < rects.size(); ++i)
      edges.startOf[i] = std::size_t(
          std::lower_bound(edges.ys.begin(), edges.ys.end(), rects[i]->top) - edges.ys.begin());
  }
  return edges;
}

}  // namespace

Region Region::fromRects(std::span<const Rect> rects) {
  std::vector<const Rect*> live;
  live.reserve(rects.size());
  for (const Rect& r : rects)
    if (!r.empty()) live.push_back(&r);
  if (live.size() <= 1) return live.empty() ? Region() : fromRect(*live.front());

  // Sweep down the rectangles' horizontal edges. Between two edges the set
  // of rectangles crossing the slice is fixed; it is kept sorted by left so
  // that the slice's spans come out of one pass.
  const HorizontalEdges edges = horizontalEdges(live);

  // Group the rectangles by the edge they start at (a counting sort: there
  // are far fewer edges than rectangles), each group sorted by left. Callers
  // mostly add rectangles left to right, so the groups rarely need sorting.
  const auto byLeft = [](const Rect* p, const Rect* q) { return p->left < q->left; };
  std::vector<std::size_t> group(edges.ys.size() + 1, 0);
  for (std::size_t e : edges.startOf) ++group[e + 1];
  for (std::size_t e = 1; e < group.size(); ++e) group[e] += group[e - 1];
  std::vector<const Rect*> byTop(live.size());
  {
    std::vector<std::size_t> slot(group.begin(), group.end() - 1);
    for (std::size_t i = 0; i < live.size(); ++i) byTop[slot[edges.startOf[i]]++] = live[i];
  }

  std::vector<const Rect*> active, merged;
  RegionBuilder out;
  for (std::size_t e = 0; e + 1 < edges.ys.size(); ++e) {
    const int y = edges.ys[e];
    const auto first = byTop.begin() + std::ptrdiff_t(group[e]);
    const auto last = byTop.begin() + std::ptrdiff_t(group[e + 1]);
    if (!std::is_sorted(first, last, byLeft)) std::sort(first, last, byLeft);
    // The rectangles still crossing, merged with those that start here.
    merged.clear();
    auto entering = first;
    for (const Rect* r : active) {
      if (r->bottom <= y) continue;
      while (entering != last && (*entering)->left < r->left) merged.push_back(*entering++);
      merged.push_back(r);
    }
    merged.insert(merged.end(), entering, last);
    active.swap(merged);

    out.beginBand();
    for (const Rect* r : active) out.addSpan(r->left, r->right);
    out.endBand(y, edges.ys[e + 1]);
  }
  return out.finish();
}

namespace {

// The rectangle with corner ellipses a by b, already limited to its size and
// both positive. 64-bit sizes: a rectangle's width may not fit an int.
Region roundRectRows(const Rect& r, i64 a, i64 b) {
  // Doubled coordinates keep pixel centres (2x + 1, 2y + 1) whole. The corner
  // ellipses are centred a / 2 and b / 2 inside the corners; a row between
  // their centres spans the whole width, a row above or below is as wide as
  // the ellipse at that height plus the straight part between the corners.
  const i64 upper = 2 * i64(r.top) + b, lower = 2 * i64(r.bottom) - b;
  RegionBuilder out;
  for (i64 y = r.top; y < r.bottom; ++y) {
    const i64 cy = 2 * y + 1;
    const i64 dy = cy < upper ? cy - upper : (cy > lower ? cy - lower : 0);
    const i64 half = ellipseHalfWidth(a, b, dy);
    if (half < 0) continue;
    // Pixel x belongs when 2 left + a - half <= 2x + 1 <= 2 right - a + half.
    const i64 left = ceilDiv(2 * i64(r.left) + a - half - 1, 2);
    const i64 right = floorDiv(2 * i64(r.right) - a + half - 1, 2) + 1;
    // The rows between the ellipses' centres are all alike: one band.
    const i64 end = dy == 0 ? std::min<i64>(r.bottom, floorDiv(lower - 1, 2) + 1) : y + 1;
    out.beginBand();
    out.addSpan(int(left), int(right));
    out.endBand(int(y), int(end));
    y = end - 1;
  }
  return out.finish();
}

}  // namespace

Region Region::ellipse(const Rect& bounds) {
  if (bounds.empty()) return {};
  return roundRectRows(bounds, i64(bounds.right) - bounds.left, i64(bounds.bottom) - bounds.top);
}

Region Region::roundRect(const Rect& r, int ellipseWidth, int ellipseHeight) {
  if (r.empty()) return {};
  const i64 a = std::clamp<i64>(ellipseWidth, 0, i64(r.right) - r.left);
  const i64 b = std::clamp<i64>(ellipseHeight, 0, i64(r.bottom) - r.top);
  if (a == 0 || b == 0) return fromRect(r);
  return roundRectRows(r, a, b);
}

Region Region::polygon(std::span<const Point> vertices) {
  // One edge of the outline, walked down row by row. At row y the edge
  // crosses the line through the pixel centres, y + 0.5, at some x; the pixels
  // right of that crossing start at column ceil(x - 0.5) = q + (r > 0), where
  // q + r / den equals x - 0.5 with 0 <= r < den. Stepping a row adds
  // stepQ + stepR / den. A pixel whose centre lies exactly on an edge counts
  // as right of it, so edges shared by two polygons split pixels, not share
  // them.
  struct Edge {
    int top = 0;     // first row crossed
    int bottom = 0;  // row after the last one crossed
    int winding = 0;
    i64 q = 0, r = 0, stepQ = 0, stepR = 0, den = 0;
    i64 column() const { return q + (r > 0 ? 1 : 0); }
    void step() {
      q += stepQ;
      r += stepR;
      if (r >= den) {
        r -= den;
        ++q;
      }
    }
  };

  std::vector<Edge> edges;
  const std::size_t n = vertices.size();
  for (std::size_t i = 0; n >= 3 && i < n; ++i) {
    Point p = vertices[i], p1 = vertices[(i + 1) % n];
    if (p.y == p1.y) continue;
    Edge e;
    e.winding = p1.y > p.y ? 1 : -1;
    if (p1.y < p.y) std::swap(p, p1);
    const i64 d = i64(p1.y) - p.y, dx = i64(p1.x) - p.x;
    e.top = p.y;
    e.bottom = p1.y;
    e.den = 2 * d;
    // At row p.y: x - 0.5 = p.x + (dx - d) / (2 d).
    e.q = p.x + floorDiv(dx - d, e.den);
    e.r = (dx - d) - floorDiv(dx - d, e.den) * e.den;
    e.stepQ = floorDiv(2 * dx, e.den);
    e.stepR = 2 * dx - e.stepQ * e.den;
    edges.push_back(e);
  }
  if (edges.empty()) return {};
  std::sort(edges.begin(), edges.end(), [](const Edge& p, const Edge& q) { return p.top < q.top; });

  struct Crossing {
    i64 column;
    int winding;
  };
  std::vector<Edge> active;
  std::vector<Crossing> crossings;
  std::size_t next = 0;
  RegionBuilder out;
  i64 y = edges.front().top;
  while (next < edges.size() || !active.empty()) {
    std::erase_if(active, [y](const Edge& e) { return e.bottom <= y; });
    while (next < edges.size() && edges[next].top == y) active.push_back(edges[next++]);
    if (active.empty()) {
      if (next == edges.size()) break;
      y = edges[next].top;
      continue;
    }
    // Rows up to the next change of the active edges look alike when every
    // active edge is vertical; they become one band.
    i64 until = y + 1;
    if (std::all_of(active.begin(), active.end(),
                    [](const Edge& e) { return e.stepQ == 0 && e.stepR == 0; })) {
      until = next < edges.size() ? edges[next].top : kNoLimit;
      for (const Edge& e : active) until = std::min<i64>(until, e.bottom);
    }

    crossings.clear();
    for (const Edge& e : active) crossings.push_back({e.column(), e.winding});
    std::sort(crossings.begin(), crossings.end(),
              [](const Crossing& p, const Crossing& q) { return p.column < q.column; });
    out.beginBand();
    int winding = 0;
    for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
      winding += crossings[i].winding;
      if (winding != 0) out.addSpan(int(crossings[i].column), int(crossings[i + 1].column));
    }
    out.endBand(int(y), int(until));

    // Stepping a vertical edge changes nothing, so one step serves any count
    // of rows.
    for (Edge& e : active) e.step();
    y = until;
  }
  return out.finish();
}

Region Region::united(const Region& other) const {
  if (other.empty() || *this == other) return *this;
  if (empty()) return other;
  return combine<Union>(*this, other);
}

Region Region::intersected(const Region& other) const {
  if (empty() || other.empty() || !overlap(bounds(), other.bounds())) return {};
  return combine<Intersection>(*this, other);
}

Region Region::xored(const Region& other) const {
  if (other.empty()) return *this;
  if (empty()) return other;
  return combine<Xor>(*this, other);
}

Region Region::subtracted(const Region& other) const {
  if (empty() || other.empty() || !overlap(bounds(), other.bounds())) return *this;
  return combine<Difference>(*this, other);
}

Rect Region::bounds() const {
  if (bands_.empty()) return {};
  Rect r{kNoLimit, bands_.front().top, std::numeric_limits<int>::min(), bands_.back().bottom};
  for (const Band& band : bands_) {
    r.left = std::min(r.left, spans_[std::size_t(band.firstSpan)].left);
    r.right = std::max(r.right, spans_[std::size_t(band.firstSpan + band.spanCount - 1)].right);
  }
  return r;
}

bool Region::contains(int x, int y) const {
  const auto band = std::upper_bound(bands_.begin(), bands_.end(), y,
                                     [](int value, const Band& b) { return value < b.bottom; });
  if (band == bands_.end() || y < band->top) return false;
  const auto row = spans(*band);
  const auto span = std::upper_bound(row.begin(), row.end(), x,
                                     [](int value, const Span& s) { return value < s.right; });
  return span != row.end() && x >= span->left;
}

bool Region::isValid() const {
  const Band* previous = nullptr;
  for (const Band& band : bands_) {
    if (band.top >= band.bottom || band.spanCount < 1 || band.firstSpan < 0 ||
        std::size_t(band.firstSpan) + std::size_t(band.spanCount) > spans_.size())
      return false;
    const auto row = spans(band);
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (row[i].left >= row[i].right) return false;
      if (i > 0 && row[i].left <= row[i - 1].right) return false;
    }
    if (previous) {
      if (band.top < previous->bottom) return false;
      const auto above = spans(*previous);
      if (band.top == previous->bottom &&
          std::equal(row.begin(), row.end(), above.begin(), above.end()))
        return false;
    }
    previous = &band;
  }
  return true;
}

bool operator==(const Region& a, const Region& b) {
  if (a.bands_.size() != b.bands_.size()) return false;
  for (std::size_t i = 0; i < a.bands_.size(); ++i) {
    const Region::Band& p = a.bands_[i];
    const Region::Band& q = b.bands_[i];
    if (p.top != q.top || p.bottom != q.bottom) return false;
    const auto sp = a.spans(p), sq = b.spans(q);
    if (!std::equal(sp.begin(), sp.end(), sq.begin(), sq.end())) return false;
  }
  return true;
}

}  // namespace reelcraft
