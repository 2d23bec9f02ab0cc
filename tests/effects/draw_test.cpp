#include "effects/draw.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "effect_fixture.h"

namespace reelcraft {
namespace {

using testing::kOutgoingTag;
using testing::kPictureTag;
using testing::tagged;
using testing::taggedBitmap;

// The plain reference of a stretch: every destination pixel inside the screen
// takes the source pixel under its centre.
Bitmap referenceStretch(int w, int h, const Rect& from, int dx, int dy, int dw, int dh) {
  Bitmap out = taggedBitmap(w, h, kOutgoingTag);
  for (int i = 0; i < std::abs(dw); ++i) {
    const int x = dw > 0 ? dx + i : dx - i;
    if (x < 0 || x >= w) continue;
    const int sx = from.left + int((2.0 * i + 1) * from.width() / (2.0 * std::abs(dw)));
    for (int j = 0; j < std::abs(dh); ++j) {
      const int y = dh > 0 ? dy + j : dy - j;
      if (y < 0 || y >= h) continue;
      const int sy = from.top + int((2.0 * j + 1) * from.height() / (2.0 * std::abs(dh)));
      if (sx >= 0 && sx < w && sy >= 0 && sy < h) out.at(x, y) = tagged(kPictureTag, sx, sy);
    }
  }
  return out;
}

TEST(StretchRect, MatchesThePlainReference) {
  struct Case {
    Rect from;
    int dx, dy, dw, dh;
  };
  const int w = 37, h = 23;
  const Case cases[] = {
      {{0, 0, 37, 23}, 0, 0, 37, 23},     // identity
      {{0, 0, 37, 23}, 18, 0, 19, 23},    // squeeze
      {{5, 3, 15, 13}, -20, -7, 90, 41},  // magnify past every edge
      {{0, 0, 37, 23}, 30, 2, -12, 9},    // mirrored columns
      {{3, 4, 10, 20}, 4, 20, 7, -15},    // mirrored rows
      {{2, 2, 9, 9}, 40, 0, -45, 23},     // mirrored and clipped on both sides
      {{30, 0, 50, 23}, 0, 0, 37, 23},    // source reaching past the picture
      {{-4, -2, 10, 20}, 1, 0, 30, 23},   // source starting before the picture
      {{-4, 0, 45, 23}, 36, 0, -33, 23},  // the same, mirrored, past both picture edges
      {{0, 0, 37, 23}, 0, 0, 0, 23},      // nothing to draw
  };
  const Bitmap picture = taggedBitmap(w, h, kPictureTag);
  for (const Case& c : cases) {
    Bitmap screen = taggedBitmap(w, h, kOutgoingTag);
    stretchRect(screen.view(), picture.view(), c.from, c.dx, c.dy, c.dw, c.dh);
    EXPECT_TRUE(screen == referenceStretch(w, h, c.from, c.dx, c.dy, c.dw, c.dh))
        << "from (" << c.from.left << "," << c.from.top << "," << c.from.right << ","
        << c.from.bottom << ") to (" << c.dx << "," << c.dy << "," << c.dw << "," << c.dh << ")";
  }
}

TEST(CopyRect, ShowsOnlyWhatLandsInsideTheScreen) {
  const int w = 20, h = 10;
  const Bitmap picture = taggedBitmap(w, h, kPictureTag);
  Bitmap screen = taggedBitmap(w, h, kOutgoingTag);
  copyRect(screen.view(), picture.view(), {0, 0, w, h}, {-15, 6});
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool inside = x < 5 && y >= 6;
      EXPECT_EQ(screen.at(x, y),
                inside ? tagged(kPictureTag, x + 15, y - 6) : tagged(kOutgoingTag, x, y))
          << x << "," << y;
    }
}

TEST(RevealThrough, NoRegionShowsTheWholePicture) {
  const Bitmap picture = taggedBitmap(9, 4, kPictureTag);
  Bitmap screen = taggedBitmap(9, 4, kOutgoingTag);
  revealThrough(screen.view(), picture.view(), std::optional<Region>{});
  EXPECT_TRUE(screen == picture);
}

}  // namespace
}  // namespace reelcraft
