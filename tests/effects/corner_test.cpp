#include <gtest/gtest.h>

#include "effect_fixture.h"

namespace reelcraft {
namespace {

using namespace testing;

TEST(CornerEffects, GeometryAt640x480Progress50) {
  // X = 320, Y = 240.
  EXPECT_TRUE(frameMatches(effectFrame(52, 640, 480, 50), [](int x, int y) {
    const bool inside = x >= 160 && x < 480 && y >= 120 && y < 360;
    return inside ? pic(under(x - 160, 640, 320), under(y - 120, 480, 240)) : out(x, y);
  }));
  // The top-left 320 by 240 piece magnified to 960 by 720.
  EXPECT_TRUE(frameMatches(effectFrame(47, 640, 480, 50), [](int x, int y) {
    return pic(under(x, 320, 960), under(y, 240, 720));
  }));
  EXPECT_TRUE(frameMatches(effectFrame(54, 640, 480, 50), [](int x, int y) {
    const bool hole = x >= 160 && x < 480 && y >= 120 && y < 360;
    return hole ? out(x, y) : pic(x, y);
  }));
  // The picture's bottom-right quarter in the screen's top-left quarter.
  EXPECT_TRUE(frameMatches(effectFrame(41, 640, 480, 50), [](int x, int y) {
    return x < 320 && y < 240 ? pic(x + 320, y + 240) : out(x, y);
  }));
}

TEST(CornerEffects, QuartersSlideInLikeAPinwheel) {
  // At 50 on 640x480 the quarters stand at (-160, 0), (320, -120), (480, 240)
  // and (0, 360), each 320 by 240.
  const Bitmap f = effectFrame(57, 640, 480, 50);
  struct Probe {
    int x, y;
    Pixel expected;
  };
  const Probe probes[] = {
      {0, 0, pic(160, 0)},       {159, 239, pic(319, 239)},  // top-left quarter, from the left
      {320, 0, pic(320, 120)},   {639, 119, pic(639, 239)},  // top-right, down from the top
      {480, 240, pic(320, 240)}, {639, 479, pic(479, 479)},  // bottom-right, from the right
      {0, 360, pic(0, 240)},     {319, 479, pic(319, 359)},  // bottom-left, up from the bottom
      {200, 100, out(200, 100)}, {400, 300, out(400, 300)},  // nothing has arrived there yet
  };
  for (const Probe& p : probes) EXPECT_EQ(f.at(p.x, p.y), p.expected) << p.x << "," << p.y;
}

TEST(CornerEffects, CornerFamiliesAnchorInTheirCorners) {
  // At progress 25 on 40x30 (X = 10, Y = 8) each reveal and expand effect
  // changes exactly the 10 by 8 rectangle in its corner.
  struct Case {
    int effect;
    bool right, bottom;
  };
  const Case cases[] = {
      {35, true, true},   {36, true, false}, {37, false, false}, {38, false, true},
      {43, false, false}, {44, false, true}, {45, true, true},   {46, true, false},
  };
  for (const Case& c : cases) {
    const Bitmap f = effectFrame(c.effect, 40, 30, 25);
    const int left = c.right ? 30 : 0, top = c.bottom ? 22 : 0;
    EXPECT_TRUE(frameMatches(
        f,
        [&](int x, int y) {
          const bool inside = x >= left && x < left + 10 && y >= top && y < top + 8;
          if (!inside) return out(x, y);
          return c.effect >= 43 ? pic(x, y) : pic(under(x - left, 40, 10), under(y - top, 30, 8));
        }))
        << "effect " << c.effect;
  }
}

// Effect 55 uncovers the corners in place, so it does show them.
TEST(CornerEffects, QuartersLeaveTheLastColumnAndRowOfOddSizesOut) {
  for (int effect : {56, 57})
    for (int progress = 1; progress <= 99; ++progress) {
      const Bitmap f = effectFrame(effect, 41, 29, progress);
      for (int y = 0; y < f.height(); ++y)
        for (int x = 0; x < f.width(); ++x)
          if (const auto src = pictureAt(f, x, y)) {
            ASSERT_LT(src->x, 40) << effect << "@" << progress;
            ASSERT_LT(src->y, 28) << effect << "@" << progress;
          }
    }
}

}  // namespace
}  // namespace reelcraft
