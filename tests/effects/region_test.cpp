/*
 * Checks Region against pixel masks computed straight from each shape's definition, testing pixel
 * centres in doubled coordinates so that every comparison stays in whole numbers. Mask holds the
 * expected pixels of a window. expectHolds compares a region with a mask four ways: by painting
 * the region's bands and spans, by contains(), by bounds, and by rebuilding the mask into a
 * region. Set operations are checked against masks combined with matching per-pixel truth
 * functions. Shapes too large to paint are checked only at their span ends. A seeded fuzzer
 * repeats all of this for random pairs of shapes.
 */
#include "effects/region.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace reelcraft {
namespace {

using i64 = std::int64_t;
// Doubled coordinates near 2,000,000,000 reach about 4e9, and the ellipse and crossing products
// multiply up to four such factors, which exceeds 64 bits.
__extension__ using i128 = __int128;

// Membership straight from the shape definitions, one pixel at a time, in
// doubled coordinates so that the pixel centre (x + 0.5, y + 0.5) is whole.

bool inRect(const Rect& r, int x, int y) {
  // Left and top are inclusive, right and bottom exclusive, so a rectangle with right <= left or
  // bottom <= top holds no pixel.
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Inside the ellipse of axes a, b (doubled) centred on (cx, cy) (doubled):
// ((X - cx) / a)^2 + ((Y - cy) / b)^2 <= 1.
bool inEllipse(i64 cx, i64 cy, i64 a, i64 b, i64 x2, i64 y2) {
  const i128 dx = x2 - cx, dy = y2 - cy;
  // The test is multiplied through by a²b² to avoid division. For the rectangle {0,0,10,10} (a = b
  // = 10, centre 10,10), pixel (5,0) gives dx = 1 and dy = -9: 100 + 8100 = 8200 <= 10000, so it
  // is inside. Pixel (0,0) gives 8100 + 8100 > 10000, so it is outside.
  return dx * dx * b * b + dy * dy * a * a <= i128(a) * a * b * b;
}

bool inEllipseShape(const Rect& r, int x, int y) {
  // This early return also makes empty and inverted rectangles hold nothing, before any axis could
  // be zero or negative.
  if (!inRect(r, x, y)) return false;
  // In doubled units the centre is left + right, and each semi-axis equals the full width or
  // height.
  return inEllipse(i64(r.left) + r.right, i64(r.top) + r.bottom, i64(r.right) - r.left,
                   i64(r.bottom) - r.top, 2 * i64(x) + 1, 2 * i64(y) + 1);
}

// The rectangle less the parts of its corner squares (a by b, doubled: the
// limited ellipse size) that lie outside the corner's quarter ellipse.
bool inRoundRect(const Rect& r, int ew, int eh, int x, int y) {
  if (!inRect(r, x, y)) return false;
  // A negative corner size clamps to 0, which gives a plain rectangle. A corner larger than the
  // rectangle clamps to its size, so the corners together form the full ellipse.
  const i64 a = std::clamp<i64>(ew, 0, i64(r.right) - r.left);
  const i64 b = std::clamp<i64>(eh, 0, i64(r.bottom) - r.top);
  if (a == 0 || b == 0) return true;
  const i64 x2 = 2 * i64(x) + 1, y2 = 2 * i64(y) + 1;
  const i64 leftCentre = 2 * i64(r.left) + a, rightCentre = 2 * i64(r.right) - a;
  const i64 topCentre = 2 * i64(r.top) + b, bottomCentre = 2 * i64(r.bottom) - b;
  // A centre inside the corner-square span on either axis lies in the cross-shaped straight part,
  // and that part is always filled.
  const bool cornerColumn = x2 < leftCentre || x2 > rightCentre;
  const bool cornerRow = y2 < topCentre || y2 > bottomCentre;
  if (!cornerColumn || !cornerRow) return true;
  // The nearer corner's centre is used. For {0,0,20,10} with corner 6 by 4 (a = 6, b = 4, corner
  // centre 6,4), pixel (0,0) has dx = -5, dy = -3: 400 + 324 > 576, so it is cut. Pixel (1,1)
  // gives 144 + 36 <= 576, so it is kept.
  return inEllipse(x2 < leftCentre ? leftCentre : rightCentre,
                   y2 < topCentre ? topCentre : bottomCentre, a, b, x2, y2);
}

// Non-zero winding of the pixel centre, counting the edges that cross its
// row at or left of it. A centre exactly on an edge so counts as inside on
// the edge's right.
bool inPolygon(const std::vector<Point>& v, int x, int y) {
  // Doubled centres are odd and doubled vertices even, so a centre row never passes exactly
  // through a vertex, and horizontal edges never count.
  const i64 xc = 2 * i64(x) + 1, yc = 2 * i64(y) + 1;
  int winding = 0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const Point p = v[i], q = v[(i + 1) % v.size()];
    const i64 py = 2 * i64(p.y), qy = 2 * i64(q.y);
    if (!(std::min(py, qy) < yc && yc < std::max(py, qy))) continue;
    const i128 dy = i64(q.y) - p.y, dx = i64(q.x) - p.x;
    // The crossing in doubled x is 2p.x + (yc - py)·dx/dy. Multiplying (crossing - xc) by dy
    // removes the division.
    const i128 side = (2 * i128(p.x) - xc) * dy + (yc - py) * dx;  // (crossing - xc) * 2 dy
    // With dy > 0, side <= 0 means the crossing is at or left of the centre. With dy < 0 the sign
    // flips. A downward edge adds 1 and an upward edge subtracts 1.
    if (dy > 0 ? side <= 0 : side >= 0) winding += q.y > p.y ? 1 : -1;
  }
  // Loops drawn in opposite directions cancel to zero, while a loop traced twice gives 2 and stays
  // filled.
  return winding != 0;
}

// A window of pixels holding a set; regions are compared with it.
class Mask {
 public:
  // One char per pixel, in row-major order from the window's top-left, all starting off.
  explicit Mask(Rect window)
      : window_(window), bits_(std::size_t(window.width()) * std::size_t(window.height())) {}

