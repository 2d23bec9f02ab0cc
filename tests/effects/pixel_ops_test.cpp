#include "effects/pixel_ops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "effect_fixture.h"

namespace reelcraft {
namespace {

constexpr Pixel kGrey = 0xAA808080u;  // unused byte 0xAA, every colour 128

// The offset a shading pass added to each column (or row) of a grey strip.
std::vector<int> columnOffsets(const Bitmap& b, int left, int width) {
  std::vector<int> out;
  for (int j = 0; j < width; ++j) out.push_back(int(b.at(left + j, 0) & 0xFF) - 128);
  return out;
}

TEST(ApplyHReflect, BuildsTheRampOfTheRolledSheet) {
  // Width 10: half = 5 < 64, so the ramp steps by 64 / 5 = 12 per column:
  // -64 + 12 j up to the middle column j = 5, then -64 + 12 (10 - j).
  Bitmap b(12, 3, kGrey);
  applyHReflect(b.view(), 64, 1, 10);
  EXPECT_EQ(columnOffsets(b, 1, 10),
            (std::vector<int>{-64, -52, -40, -28, -16, -4, -16, -28, -40, -52}));
  EXPECT_EQ(b.at(0, 0), kGrey);  // outside the strip
  EXPECT_EQ(b.at(11, 2), kGrey);
  EXPECT_EQ(b.at(1, 2), b.at(1, 0));   // every row alike
  EXPECT_EQ(b.at(3, 1) >> 24, 0xAAu);  // the unused byte stays

  // Width 300: half = 150 >= 64, so the ramp steps by 1 every 150 / 64 = 2
  // columns. Column i - 1 takes the value before the step after column i: it
  // rises after columns 2, 4, ..., 148 (74 steps: +10 in columns 148 and
  // 149), then falls after columns 150, 152, ..., 298 (75 steps: -65 in
  // columns 298 and 299).
  Bitmap wide(300, 1, kGrey);
  applyHReflect(wide.view(), 64, 0, 300);
  const std::vector<int> ramp = columnOffsets(wide, 0, 300);
  EXPECT_EQ((std::vector<int>(ramp.begin(), ramp.begin() + 5)),
            (std::vector<int>{-64, -64, -63, -63, -62}));
  EXPECT_EQ(ramp[148], 10);
  EXPECT_EQ(ramp[149], 10);
  EXPECT_EQ(*std::max_element(ramp.begin(), ramp.end()), 10);
  EXPECT_EQ((std::vector<int>(ramp.end() - 3, ramp.end())), (std::vector<int>{-64, -65, -65}));
}

TEST(ApplyHReflect, LeavesTheBitmapAloneForNarrowStripsOrNoDepth) {
  for (auto [depth, width] : {std::pair{64, 1}, std::pair{0, 10}}) {
    Bitmap b(10, 2, kGrey);
    applyHReflect(b.view(), std::uint8_t(depth), 0, width);
    EXPECT_TRUE(b == Bitmap(10, 2, kGrey)) << depth << " " << width;
  }
}

TEST(ApplyVReflect, WalksTheBandFromItsBottomRow) {
  // Height 10: half = 5 < 64, so the ramp steps by 64 / 5 = 12 per row: up
  // after each of the rows 1 to 4 from the bottom (-64 to -16 in the fifth
  // row), down after every later row (-16 - 5 * 12 = -76 in the tenth).
  // Seven columns: rows are shaded four pixels at a time, then the rest.
  Bitmap b(7, 12, kGrey);
  applyVReflect(b.view(), 64, 1, 10);
  const int fromBottom[] = {-64, -52, -40, -28, -16, -28, -40, -52, -64, -76};
  for (int i = 1; i <= 10; ++i) {
    const Pixel level = Pixel(128 + fromBottom[i - 1]);
    const Pixel shaded = 0xAA000000u | level << 16 | level << 8 | level;  // unused byte kept
    for (int x = 0; x < 7; ++x) EXPECT_EQ(b.at(x, 11 - i), shaded) << x << "," << 11 - i;
  }
  EXPECT_EQ(b.at(0, 0), kGrey);
  EXPECT_EQ(b.at(6, 11), kGrey);
}

TEST(Shading, ClampsEachChannel) {
  Bitmap b(2, 1, 0x000A0AF0u);        // red 10, green 10, blue 240
  applyHReflect(b.view(), 64, 0, 2);  // half 1, first column -64
  EXPECT_EQ(b.at(0, 0), 0x000000B0u);
}

TEST(MergeTransparent, MovesTowardsTheSourceRoundingDown) {
  struct Case {
    int percent;
    Pixel dest, source, expected;
  };
  const Case cases[] = {
      {50, 0x11000000u, 0x000000FFu, 0x1100007Fu},  // 0 under 255 -> 127, unused byte kept
      {50, 0x000000FFu, 0x00000000u, 0x0000007Fu},  // 255 under 0 -> 127
      {100, 0x00123456u, 0x00ABCDEFu, 0x00ABCDEFu}, {0, 0x00123456u, 0x00ABCDEFu, 0x00123456u},
      {1, 0x00000064u, 0x00000000u, 0x00000062u},  // a = 3: -300 / 256 floors to -2
  };
  for (const Case& c : cases) {
    Bitmap dest(3, 2, c.dest);
    const Bitmap source(3, 2, c.source);
    mergeTransparent(dest.view(), source.view(), c.percent, {1, 1, 3, 2});
    EXPECT_EQ(dest.at(0, 0), c.dest) << "outside the rectangle";
    EXPECT_EQ(dest.at(1, 1), c.expected) << c.percent;
  }
}

TEST(MergeRotate, AtAngleZeroShiftsOneLeftAndOneDown) {
  const int w = 7, h = 5;
  const Bitmap source = testing::taggedBitmap(w, h, testing::kPictureTag);
  Bitmap dest = testing::taggedBitmap(w, h, testing::kOutgoingTag);
  mergeRotate(dest.view(), source.view(), 3, 2, 0.0L);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool untouched = x == w - 1 || y == 0;
      EXPECT_EQ(dest.at(x, y), untouched ? testing::tagged(testing::kOutgoingTag, x, y)
                                         : testing::tagged(testing::kPictureTag, x + 1, y - 1))
          << x << "," << y;
    }
}

TEST(MergeRotate, AQuarterTurnIsCounterclockwise) {
  // A single bright pixel right of the pivot ends up above it.
  const int w = 21, h = 21;
  Bitmap source(w, h, 0);
  Bitmap dest(w, h, 0);
  // Pivot (10, 10) counted from the bottom is row 10 from the top too.
  source.at(15, 10) = 0xFFFFFFu;
  mergeRotate(dest.view(), source.view(), 10, 10, std::numbers::pi_v<long double> / 2);
  // sin(-a) = -1 and cos(-a) truncates to 0, so dest (x, y) takes source
  // (21 - y, x + 1): the pixel five right of the pivot lands four above it,
  // one column left (the one-pixel shift of the fixed-point mapping).
  int found = 0, fx = -1, fy = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (dest.at(x, y)) ++found, fx = x, fy = y;
  EXPECT_EQ(found, 1);
  EXPECT_EQ(fx, 9);
  EXPECT_EQ(fy, 6);
}

TEST(MergeRotate, TakesEveryPixelFromTheFixedPointMapping) {
  // The mapping pixel by pixel: dest (x, y) takes source (sx, sy), rows
  // counted up from the bottom, when that lies inside the source; a pivot
  // outside the frame and angles either way, on an odd size so that rows
  // end partway through a group of pixels.
  const int w = 37, h = 23;
  const Bitmap source = testing::taggedBitmap(w, h, testing::kPictureTag);
  const Bitmap outgoing = testing::taggedBitmap(w, h, testing::kOutgoingTag);
  struct Case {
    int cx, cy;
    long double angle;
  };
  const Case cases[] = {
      {-1, -1, 0.4L}, {w, h, 1.3L}, {-1, h, -0.7L}, {w, -1, -0.05L}, {18, 11, 2.9L}};
  for (const Case& c : cases) {
    Bitmap dest = outgoing;
    mergeRotate(dest.view(), source.view(), c.cx, c.cy, c.angle);
    const auto sn = std::int32_t(std::sin(-c.angle) * 65536.0L);
    const auto cs = std::int32_t(std::cos(-c.angle) * 65536.0L);
    EXPECT_TRUE(testing::frameMatches(dest,
                                      [&](int x, int y) {
                                        const std::int32_t u = x + 1 - c.cx, v = h - y - c.cy;
                                        const int sx = c.cx + ((u * cs - v * sn) >> 16);
                                        const int sy = c.cy + ((u * sn + v * cs) >> 16);
                                        const bool inside = sx >= 0 && sx < w && sy >= 0 && sy < h;
                                        return inside ? source.at(sx, h - 1 - sy)
                                                      : outgoing.at(x, y);
                                      }))
        << c.cx << "," << c.cy << " at " << double(c.angle);
  }
}

TEST(RotatePoints, TurnsClockwiseOnTheScreen) {
  std::vector<Point> points{{10, 0}, {0, 0}, {-3, 7}};
  rotatePoints(points, 0, 0, std::numbers::pi_v<long double> / 2);
  EXPECT_EQ(points, (std::vector<Point>{{0, 10}, {0, 0}, {-7, -3}}));

  std::vector<Point> about{{15, 5}};
  rotatePoints(about, 5, 5, std::numbers::pi_v<long double>);
  EXPECT_EQ(about, (std::vector<Point>{{-5, 5}}));
}

}  // namespace
}  // namespace reelcraft
