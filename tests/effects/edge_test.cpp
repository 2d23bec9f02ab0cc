#include <gtest/gtest.h>

#include "effect_fixture.h"

namespace reelcraft {
namespace {

using namespace testing;

TEST(EdgeEffects, GeometryAt640x480Progress50) {
  // X = 320, Y = 240.
  const Bitmap e1 = effectFrame(1, 640, 480, 50);
  EXPECT_TRUE(frameMatches(
      e1, [](int x, int y) { return x < 320 ? out(x, y) : pic(under(x - 320, 640, 320), y); }));
  const Bitmap e3 = effectFrame(3, 640, 480, 50);
  EXPECT_TRUE(frameMatches(e3, [](int x, int y) { return x < 320 ? out(x, y) : pic(x - 320, y); }));
  // Picture columns 160 to 479 over 1280 columns from -320: screen columns
  // 0 to 639 show picture columns 240 to 399, four times magnified.
  const Bitmap e9 = effectFrame(9, 640, 480, 50);
  EXPECT_TRUE(frameMatches(e9, [](int x, int y) { return pic(240 + x / 4, y); }));
  const Bitmap e7 = effectFrame(7, 640, 480, 50);
  EXPECT_TRUE(frameMatches(e7, [](int x, int y) { return pic(under(x, 320, 960), y); }));
  const Bitmap e12 = effectFrame(12, 640, 480, 50);
  EXPECT_TRUE(
      frameMatches(e12, [](int x, int y) { return x < 160 || x >= 480 ? pic(x, y) : out(x, y); }));
}

// Pictures for the unroll effects: the unused byte carries the column, which
// shading never touches, and every colour is 128.
Bitmap columnCoded(int w, int h) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.at(x, y) = (Pixel(x & 0xFF) << 24) | 0x808080u;
  return b;
}

struct Unroll {
  int effect, progress;
  int curlLeft, curlWidth;          // screen columns of the curl
  int firstShown;                   // picture column shown in the curl's first screen column
  int revealedLeft, revealedRight;  // the picture in place
};

TEST(EdgeEffects, UnrollCurlsMirrorShadeAndLimitTheirWidth) {
  const Unroll cases[] = {
      {14, 50, 320, 64, 447, 0, 320},  // c = 64; columns 320-383 show 447 down to 384
      {14, 5, 32, 32, 95, 0, 32},      // c limited by X = 32
      {14, 95, 608, 16, 639, 0, 608},  // W - X = 32 < 128, so c = 16
      {15, 80, 64, 64, 63, 128, 640},  // W - X = 128 exactly: c stays 64, 64-127 show 63 down to 0
  };
  for (const Unroll& c : cases) {
    const Bitmap picture = columnCoded(640, 480);
    Bitmap screen(640, 480, 0);
    drawEffect(c.effect, screen.view(), picture.view(), c.progress);
    for (int x = 0; x < 640; ++x) {
      const Pixel p = screen.at(x, 240);
      if (x >= c.revealedLeft && x < c.revealedRight) {
        EXPECT_EQ(p, picture.at(x, 240)) << c.effect << "@" << c.progress << " x=" << x;
      } else if (x >= c.curlLeft && x < c.curlLeft + c.curlWidth) {
        EXPECT_EQ(p >> 24, Pixel((c.firstShown - (x - c.curlLeft)) & 0xFF))
            << c.effect << "@" << c.progress << " x=" << x;
        EXPECT_LT(p & 0xFF, 0x80u + 11) << "shaded";
      } else {
        EXPECT_EQ(p, 0u) << c.effect << "@" << c.progress << " x=" << x;
      }
    }
  }
  // The shading of effect 14 at 50: -64 at the curl's first column, 0 at its
  // middle, -62 at its last.
  const Bitmap picture = columnCoded(640, 480);
  Bitmap screen(640, 480, 0);
  drawEffect(14, screen.view(), picture.view(), 50);
  EXPECT_EQ(int(screen.at(320, 0) & 0xFF) - 128, -64);
  EXPECT_EQ(int(screen.at(352, 0) & 0xFF) - 128, 0);
  EXPECT_EQ(int(screen.at(383, 0) & 0xFF) - 128, -62);
}

TEST(EdgeEffects, BuildUpShowsTheNextStripUnscaledNearTheEnd) {
  // Progress 95: the remaining 32 columns are below W div 10.
  const Bitmap f = effectFrame(16, 640, 480, 95);
  EXPECT_TRUE(frameMatches(f, [](int x, int y) { return pic(x, y); }));
}

Bitmap transposed(const Bitmap& b) {
  Bitmap t(b.height(), b.width());
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x) t.at(y, x) = b.at(x, y);
  return t;
}

// Effect N + 17 is effect N with the axes exchanged: on the transposed
// pictures it draws the transposed frame. The curls shade along their own
// axis with their own ramp, so there only the pixels' sources are compared.
TEST(EdgeEffects, VerticalEffectsAreTheHorizontalOnesTurnedUpright) {
  for (auto [w, h] : {std::pair{64, 48}, std::pair{31, 45}, std::pair{40, 40}}) {
    const Bitmap picture = taggedBitmap(w, h, kPictureTag);
    const Bitmap outgoing = taggedBitmap(w, h, kOutgoingTag);
    const Bitmap pictureT = transposed(picture), outgoingT = transposed(outgoing);
    for (int n = 1; n <= 17; ++n) {
      const Pixel mask = (n == 14 || n == 15) ? 0xFF000000u : 0xFFFFFFFFu;
      for (int progress = 1; progress <= 99; progress += 7) {
        Bitmap across = outgoing;
        drawEffect(n, across.view(), picture.view(), progress);
        Bitmap down = outgoingT;
        drawEffect(n + 17, down.view(), pictureT.view(), progress);
        const Bitmap back = transposed(down);
        EXPECT_TRUE(frameMatches(
            across,
            [&](int x, int y) { return (back.at(x, y) & mask) | (across.at(x, y) & ~mask); }))
            << "effect " << n << " / " << n + 17 << " on " << w << "x" << h << " at " << progress;
      }
    }
  }
}

TEST(EdgeEffects, ExpandInFromSidesNeverShowsTheLastColumnOfAnOddWidth) {
  for (int progress = 1; progress <= 99; ++progress) {
    const Bitmap f = effectFrame(13, 641, 21, progress);
    for (int y = 0; y < f.height(); ++y)
      for (int x = 0; x < f.width(); ++x) {
        const auto src = pictureAt(f, x, y);
        if (!src) continue;
        EXPECT_NE(src->x, 640) << "at " << progress;
        if (x >= 641 - frameExtent(641, 21, progress).x / 2) {
          EXPECT_GE(src->x, 320) << "right half from columns 320 on, at " << progress;
        }
      }
  }
}

}  // namespace
}  // namespace reelcraft