  // Calls inside once for each pixel of the window, row by row.
  static Mask of(Rect window, const std::function<bool(int, int)>& inside) {
    Mask m(window);
    for (int y = window.top; y < window.bottom; ++y)
      for (int x = window.left; x < window.right; ++x) m.set(x, y, inside(x, y));
    return m;
  }
  // Paints the region's spans, clipped to the window.
  static Mask painted(Rect window, const Region& region) {
    Mask m(window);
    // Painting walks the region's own bands and spans, so it checks that structure independently
    // of contains().
    for (const Region::Band& band : region.bands())
      for (int y = std::max(band.top, window.top); y < std::min(band.bottom, window.bottom); ++y)
        for (const Region::Span& span : region.spans(band))
          for (int x = std::max(span.left, window.left); x < std::min(span.right, window.right);
               ++x)
            m.set(x, y, true);
    return m;
  }

  bool at(int x, int y) const { return bits_[index(x, y)] != 0; }
  // Only pixels inside the window may be passed, because index() does no range check.
  void set(int x, int y, bool on) { bits_[index(x, y)] = on; }
  const Rect& window() const { return window_; }

  // The result takes this mask's window. other is read at the same coordinates, so it must cover
  // that window.
  Mask combined(const Mask& other, bool (*keep)(bool, bool)) const {
    return of(window_, [&](int x, int y) { return keep(at(x, y), other.at(x, y)); });
  }

  // The region rebuilt from the mask's rows, one rectangle per run.
  Region rebuilt() const {
    std::vector<Rect> runs;
    for (int y = window_.top; y < window_.bottom; ++y)
      for (int x = window_.left; x < window_.right; ++x) {
        if (!at(x, y)) continue;
        const int start = x;
        while (x < window_.right && at(x, y)) ++x;
        runs.push_back({start, y, x, y + 1});
      }
    // Runs are single-row rectangles, so fromRects must merge them into the same bands the region
    // under test already holds.
    return Region::fromRects(runs);
  }

