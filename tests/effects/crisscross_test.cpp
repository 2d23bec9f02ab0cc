#include <gtest/gtest.h>

#include <algorithm>

#include "exact_reveals.h"

namespace reelcraft {
namespace {

using namespace testing;

// Landscape, odd-sized, twice as tall as wide, and tiny.
constexpr FrameSize kSizes[] = {{640, 480}, {101, 50}, {240, 480}, {17, 9}};
constexpr int kProgresses[] = {1, 24, 25, 26, 49, 50, 51, 52, 75, 99};

// The criss-cross effects and their barsRegion arguments: XD = xScale X,
// YD = yScale Y, then the modes.
constexpr BarsCase kCrissCross[] = {
    {87, 2, 2, 1, 2}, {88, 2, 2, 2, 1}, {89, 2, 2, 2, 2}, {90, 2, 2, 4, 4},
    {91, 2, 2, 4, 5}, {92, 2, 2, 5, 4}, {93, 2, 2, 5, 5}, {94, 1, 1, 1, 3},
    {95, 1, 1, 2, 3}, {96, 1, 1, 3, 1}, {97, 1, 1, 3, 2}, {98, 1, 1, 3, 3},
};

TEST(CrissCrossEffects, MatchTheBarsModelThroughTheTransition) {
  expectBarsCases(kCrissCross, kSizes, kProgresses);
}

TEST(CrissCrossEffects, OddBarsStartAfterHalfwayFromTheSecondSide) {
  // 640x480, bars 10 thick. The probes lie where an odd horizontal bar crosses
  // an odd vertical one, so that no even bar covers them. At 50 (2X = W,
  // 2Y = H) none of them shows; at 52 (X = 333, Y = 250) the odd bars are 26
  // columns and 20 rows long, so exactly the probe at the end the second half
  // starts from shows in each direction.
  struct Case {
    int effect;
    bool fromRight, fromBottom;  // where the odd bars come from
  };
  const Case cases[] = {{87, true, false}, {88, false, true}, {89, false, false}, {90, true, true},
                        {91, true, false}, {92, false, true}, {93, false, false}};
  for (const Case& c : cases) {
    const Bitmap halfway = effectFrame(c.effect, 640, 480, 50);
    const Bitmap after = effectFrame(c.effect, 640, 480, 52);
    struct Probe {
      int x, y;
      bool shows;
    };
    const Probe probes[] = {{11, 235, !c.fromRight},
                            {639, 235, c.fromRight},
                            {235, 15, !c.fromBottom},
                            {235, 475, c.fromBottom}};
    for (const Probe& p : probes) {
      EXPECT_FALSE(pictureAt(halfway, p.x, p.y)) << c.effect << ": " << p.x << "," << p.y;
      EXPECT_EQ(bool(pictureAt(after, p.x, p.y)), p.shows) << c.effect << ": " << p.x << "," << p.y;
    }
  }
}

TEST(CrissCrossEffects, BottomLeftTopRightIsTheCrossingOfTwoLattices) {
  for (FrameSize s : kSizes) {
    for (int progress : kProgresses) {
      const Extent e = frameExtent(s.w, s.h, progress);
      const BarsModel fromBottomRight{s.w, s.h, 2 * e.x, 2 * e.y, 1, 1};
      const BarsModel fromTopLeft{s.w, s.h, 2 * e.x, 2 * e.y, 2, 2};
      EXPECT_TRUE(revealsExactly(effectFrame(99, s.w, s.h, progress), [&](int x, int y) {
        return shows(fromBottomRight.covers(x, y) && fromTopLeft.covers(x, y));
      })) << where(99, s, progress);
    }
  }
}

TEST(CrissCrossEffects, BottomLeftTopRightShowsOnlyCrossingsBeforeAQuarter) {
  // Below 25 every pixel shown lies where an even horizontal bar crosses an
  // even vertical one; from 25 on whole stretches of bar show.
  for (FrameSize s : {FrameSize{640, 480}, FrameSize{240, 480}}) {
    const int e = std::min(s.w, s.h) / 50 + 1;
    const auto crossing = [e](int x, int y) { return (x / e) % 2 == 0 && (y / e) % 2 == 0; };
    for (int progress = 1; progress <= 30; ++progress) {
      const Bitmap f = effectFrame(99, s.w, s.h, progress);
      int shown = 0, outsideCrossings = 0;
      for (int y = 0; y < s.h; ++y) {
        for (int x = 0; x < s.w; ++x) {
          if (!pictureAt(f, x, y)) continue;
          ++shown;
          if (!crossing(x, y)) ++outsideCrossings;
        }
      }
      if (progress < 25) {
        EXPECT_EQ(outsideCrossings, 0) << s.w << "x" << s.h << " at " << progress;
      } else if (progress > 26) {
        EXPECT_GT(outsideCrossings, 0) << s.w << "x" << s.h << " at " << progress;
      }
      if (progress >= 10) {
        EXPECT_GT(shown, 0) << s.w << "x" << s.h << " at " << progress;
      }
    }
  }
}

TEST(CrissCrossEffects, NothingShowsWhileTheExtentsAreZero) {
  // 40x30 at 1: X = 0 and Y = 0.
  for (int effect = 87; effect <= 99; ++effect)
    EXPECT_TRUE(effectFrame(effect, 40, 30, 1) == taggedBitmap(40, 30, kOutgoingTag)) << effect;
}

// The uneven shreds of this family: both directions each.
constexpr ShredCase kShreds[] = {{100, 1, 1}, {101, 1, 2}, {102, 2, 1}, {103, 2, 2}, {104, 1, 3},
                                 {105, 2, 3}, {106, 3, 1}, {107, 3, 2}, {108, 3, 3}, {109, 4, 4}};

TEST(CrissCrossShredEffects, ReplayTheirStripsFromTheGenerator) {
  expectShredCases(kShreds);
}

TEST(CrissCrossShredEffects, RaggedEndsFlickerFromFrameToFrame) {
  for (const ShredCase& c : kShreds)
    EXPECT_FALSE(effectFrame(c.effect, 200, 150, 20) == effectFrame(c.effect, 200, 150, 20))
        << c.effect;
}

}  // namespace
}  // namespace reelcraft
