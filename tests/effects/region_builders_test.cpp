#include "effects/region_builders.h"

#include <gtest/gtest.h>

#include <climits>
#include <numbers>
#include <vector>

#include "effects/arith.h"
#include "effects/bitmap.h"
#include "effects/draw.h"

namespace reelcraft {
namespace {

constexpr int kW = 640, kH = 480;
const Region kFrame = Region::fromRect({0, 0, kW, kH});

// The region a builder returned, required to be a region (not "no region").
Region built(const std::optional<Region>& region) {
  EXPECT_TRUE(region.has_value());
  EXPECT_TRUE(!region || region->isValid());
  return region.value_or(Region());
}

// The seed after `draws` more draws from `seed`.
std::uint32_t seedAfter(std::uint32_t seed, int draws) {
  RandomSequence replay{seed};
  for (int i = 0; i < draws; ++i) replay.next(1);
  return replay.seed;
}

// --- ComplexRegion ------------------------------------------------------------

TEST(ComplexRegionTest, EmptyBuilderGivesNoRegionAndRevealsTheWholePicture) {
  ComplexRegion rects;
  EXPECT_FALSE(rects.createRegion().has_value());
  EXPECT_EQ(rects.bounds(), (Rect{INT_MAX, INT_MAX, -INT_MAX, -INT_MAX}));

  Bitmap screen(7, 5, 0x111111);
  Bitmap picture(7, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) picture.at(x, y) = Pixel(y * 7 + x + 1);
  revealThrough(screen.view(), picture.view(), rects.createRegion());
  EXPECT_EQ(screen, picture);
}

TEST(ComplexRegionTest, RectanglesWithNoAreaGiveAnEmptyRegionNotNoRegion) {
  ComplexRegion rects;
  rects.addRect(5, 0, 2, 4);
  rects.addRect(0, 3, 9, 3);
  const Region region = built(rects.createRegion());
  EXPECT_TRUE(region.empty());

  Bitmap screen(7, 5, 0x111111);
  const Bitmap before = screen;
  revealThrough(screen.view(), Bitmap(7, 5, 0x222222).view(), rects.createRegion());
  EXPECT_EQ(screen, before);
}

TEST(ComplexRegionTest, KeepsRectanglesAsGivenAndTheirBounds) {
  ComplexRegion rects;
  rects.addRect(5, 0, 2, 4);
  rects.addRect(-3, 7, 1, 9);
  ASSERT_EQ(rects.count(), 2);
  EXPECT_EQ(rects.rects()[0], (Rect{5, 0, 2, 4}));
  EXPECT_EQ(rects.rects()[1], (Rect{-3, 7, 1, 9}));
  EXPECT_EQ(rects.bounds(), (Rect{-3, 0, 2, 9}));
  EXPECT_TRUE(built(rects.createRegion()) == Region::fromRect({-3, 7, 1, 9}));
  // Asking again gives the same region.
  EXPECT_TRUE(built(rects.createRegion()) == built(rects.createRegion()));

  rects.clear();
  EXPECT_EQ(rects.count(), 0);
  EXPECT_EQ(rects.bounds(), (Rect{INT_MAX, INT_MAX, -INT_MAX, -INT_MAX}));
  EXPECT_FALSE(rects.createRegion().has_value());
}

// However many rectangles come (the buffer grows in steps), every one is kept
// in order and shows in the region.
TEST(ComplexRegionTest, KeepsEveryRectangleHoweverMany) {
  ComplexRegion rects;
  std::vector<Rect> all;
  for (int i = 0; i < 2500; ++i) {
    // Disjoint single pixels on a diagonal, so every one of them must show.
    all.push_back({i, i, i + 1, i + 1});
    rects.addRect(i, i, i + 1, i + 1);
  }
  EXPECT_TRUE(std::equal(all.begin(), all.end(), rects.rects().begin(), rects.rects().end()));
  EXPECT_EQ(rects.bounds(), (Rect{0, 0, 2500, 2500}));
  const Region region = built(rects.createRegion());
  EXPECT_TRUE(region == Region::fromRects(all));
  for (int i = 0; i < 2500; ++i) {
    EXPECT_TRUE(region.contains(i, i)) << i;
    EXPECT_FALSE(region.contains(i + 1, i)) << i;
  }
}

// --- Bars ---------------------------------------------------------------------

// The columns that a horizontal bar shows, straight from what each mode
// means: while xd <= w the even bars fill from the first-phase edge (mode 3
// fills the odd bars from the left at the same time); after it the even bars
// are whole and the odd bars fill from the second-phase edge.
struct Span1 {
  int from, to;
};
std::vector<Span1> barColumns(int mode, int xd, int w, bool even) {
  if (xd <= w) {
    if (even && (mode == 1 || mode == 3 || mode == 5)) return {{w - xd, w}};
    if (even && (mode == 2 || mode == 4)) return {{0, xd}};
    if (!even && mode == 3) return {{0, xd}};
    return {};
  }
  if (even) return {{0, w}};
  if (mode == 1 || mode == 4) return {{2 * w - xd, w}};
  if (mode == 2 || mode == 5) return {{0, xd - w}};
  return {};
}

TEST(BarsRegionTest, BarPhasesOfEveryModeOn640By480) {
  const int e = 10;  // min(640, 480) / 50 + 1
  for (int mode = 1; mode <= 5; ++mode)
    for (int xd : {0, 1, 200, kW, kW + 1, 840, 2 * kW}) {
      SCOPED_TRACE(::testing::Message() << "mode " << mode << " xd " << xd);
      std::vector<Rect> horizontal, vertical;
      for (int bar = 0; bar * e < kH; ++bar)
        for (const Span1& s : barColumns(mode, xd, kW, bar % 2 == 0))
          horizontal.push_back({s.from, bar * e, s.to, bar * e + e});
      // Vertical bars: the same along the height, "right" meaning the bottom.
      const int yd = xd * kH / kW;
      for (int bar = 0; bar * e < kW; ++bar)
        for (const Span1& s : barColumns(mode, yd, kH, bar % 2 == 0))
          vertical.push_back({bar * e, s.from, bar * e + e, s.to});

      const Region h = built(barsRegion(xd, 0, kW, kH, Bars(mode), Bars::None));
      const Region v = built(barsRegion(0, yd, kW, kH, Bars::None, Bars(mode)));
      EXPECT_TRUE(h.intersected(kFrame) == Region::fromRects(horizontal)) << "horizontal bars";
      EXPECT_TRUE(v.intersected(kFrame) == Region::fromRects(vertical)) << "vertical bars";
      EXPECT_TRUE(built(barsRegion(xd, yd, kW, kH, Bars(mode), Bars(mode))) == h.united(v))
          << "both";
    }
}

TEST(BarsRegionTest, DrawsNoRandomNumbersAndGivesNoRegionWithoutBars) {
  const std::uint32_t seed = randomSeed();
  EXPECT_FALSE(barsRegion(100, 100, kW, kH, Bars::None, Bars::None).has_value());
  built(barsRegion(700, 500, kW, kH, Bars::NearThenFar, Bars::FarThenNear));
  EXPECT_EQ(randomSeed(), seed);
}

// --- Shreds -------------------------------------------------------------------

TEST(ShredRegionTest, HorizontalStripsAre3RowsWithASpreadOf64On640By480) {
  for (int mode = 1; mode <= 4; ++mode)
    for (int xd : {10, 320, 639}) {
      SCOPED_TRACE(::testing::Message() << "mode " << mode << " xd " << xd);
      setRandomSeed(12345u * mode + xd);
      RandomSequence replay{randomSeed()};
      const Region region = built(shredRegion(xd, 0, kW, kH, Shreds(mode), Shreds::None));

      std::vector<Rect> strips;
      for (int s = 0; s < kH; s += 3) {
        const int len = xd - 64 + replay.next(128);
        ASSERT_TRUE(len >= xd - 64 && len <= xd + 63);
        const int half = len / 2;
        if (mode == 1) strips.push_back({kW - len, s, kW, s + 3});
        if (mode == 2) strips.push_back({0, s, len, s + 3});
        if (mode == 3) strips.push_back({kW / 2 - half, s, kW / 2 + half, s + 3});
        if (mode == 4) {
          strips.push_back({kW - half, s, kW, s + 3});
          strips.push_back({0, s, half, s + 3});
        }
      }
      EXPECT_TRUE(region == Region::fromRects(strips));
      EXPECT_EQ(randomSeed(), replay.seed) << "one draw per strip";
    }
}

TEST(ShredRegionTest, VerticalStripsOverlapByTheRemainderAndReachTheEdge) {
  // 640 = 213 * 3 + 1: 214 strips 4 columns wide, 3 apart, the last one
  // running past the edge.
  setRandomSeed(777);
  RandomSequence replay{randomSeed()};
  const Region region = built(shredRegion(0, 240, kW, kH, Shreds::None, Shreds::FromNear));
  std::vector<Rect> strips;
  for (int s = 0; s < kW; s += 3) strips.push_back({s, 0, s + 4, 240 - 48 + replay.next(96)});
  EXPECT_EQ(strips.size(), 214u);
  EXPECT_TRUE(region == Region::fromRects(strips));
  EXPECT_EQ(randomSeed(), replay.seed);
}

TEST(ShredRegionTest, DrawsHorizontalStripsFirstThenVertical) {
  setRandomSeed(99);
  RandomSequence replay{randomSeed()};
  const Region region = built(shredRegion(300, 200, kW, kH, Shreds::FromNear, Shreds::FromNear));
  std::vector<Rect> strips;
  for (int s = 0; s < kH; s += 3) strips.push_back({0, s, 300 - 64 + replay.next(128), s + 3});
  for (int s = 0; s < kW; s += 3) strips.push_back({s, 0, s + 4, 200 - 48 + replay.next(96)});
  EXPECT_TRUE(region == Region::fromRects(strips));
  EXPECT_EQ(randomSeed(), replay.seed);
}

TEST(ShredRegionTest, OnceTheExtentReachesTheSizeEveryStripIsExactlyThatLong) {
  const std::uint32_t seed = randomSeed();
  EXPECT_TRUE(built(shredRegion(kW, 0, kW, kH, Shreds::FromNear, Shreds::None)) == kFrame);
  EXPECT_TRUE(built(shredRegion(0, kH, kW, kH, Shreds::None, Shreds::FromFar)) ==
              Region::fromRect({0, 0, kW + 3, kH}));
  // The draws still happen, one per strip: 160 rows and 214 columns.
  EXPECT_EQ(randomSeed(), seedAfter(seed, 160 + 214));
  EXPECT_FALSE(shredRegion(100, 100, kW, kH, Shreds::None, Shreds::None).has_value());
}

// --- Speckles -----------------------------------------------------------------

TEST(SpeckleRegionTest, OnceTheFrontReachesTheEdgeThereAreNoSpecks) {
  // No zone: specks 2 pixels, rows 1 apart, none drawn and no random numbers.
  const std::uint32_t seed = randomSeed();
  for (int mode : {1, 2})
    EXPECT_TRUE(built(speckleRegion(kW, 0, kW, kH, Speckles(mode), Speckles::None)) ==
                Region::fromRect({0, 0, kW, kH + 1}));
  EXPECT_TRUE(built(speckleRegion(0, kH, kW, kH, Speckles::None, Speckles::FromFar)) ==
              Region::fromRect({0, 0, kW + 1, kH}));
  EXPECT_EQ(randomSeed(), seed);
  EXPECT_FALSE(speckleRegion(0, 0, kW, kH, Speckles::None, Speckles::None).has_value());
}

// Speck slot k (1 nearest the front) of n holds a speck with probability 2/k
// up to the threshold t and 1/k beyond it; slots are drawn from the farthest.
std::vector<bool> replaySlots(RandomSequence& replay, int n, int t) {
  std::vector<bool> filled(std::size_t(n) + 1, false);
  for (int k = n; k >= 1; --k) {
    const int q = replay.next(k);
    filled[std::size_t(k)] = k <= t ? q <= 1 : q == 0;
  }
  return filled;
}

TEST(SpeckleRegionTest, HorizontalFrontWithSpecksAheadOfIt) {
  // 640 wide: a zone of 64, specks of 3 in rows 1 apart, 21 slots, the first
  // 16 of them likelier.
  const int z = 64, s = 3, n = 21, t = 16;
  for (int mode : {1, 2}) {
    SCOPED_TRACE(::testing::Message() << "mode " << mode);
    const int xd = 200;
    setRandomSeed(4242u + mode);
    RandomSequence replay{randomSeed()};
    const Region region = built(speckleRegion(xd, 0, kW, kH, Speckles(mode), Speckles::None));
    std::vector<Rect> expected;
    for (int r = 0; r < kH; ++r) {
      // Columns measured from the moving edge: the front covers [0, xd), slot
      // k the speck [xd + (k - 1) s, xd + k s).
      std::vector<Span1> cover{{0, xd}};
      const std::vector<bool> filled = replaySlots(replay, n, t);
      for (int k = 1; k <= n; ++k)
        if (filled[std::size_t(k)]) cover.push_back({xd + (k - 1) * s, xd + k * s});
      for (const Span1& c : cover)
        expected.push_back(mode == 2 ? Rect{c.from, r, c.to, r + s}
                                     : Rect{kW - c.to, r, kW - c.from, r + s});
    }
    EXPECT_TRUE(region == Region::fromRects(expected));
    EXPECT_EQ(randomSeed(), replay.seed) << "n draws per row";
    EXPECT_EQ(randomSeed(), seedAfter(4242u + mode, kH * n));
    // Slots 1 and 2 always hold a speck; nothing lies beyond the zone.
    const int near = mode == 2 ? xd + 2 * s - 1 : kW - xd - 2 * s;
    const int beyond = mode == 2 ? xd + z - 1 : kW - xd - z;
    for (int y = 0; y < kH; ++y) {
      EXPECT_TRUE(region.contains(near, y)) << y;
      EXPECT_FALSE(region.contains(beyond, y)) << y;
    }
  }
}

TEST(SpeckleRegionTest, VerticalFrontWithSpecksBelowOrAboveIt) {
  // 480 high: a zone of 48, specks of 2 in columns 1 apart, 24 slots, 18 likelier.
  const int s = 2, n = 24, t = 18;
  for (int mode : {1, 2}) {
    SCOPED_TRACE(::testing::Message() << "mode " << mode);
    const int yd = 100;
    setRandomSeed(7u + mode);
    RandomSequence replay{randomSeed()};
    const Region region = built(speckleRegion(0, yd, kW, kH, Speckles::None, Speckles(mode)));
    std::vector<Rect> expected;
    for (int c = 0; c < kW; ++c) {
      std::vector<Span1> cover{{0, yd}};
      const std::vector<bool> filled = replaySlots(replay, n, t);
      for (int k = 1; k <= n; ++k)
        if (filled[std::size_t(k)]) cover.push_back({yd + (k - 1) * s, yd + k * s});
      for (const Span1& r : cover)
        expected.push_back(mode == 2 ? Rect{c, r.from, c + s, r.to}
                                     : Rect{c, kH - r.to, c + s, kH - r.from});
    }
    EXPECT_TRUE(region == Region::fromRects(expected));
    EXPECT_EQ(randomSeed(), replay.seed);
  }
}

// --- Sectors and polygons -------------------------------------------------------

TEST(SectorRegionTest, VerticesStopOneStepShortOfTheEndAngle) {
  const long double pi = std::numbers::pi_v<long double>;
  EXPECT_EQ(sectorVertices(0, 0, 100, -pi / 2, 0, 4),
            (std::vector<Point>{{0, 0}, {0, -100}, {38, -92}, {71, -71}, {92, -38}}));
  EXPECT_EQ(sectorVertices(10, 20, 100, 0, pi, 2),
            (std::vector<Point>{{10, 20}, {110, 20}, {10, 120}}));
  EXPECT_EQ(sectorVertices(5, 5, 50, 0, 1, 0), (std::vector<Point>{{5, 5}}));
}

TEST(SectorRegionTest, IsThePolygonThroughItsVertices) {
  const long double pi = std::numbers::pi_v<long double>;
  const Region sector = sectorRegion(0, 0, 100, -pi / 2, 0, 4);
  EXPECT_TRUE(sector == Region::polygon(sectorVertices(0, 0, 100, -pi / 2, 0, 4)));
  EXPECT_TRUE(sector.contains(30, -60));
  EXPECT_FALSE(sector.contains(-1, -50));
  EXPECT_FALSE(sector.contains(60, 10));
  EXPECT_TRUE(sectorRegion(5, 5, 50, 0, 1, 0).empty());
}

TEST(PolygonRegionTest, TakesCoordinatePairsAndIgnoresAnOddLastNumber) {
  const std::vector<int> coords{0, 0, 10, 0, 10, 10, 0, 10, 99};
  const std::uint32_t seed = randomSeed();
  EXPECT_TRUE(polygonRegion(coords) == Region::fromRect({0, 0, 10, 10}));
  EXPECT_TRUE(polygonRegion(std::vector<int>{1, 2, 3}).empty());
  EXPECT_EQ(randomSeed(), seed);
}

}  // namespace
}  // namespace reelcraft