  // The smallest rectangle around the set pixels; {} for none.
  Rect boundingBox() const {
    // The box starts inverted so that the first set pixel replaces all four sides through min and
    // max.
    Rect box{window_.right, window_.bottom, window_.left, window_.top};
    bool any = false;
    for (int y = window_.top; y < window_.bottom; ++y)
      for (int x = window_.left; x < window_.right; ++x)
        if (at(x, y)) {
          any = true;
          box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                 std::max(box.bottom, y + 1)};
        }
    // Rect{} is what an empty region reports as its bounds, which the checks at the end of
    // expectHolds rely on.
    return any ? box : Rect{};
  }

  // Returns the first mismatch in row-major order, so a failure names one pixel instead of the
  // whole mask.
  std::optional<Point> firstDifference(const Mask& other) const {
    for (int y = window_.top; y < window_.bottom; ++y)
      for (int x = window_.left; x < window_.right; ++x)
        if (at(x, y) != other.at(x, y)) return Point{x, y};
    return std::nullopt;
  }

 private:
  std::size_t index(int x, int y) const {
    return std::size_t(y - window_.top) * std::size_t(window_.width()) +
           std::size_t(x - window_.left);
  }
  Rect window_;
  std::vector<char> bits_;
};

// 96 by 96 pixels. The fuzzer keeps coordinates within ±44, so random shapes stay inside it.
constexpr Rect kWindow{-48, -48, 48, 48};

// Checks that `region` holds exactly the pixels of `expected`: valid,
// nothing outside the window, the same pixels by its spans and by contains(),
// the same bounds, and the one canonical form (rebuilding it from the pixels
// gives an equal region).
void expectHolds(const Region& region, const Mask& expected) {
  // In a void helper ASSERT returns only from the helper. Later checks are skipped, but the
  // calling test goes on.
  ASSERT_TRUE(region.isValid());
  const Rect w = expected.window();
  const Rect b = region.bounds();
  // An empty region's bounds are Rect{}, so the inside-window check only applies to regions with
  // pixels.
  if (!region.empty()) {
    ASSERT_TRUE(b.left >= w.left && b.top >= w.top && b.right <= w.right && b.bottom <= w.bottom)
        << "bounds " << b.left << "," << b.top << "," << b.right << "," << b.bottom
        << " leave the window";
  }
  // Spans are compared first so that a failure names a single pixel before the full contains()
  // sweep runs.
  if (const auto p = Mask::painted(w, region).firstDifference(expected))
    FAIL() << "pixel (" << p->x << ", " << p->y << ") should "
           << (expected.at(p->x, p->y) ? "" : "not ") << "be in the region";
  for (int y = w.top; y < w.bottom; ++y)
    for (int x = w.left; x < w.right; ++x)
      ASSERT_EQ(region.contains(x, y), expected.at(x, y)) << "contains(" << x << ", " << y << ")";
  EXPECT_EQ(region.bounds(), expected.boundingBox());
  EXPECT_EQ(region.empty(), expected.boundingBox() == Rect{});
  EXPECT_TRUE(region == expected.rebuilt()) << "not in canonical form";
}

// --- Shapes -----------------------------------------------------------------

struct RectCase {
  const char* name;
  std::vector<Rect> rects;
};

TEST(RegionTest, FromRectsHoldsTheUnionOfTheRectangles) {
  const std::vector<RectCase> cases = {
      {"one", {{-3, -2, 5, 7}}},
      {"single pixel", {{0, 0, 1, 1}}},
      {"unnormalised adds nothing", {{5, 0, 2, 4}, {0, 5, 4, 2}, {3, 3, 3, 9}}},
      {"none", {}},
      {"overlapping", {{0, 0, 10, 10}, {5, 5, 15, 15}, {-5, 8, 3, 20}}},
      {"touching side by side merge", {{0, 0, 4, 4}, {4, 0, 8, 4}}},
      {"stacked alike merge", {{0, 0, 8, 3}, {0, 3, 8, 5}, {0, 5, 8, 9}}},
      {"stacked unlike stay apart", {{0, 0, 8, 3}, {1, 3, 8, 5}}},
      {"ring", {{0, 0, 20, 3}, {0, 17, 20, 20}, {0, 0, 3, 20}, {17, 0, 20, 20}}},
      {"duplicates", {{1, 1, 6, 6}, {1, 1, 6, 6}, {1, 1, 6, 6}}},
      {"contained", {{0, 0, 30, 30}, {5, 5, 10, 10}, {20, -4, 25, 2}}},
      {"gap between", {{0, 0, 3, 3}, {0, 6, 3, 9}, {7, 0, 9, 9}}},
  };
  for (const RectCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Mask expected = Mask::of(kWindow, [&](int x, int y) {
      return std::any_of(c.rects.begin(), c.rects.end(),
                         [&](const Rect& r) { return inRect(r, x, y); });
    });
    expectHolds(Region::fromRects(c.rects), expected);
    // Single-rectangle cases also check that fromRect agrees with fromRects.
    if (c.rects.size() == 1) expectHolds(Region::fromRect(c.rects[0]), expected);
  }
}

