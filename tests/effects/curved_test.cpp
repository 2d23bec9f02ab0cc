#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "exact_reveals.h"

namespace reelcraft {
namespace {

using namespace testing;

// Landscape, odd-sized, twice as tall as wide, and tiny.
constexpr FrameSize kSizes[] = {{640, 480}, {101, 50}, {50, 101}, {17, 9}};
constexpr int kProgresses[] = {1, 13, 24, 25, 49, 50, 51, 77, 99};

// A rectangle (x1, y1, x2, y2) whose corners are quarter ellipses ew by eh,
// each first limited to the rectangle's size.
struct RoundRect {
  double x1, y1, x2, y2, ew, eh;

  // Where the centre of pixel (x, y) lies: inside, outside, or on the curve.
  Shows at(int x, int y) const {
    const double px = x + 0.5, py = y + 0.5;
    if (px < x1 || px > x2 || py < y1 || py > y2) return Shows::kOutgoing;
    const double a = std::min(ew, x2 - x1) / 2, b = std::min(eh, y2 - y1) / 2;
    if (a == 0 || b == 0) return Shows::kPicture;
    // The centre of the nearest corner ellipse; between the corners the
    // distance along that axis is 0.
    const double cx = std::clamp(px, x1 + a, x2 - a), cy = std::clamp(py, y1 + b, y2 - b);
    const double v = (px - cx) * (px - cx) / (a * a) + (py - cy) * (py - cy) / (b * b);
    if (std::abs(v - 1) < 1e-9) return Shows::kEither;
    return shows(v < 1);
  }
};

Shows inverted(Shows s) {
  return s == Shows::kEither ? s : s == Shows::kPicture ? Shows::kOutgoing : Shows::kPicture;
}

struct CurvedCase {
  int effect;
  bool outside;  // the picture shows outside the shape rather than inside it
  std::function<RoundRect(double w, double h, int x, int y)> shape;
};

TEST(CurvedEffects, ShowThePictureThroughTheirRoundedRectangle) {
  const CurvedCase cases[] = {
      {58, false,
       [](double w, double h, int x, int) {
         return RoundRect{-2 * w, 0, 2.0 * x, h + 1, 2 * w, 2 * w};
       }},
      {59, false,
       [](double w, double h, int x, int) {
         return RoundRect{w - 2 * x, 0, 3 * w, h + 1, 2 * w, 2 * w};
       }},
      {69, false,
       [](double w, double h, int, int y) {
         return RoundRect{0, -2 * h, w + 1, 2.0 * y, 2 * h, 2 * h};
       }},
      {70, false,
       [](double w, double h, int, int y) {
         return RoundRect{0, h - 2 * y, w + 1, 3 * h, 2 * h, 2 * h};
       }},
      {80, false,
       [](double w, double h, int x, int y) {
         return RoundRect{-w, -h, double((3 * x) / 2), double((3 * y) / 2), 2 * w, 2 * h};
       }},
      {81, false,
       [](double w, double h, int x, int y) {
         return RoundRect{w - (3 * x) / 2, -h, 2 * w, double((3 * y) / 2), 2 * w, 2 * h};
       }},
      {82, false,
       [](double w, double h, int x, int y) {
         return RoundRect{-w, h - (3 * y) / 2, double((3 * x) / 2), 2 * h, 2 * w, 2 * h};
       }},
      {83, false,
       [](double w, double h, int x, int y) {
         return RoundRect{w - (3 * x) / 2, h - (3 * y) / 2, 2 * w, 2 * h, 2 * w, 2 * h};
       }},
      {84, false,
       [](double w, double h, int x, int y) {
         const int cx = int(w) / 2, cy = int(h) / 2;
         return RoundRect{double(cx - x), double(cy - y),      double(cx + x),
                          double(cy + y), double((9 * x) / 5), double((9 * y) / 5)};
       }},
      {85, true,
       [](double w, double h, int x, int y) {
         const int cx = int(w) / 2, cy = int(h) / 2;
         return RoundRect{double(x - cx),
                          double(y - cy),
                          double(3 * cx - x),
                          double(3 * cy - y),
                          double((9 * (int(w) - x)) / 5),
                          double((9 * (int(h) - y)) / 5)};
       }},
  };
  for (const CurvedCase& c : cases) {
    for (FrameSize s : kSizes) {
      for (int progress : kProgresses) {
        const Extent e = frameExtent(s.w, s.h, progress);
        const RoundRect shape = c.shape(s.w, s.h, e.x, e.y);
        EXPECT_TRUE(revealsExactly(effectFrame(c.effect, s.w, s.h, progress), [&](int x, int y) {
          return c.outside ? inverted(shape.at(x, y)) : shape.at(x, y);
        })) << where(c.effect, s, progress);
      }
    }
  }
}

TEST(CurvedEffects, CurvedRevealFromLeftIsAHalfEllipseAtHalfway) {
  // 640x480 at 50: the half ellipse is centred at (0, 240.5), 640 across and
  // 240.5 high each way; its tip reaches the right edge at mid-height, and the
  // top and bottom rows show the picture only near column 0, up to
  // 640 * sqrt(1 - (240 / 240.5)^2) = 41.2 and 640 * sqrt(1 - (239 / 240.5)^2)
  // = 71.4 (pixel centres).
  const Bitmap f = effectFrame(58, 640, 480, 50);
  for (int x = 0; x < 640; ++x) {
    EXPECT_TRUE(pictureAt(f, x, 240)) << x;
    EXPECT_EQ(bool(pictureAt(f, x, 0)), x <= 40) << x;
    EXPECT_EQ(bool(pictureAt(f, x, 479)), x <= 70) << x;
  }
}

TEST(CurvedEffects, EllipticRevealInToCentreStartsWithTheOutgoingImage) {
  const Bitmap f = effectFrame(85, 640, 480, 1);
  EXPECT_TRUE(f == taggedBitmap(640, 480, kOutgoingTag));
}

// The bar effects of this family and their barsRegion arguments: XD = xScale
// X, YD = yScale Y, then the modes.
constexpr BarsCase kBars[] = {
    {60, 2, 0, 1, 0}, {61, 2, 0, 2, 0}, {62, 2, 0, 4, 0}, {63, 2, 0, 5, 0},
    {64, 1, 0, 3, 0}, {71, 0, 2, 0, 1}, {72, 0, 2, 0, 2}, {73, 0, 2, 0, 4},
    {74, 0, 2, 0, 5}, {75, 0, 1, 0, 3}, {86, 2, 2, 1, 1},
};

TEST(BarEffects, MatchTheBarsModelThroughTheTransition) {
  expectBarsCases(kBars, kSizes, kProgresses);
}

TEST(BarEffects, BarsInFromRightFillEvenBarsThenOddBars) {
  // 640x480: bars are 10 rows thick.
  const Bitmap quarter = effectFrame(60, 640, 480, 25);        // X = 160
  const Bitmap threeQuarters = effectFrame(60, 640, 480, 75);  // X = 480
  for (int y = 0; y < 480; ++y) {
    const bool even = (y / 10) % 2 == 0;
    for (int x = 0; x < 640; ++x) {
      EXPECT_EQ(bool(pictureAt(quarter, x, y)), even && x >= 320) << x << "," << y;
      EXPECT_EQ(bool(pictureAt(threeQuarters, x, y)), even || x >= 320) << x << "," << y;
    }
  }
}

TEST(BarEffects, BarsFromBothSidesMeetAtHalfway) {
  const Bitmap f = effectFrame(64, 640, 480, 50);
  for (int y = 0; y < 480; ++y) {
    const bool even = (y / 10) % 2 == 0;
    for (int x = 0; x < 640; ++x)
      EXPECT_EQ(bool(pictureAt(f, x, y)), even ? x >= 320 : x < 320) << x << "," << y;
  }
}

TEST(BarEffects, OddBarsStartAtHalfwayOnAnOddWidth) {
  // 101x50 at 50: X = 51 (50.5 rounds up), so 2X = W + 1 and the odd bars are
  // already one pixel long, on the side the second half names; on 100x50
  // (2X = W) they have not started.
  struct Case {
    int effect;
    int oddColumn;  // where the odd bars start on 101x50
  };
  for (const Case c : {Case{60, 100}, Case{61, 0}, Case{62, 100}, Case{63, 0}}) {
    const Bitmap odd = effectFrame(c.effect, 101, 50, 50);
    const Bitmap even = effectFrame(c.effect, 100, 50, 50);
    for (int y = 2; y < 50; y += 4) {  // bars are 2 rows thick: rows 2, 3, 6, 7... are odd
      for (int x = 0; x < 101; ++x)
        EXPECT_EQ(bool(pictureAt(odd, x, y)), x == c.oddColumn)
            << c.effect << ": " << x << "," << y;
      for (int x = 0; x < 100; ++x) EXPECT_FALSE(pictureAt(even, x, y)) << c.effect << ": " << x;
    }
  }
}

// The uneven shreds of this family: one direction each.
constexpr ShredCase kShreds[] = {{65, 1, 0}, {66, 2, 0}, {67, 3, 0}, {68, 4, 0},
                                 {76, 0, 1}, {77, 0, 2}, {78, 0, 3}, {79, 0, 4}};

TEST(ShredEffects, ReplayTheirStripsFromTheGenerator) {
  expectShredCases(kShreds);
}

TEST(ShredEffects, StripLengthsStayWithinTheirSpread) {
  // 640x480 at 50 (X = 320): 3-row strips from the right, each 320 - 64 +
  // Random(128) long, so 256 to 383 columns, the same in all rows of a strip.
  for (int frame = 0; frame < 5; ++frame) {
    const Bitmap f = effectFrame(65, 640, 480, 50);
    for (int s = 0; s < 480; s += 3) {
      int length = 0;
      while (length < 640 && pictureAt(f, 639 - length, s)) ++length;
      EXPECT_GE(length, 256) << s;
      EXPECT_LE(length, 383) << s;
      for (int y = s; y < s + 3; ++y)
        for (int x = 0; x < 640; ++x)
          ASSERT_EQ(bool(pictureAt(f, x, y)), x >= 640 - length) << x << "," << y;
    }
  }
}

TEST(ShredEffects, RaggedEndsFlickerFromFrameToFrame) {
  const Bitmap first = effectFrame(66, 640, 480, 30);
  const Bitmap second = effectFrame(66, 640, 480, 30);
  EXPECT_FALSE(first == second);
}

}  // namespace
}  // namespace reelcraft