TEST(RegionTest, EllipseHoldsThePixelsWhoseCentreIsInside) {
  // The list includes a one-pixel ellipse, two-row-high slivers, a zero-width rectangle and an
  // inverted one, which must all match the doubled-coordinate definition.
  const std::vector<Rect> cases = {
      {0, 0, 10, 10},   {-5, -3, 6, 4},  {0, 0, 1, 1},       {0, 0, 2, 1},     {0, 0, 40, 2},
      {-40, -1, 41, 2}, {3, -30, 6, 30}, {-20, -17, 19, 22}, {10, 10, 10, 20}, {10, 10, 5, 20},
  };
  for (const Rect& r : cases) {
    SCOPED_TRACE(::testing::Message()
                 << r.left << "," << r.top << "," << r.right << "," << r.bottom);
    expectHolds(Region::ellipse(r),
                Mask::of(kWindow, [&](int x, int y) { return inEllipseShape(r, x, y); }));
  }
}

TEST(RegionTest, RoundRectCutsEachCornerToAQuarterEllipse) {
  struct Case {
    Rect r;
    int ew, eh;
  };
  // The cases cover zero and negative corner sizes, which give plain rectangles, corners larger
  // than the rectangle in either direction, corners exactly its size, a single pixel and an empty
  // rectangle.
  const std::vector<Case> cases = {
      {{0, 0, 20, 10}, 6, 4},     {{-10, -10, 30, 20}, 11, 7}, {{0, 0, 20, 10}, 0, 8},
      {{0, 0, 20, 10}, 8, 0},     {{0, 0, 20, 10}, -4, 6},     {{-40, 0, 20, 11}, 80, 80},
      {{0, -40, 11, 20}, 80, 80}, {{-30, -20, 5, 17}, 70, 40}, {{0, 0, 20, 10}, 20, 10},
      {{0, 0, 1, 1}, 1, 1},       {{4, 4, 4, 9}, 2, 2},        {{0, 0, 31, 23}, 27, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.r.left << "," << c.r.top << "," << c.r.right << ","
                                      << c.r.bottom << " corner " << c.ew << "x" << c.eh);
    expectHolds(Region::roundRect(c.r, c.ew, c.eh), Mask::of(kWindow, [&](int x, int y) {
                  return inRoundRect(c.r, c.ew, c.eh, x, y);
                }));
  }
}

TEST(RegionTest, RoundRectWithCornersAsLargeAsItselfIsTheEllipse) {
  for (const Rect& r : {Rect{0, 0, 17, 9}, Rect{-8, -3, 8, 30}, Rect{2, 2, 3, 40}}) {
    // 1000 clamps to the rectangle's own width and height, so it must give the same region as
    // passing them directly.
    EXPECT_TRUE(Region::roundRect(r, r.width(), r.height()) == Region::ellipse(r));
    EXPECT_TRUE(Region::roundRect(r, 1000, 1000) == Region::ellipse(r));
  }
}

TEST(RegionTest, PolygonIsFilledByTheNonZeroWindingRule) {
  const std::vector<std::pair<const char*, std::vector<Point>>> cases = {
      {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
      {"square the other way round", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}},
      {"triangle", {{-20, -15}, {25, 3}, {-4, 30}}},
      {"diagonal edges through pixel centres", {{0, 0}, {10, 10}, {0, 20}}},
      {"concave", {{0, 0}, {30, 0}, {30, 30}, {15, 10}, {0, 30}}},
      {"pentagram fills its centre", {{0, -40}, {23, 32}, {-38, -12}, {38, -12}, {-23, 32}}},
      {"opposite windings cancel",
       {{0, 0},
        {20, 0},
        {20, 20},
        {0, 20},
        {0, 0},
        {10, 10},
        {10, 30},
        {30, 30},
        {30, 10},
        {10, 10}}},
      {"twice round the same way stays filled",
       {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}, {20, 0}, {20, 20}, {0, 20}}},
      {"bow tie", {{-20, -20}, {20, 20}, {20, -20}, {-20, 20}}},
      {"collinear has no area", {{0, 0}, {5, 5}, {10, 10}}},
      {"two vertices", {{0, 0}, {10, 10}}},
      {"repeated vertices", {{0, 0}, {0, 0}, {12, 0}, {12, 0}, {12, 9}, {0, 9}, {0, 9}}},
      {"thin sliver", {{-40, 0}, {40, 1}, {-40, 2}}},
      {"reaching far outside", {{-400, -400}, {10, -400}, {10, 10}, {-400, 10}}},
  };
  for (const auto& [name, vertices] : cases) {
    SCOPED_TRACE(name);
    Rect window = kWindow;
    // This polygon reaches to -400, so the window is widened; otherwise its bounds would fail the
    // inside-window check.
    if (std::string(name).starts_with("reaching")) window = {-401, -401, 48, 48};
    expectHolds(Region::polygon(vertices),
                Mask::of(window, [&](int x, int y) { return inPolygon(vertices, x, y); }));
  }
}

TEST(RegionTest, PolygonsSharingAnEdgeSplitItsPixels) {
  const std::vector<Point> left{{0, 0}, {17, 0}, {5, 31}, {0, 31}};
  const std::vector<Point> right{{17, 0}, {40, 0}, {40, 31}, {5, 31}};
  // The two polygons share the edge from (17,0) to (5,31). An empty intersection and a full union
  // show that each centre on or near that edge goes to exactly one of them.
  const Region a = Region::polygon(left), b = Region::polygon(right);
  EXPECT_TRUE(a.intersected(b).empty());
  EXPECT_TRUE(a.united(b) == Region::fromRect({0, 0, 40, 31}));
}

// --- Set operations -----------------------------------------------------------

struct Operation {
  const char* name;
  // A pointer to member lets one table drive all four operations on the same pair of regions.
  Region (Region::*apply)(const Region&) const;
  bool (*keep)(bool, bool);
};
// Each keep function gives, pixel by pixel, what the matching Region operation must hold.
const Operation kOperations[] = {
    {"united", &Region::united, [](bool a, bool b) { return a || b; }},
    {"intersected", &Region::intersected, [](bool a, bool b) { return a && b; }},
    {"xored", &Region::xored, [](bool a, bool b) { return a != b; }},
    {"subtracted", &Region::subtracted, [](bool a, bool b) { return a && !b; }},
};

void expectOperationsHold(const Region& a, const Region& b, const Mask& ma, const Mask& mb) {
  for (const Operation& op : kOperations) {
    SCOPED_TRACE(op.name);
    // Both masks come from kWindow, so combined() reads them at matching pixels.
    expectHolds((a.*op.apply)(b), ma.combined(mb, op.keep));
  }
}

TEST(RegionTest, SetOperationsHoldTheCombinedPixels) {
  // Identical, edge-sharing, disjoint and empty shapes exercise merging and cancelling. Every
  // ordered pair is tried, including each shape with itself.
  const std::vector<std::pair<const char*, Region>> shapes = {
      {"empty", Region()},
      {"rect", Region::fromRect({-10, -10, 10, 10})},
      {"same rect", Region::fromRect({-10, -10, 10, 10})},
      {"disjoint rect", Region::fromRect({20, 20, 30, 30})},
      {"rect beside", Region::fromRect({10, -10, 20, 10})},
      {"rect below", Region::fromRect({-10, 10, 10, 20})},
      {"ellipse", Region::ellipse({-30, -20, 31, 21})},
      {"bars", Region::fromRects(
                   std::vector<Rect>{{-40, -40, 40, -30}, {-40, -20, 40, -10}, {-40, 0, 40, 10}})},
      {"columns", Region::fromRects(
                      std::vector<Rect>{{-35, -40, -25, 40}, {-5, -40, 5, 40}, {25, -40, 35, 40}})},
      {"triangle", Region::polygon(std::vector<Point>{{-40, 40}, {0, -40}, {40, 40}})},
  };
  for (const auto& [nameA, a] : shapes)
    for (const auto& [nameB, b] : shapes) {
      SCOPED_TRACE(std::string(nameA) + " with " + nameB);
      // The masks are painted from the regions themselves, so this checks only the operations. The
      // shapes' own pixels are checked by the tests above.
      expectOperationsHold(a, b, Mask::painted(kWindow, a), Mask::painted(kWindow, b));
    }
}

TEST(RegionTest, EqualityComparesPixelsNotHistory) {
  const Region built =
      Region::fromRect({0, 0, 10, 10}).subtracted(Region::fromRect({0, 5, 10, 10}));
  EXPECT_TRUE(built == Region::fromRect({0, 0, 10, 5}));
  EXPECT_FALSE(built == Region::fromRect({0, 0, 10, 6}));
  // An inverted rectangle has no pixels, so it must equal the default region.
  EXPECT_TRUE(Region::fromRect({3, 3, 3, 9}) == Region());
  EXPECT_TRUE(Region::fromRect({0, 0, 4, 4}).xored(Region::fromRect({0, 0, 4, 4})) == Region());
}

// --- Large coordinates ----------------------------------------------------------

// For shapes too large to paint: every band's span ends must sit exactly on
// the shape's boundary, checked with the pixels just inside and outside.
void expectSpanEndsOnBoundary(const Region& region, const std::function<bool(int, int)>& inside) {
  ASSERT_TRUE(region.isValid());
  // The band and bounds checks below need at least one band to look at.
  ASSERT_FALSE(region.empty());
  for (const Region::Band& band : region.bands())
    for (int y : {band.top, band.bottom - 1}) {
      for (const Region::Span& span : region.spans(band)) {
        EXPECT_TRUE(inside(span.left, y)) << span.left << "," << y;
        EXPECT_TRUE(inside(span.right - 1, y)) << span.right - 1 << "," << y;
        EXPECT_FALSE(inside(span.left - 1, y)) << span.left - 1 << "," << y;
        EXPECT_FALSE(inside(span.right, y)) << span.right << "," << y;
      }
      // A pixel far left of the first span in the row must lie outside the shape.
      EXPECT_FALSE(inside(region.spans(band).front().left - 1000, y));
    }
  const Rect b = region.bounds();
  // Halving each end before adding keeps the midpoint within int when both ends are near
  // ±2,000,000,000.
  for (int x : {b.left, (b.left / 2 + b.right / 2), b.right - 1}) {
    EXPECT_FALSE(inside(x, b.top - 1));
    EXPECT_FALSE(inside(x, b.bottom));
  }
}

TEST(RegionTest, LargeCoordinatesDoNotOverflow) {
  // Close to INT_MAX (2,147,483,647). Doubled, these values no longer fit in int, and ellipse
  // products exceed 64 bits.
  constexpr int kBig = 2'000'000'000;
  const Rect wide{-kBig, -3, kBig, 4};
  expectSpanEndsOnBoundary(Region::ellipse(wide),
                           [&](int x, int y) { return inEllipseShape(wide, x, y); });
  expectSpanEndsOnBoundary(Region::roundRect(wide, kBig, 5),
                           [&](int x, int y) { return inRoundRect(wide, kBig, 5, x, y); });
  const std::vector<Point> sliver{{-kBig, 0}, {kBig, 3}, {-kBig, 7}};
  expectSpanEndsOnBoundary(Region::polygon(sliver),
                           [&](int x, int y) { return inPolygon(sliver, x, y); });

  const Region a = Region::fromRect({-kBig, -kBig, kBig, kBig});
  const Region b = Region::fromRect({-5, -5, 5, 5});
  const Region ring = a.subtracted(b);
  EXPECT_FALSE(ring.contains(0, 0));
  EXPECT_TRUE(ring.contains(-kBig, kBig - 1));
  // Removing the hole and xoring it back in must restore the full square.
  EXPECT_TRUE(ring.xored(b) == a);
}

TEST(RegionTest, CurvedRevealShapeOnAFullFrame) {
  // A rounded rectangle reaching far left of a 640 by 480 frame, with its
  // corner ellipse limited to the rectangle's height: its right end is a half
  // ellipse whose tip touches the last column in the middle rows.
  const Rect r{-1280, 0, 640, 481};
  // The corner ellipse stays 1280 wide but its height clamps to 481. In doubled coordinates the
  // left corners centre at -1280 and the right ones at 0, so columns -640 to -1 are straight,
  // which is why (-640, 0) is inside.
  const Region region = Region::roundRect(r, 1280, 1280);
  // The window is one pixel larger on each side, so pixels just outside the shape are checked as
  // off.
  expectHolds(region, Mask::of({-1281, -1, 641, 482},
                               [&](int x, int y) { return inRoundRect(r, 1280, 1280, x, y); }));
  EXPECT_TRUE(region.contains(639, 240));
  EXPECT_FALSE(region.contains(639, 0));
  EXPECT_TRUE(region.contains(-640, 0));
}

// --- Fuzzer ---------------------------------------------------------------------

struct Shape {
  Region region;
  Mask mask;
};

Shape randomShape(std::mt19937& rng) {
  const auto coord = [&](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng);
  };
  // Picks one of four shape kinds with equal chance. Braced lists evaluate their draws left to
  // right, so each seed gives the same shape on any compiler.
  switch (coord(0, 3)) {
    case 0: {
      std::vector<Rect> rects(std::size_t(coord(1, 8)));
      // Independent corners often give inverted rectangles, which must add nothing.
      for (Rect& r : rects) r = {coord(-44, 44), coord(-44, 44), coord(-44, 44), coord(-44, 44)};
      return {Region::fromRects(rects), Mask::of(kWindow, [&](int x, int y) {
                return std::any_of(rects.begin(), rects.end(),
                                   [&](const Rect& r) { return inRect(r, x, y); });
              })};
    }
    case 1: {
      std::vector<Point> v(std::size_t(coord(3, 9)));
      for (Point& p : v) p = {coord(-44, 44), coord(-44, 44)};
      return {Region::polygon(v),
              Mask::of(kWindow, [&](int x, int y) { return inPolygon(v, x, y); })};
    }
    case 2: {
      // Each side is drawn from its own range, so these rectangles may be empty or inverted too.
      const Rect r{coord(-44, 10), coord(-44, 10), coord(-10, 44), coord(-10, 44)};
      return {Region::ellipse(r),
              Mask::of(kWindow, [&](int x, int y) { return inEllipseShape(r, x, y); })};
    }
    default: {
      const Rect r{coord(-44, 10), coord(-44, 10), coord(-10, 44), coord(-10, 44)};
      // Starting at -2 covers negative corner sizes as well as ones larger than the rectangle.
      const int ew = coord(-2, 90), eh = coord(-2, 90);
      return {Region::roundRect(r, ew, eh),
              Mask::of(kWindow, [&](int x, int y) { return inRoundRect(r, ew, eh, x, y); })};
    }
  }
}

TEST(RegionTest, FuzzedShapesAndOperationsMatchTheirMasks) {
  // Fixed seeds make every failure reproducible, and the trace names the seed.
  for (unsigned seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(::testing::Message() << "fuzz seed " << seed);
    std::mt19937 rng(seed);
    const Shape a = randomShape(rng), b = randomShape(rng);
    expectHolds(a.region, a.mask);
    expectHolds(b.region, b.mask);
    expectOperationsHold(a.region, b.region, a.mask, b.mask);
    // Union minus intersection must equal xor, which ties the operations to one another as well as
    // to the masks.
    EXPECT_TRUE(a.region.united(b.region).subtracted(a.region.intersected(b.region)) ==
                a.region.xored(b.region));
    // Stops at the first failing seed, so one bad shape does not flood the output with repeated
    // failures.
    if (HasFatalFailure() || HasNonfatalFailure()) return;
  }
}

}  // namespace
}  // namespace reelcraft
