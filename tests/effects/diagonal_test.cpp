#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <vector>

#include "effects/geometry.h"
#include "effects/picture_seed.h"
#include "exact_reveals.h"

namespace reelcraft {
namespace {

using namespace testing;

struct Triangle {
  Point a, b, c;

  // Where the centre of pixel (x, y) lies, in doubled coordinates so that the
  // arithmetic stays exact.
  Shows at(int x, int y) const {
    const long long px = 2LL * x + 1, py = 2LL * y + 1;
    const auto side = [&](Point p, Point q) {
      return (2LL * q.x - 2LL * p.x) * (py - 2LL * p.y) -
             (2LL * q.y - 2LL * p.y) * (px - 2LL * p.x);
    };
    const long long s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
    const bool negative = s1 < 0 || s2 < 0 || s3 < 0;
    const bool positive = s1 > 0 || s2 > 0 || s3 > 0;
    if (negative && positive) return Shows::kOutgoing;
    if (s1 == 0 || s2 == 0 || s3 == 0) return Shows::kEither;  // on an edge
    return Shows::kPicture;
  }
};

Shows anyOf(const std::vector<Triangle>& triangles, int x, int y) {
  Shows result = Shows::kOutgoing;
  for (const Triangle& t : triangles) {
    const Shows s = t.at(x, y);
    if (s == Shows::kPicture) return s;
    if (s == Shows::kEither) result = s;
  }
  return result;
}

using Triangles = std::function<std::vector<Triangle>(int w, int h, int x, int y, int progress)>;

TEST(PolygonEffects, ShowThePictureThroughTheirTriangles) {
  const std::pair<int, Triangles> cases[] = {
      {110,
       [](int, int, int x, int y, int) {
         return std::vector<Triangle>{{{0, 0}, {2 * x, 0}, {0, 2 * y}}};
       }},
      {111,
       [](int w, int, int x, int y, int) {
         return std::vector<Triangle>{{{w, 0}, {w - 2 * x, 0}, {w, 2 * y}}};
       }},
      {112,
       [](int, int h, int x, int y, int) {
         return std::vector<Triangle>{{{0, h}, {2 * x, h}, {0, h - 2 * y}}};
       }},
      {113,
       [](int w, int h, int x, int y, int) {
         return std::vector<Triangle>{{{w, h}, {w - 2 * x, h}, {w, h - 2 * y}}};
       }},
      {114,
       [](int w, int h, int x, int, int) {
         return std::vector<Triangle>{{{0, h}, {0, 0}, {x, h}}, {{w, h}, {w, 0}, {w - x, 0}}};
       }},
      {115,
       [](int w, int h, int, int y, int) {
         return std::vector<Triangle>{{{w, 0}, {0, 0}, {w, y}}, {{w, h}, {0, h}, {0, h - y}}};
       }},
      {116,
       [](int w, int h, int x, int y, int) {
         const Point c{w / 2, h / 2};
         return std::vector<Triangle>{{c, {0, 0}, {x, 0}},
                                      {c, {0, h}, {0, h - y}},
                                      {c, {w, h}, {w - x, h}},
                                      {c, {w, 0}, {w, y}}};
       }},
      {117,
       [](int w, int h, int x, int y, int) {
         const Point c{w / 2, h / 2};
         return std::vector<Triangle>{{c, {0, 0}, {0, y}},
                                      {c, {0, h}, {x, h}},
                                      {c, {w, h}, {w, h - y}},
                                      {c, {w, 0}, {w - x, 0}}};
       }},
      // A grid of cells 2 cw by 2 ch, one row more than fits, each with a
      // downward-pointing triangle about its centre.
      {118,
       [](int w, int h, int, int, int progress) {
         const int cw = w / 10 + 1, ch = h / 10 + 1;
         const int hx = mulDiv(cw, progress, 50), hy = mulDiv(ch, progress, 50);
         std::vector<Triangle> grid;
         for (int cx = cw; cx - cw < w; cx += 2 * cw)
           for (int cy = ch; cy - ch < h + ch; cy += 2 * ch)
             grid.push_back({{cx - hx, cy - hy}, {cx, cy + hy}, {cx + hx, cy - hy}});
         return grid;
       }},
  };
  const FrameSize sizes[] = {{640, 480}, {101, 50}, {50, 101}, {16, 16}};
  for (const auto& [effect, triangles] : cases) {
    for (FrameSize s : sizes) {
      for (int progress : {1, 25, 50, 75, 99}) {
        const Extent e = frameExtent(s.w, s.h, progress);
        const std::vector<Triangle> shape = triangles(s.w, s.h, e.x, e.y, progress);
        EXPECT_TRUE(revealsExactly(effectFrame(effect, s.w, s.h, progress), [&](int x, int y) {
          return anyOf(shape, x, y);
        })) << where(effect, s, progress);
      }
    }
  }
}

TEST(PolygonEffects, DiagonalRevealsShowHalfTheFrameAtHalfway) {
  // On 640x480 no pixel centre lies on the diagonal, and the pixels pair off
  // about the frame's centre, one on each side.
  const struct {
    int effect;
    int cornerX, cornerY;
  } cases[] = {{110, 0, 0}, {111, 639, 0}, {112, 0, 479}, {113, 639, 479}};
  for (const auto& c : cases) {
    const Bitmap f = effectFrame(c.effect, 640, 480, 50);
    int shown = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) shown += pictureAt(f, x, y) ? 1 : 0;
    EXPECT_EQ(shown, 640 * 480 / 2) << c.effect;
    EXPECT_TRUE(pictureAt(f, c.cornerX, c.cornerY)) << c.effect;
    EXPECT_TRUE(outgoingAt(f, 639 - c.cornerX, 479 - c.cornerY)) << c.effect;
  }
}

TEST(FadeEffect, MovesEveryColourByItsShareRoundingDown) {
  // Every pair of byte values, in blue and green; red and the unused byte
  // vary too. The unused byte of the frame must stay.
  Bitmap outgoing(256, 256), picture(256, 256);
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      outgoing.at(x, y) = 0x5A000000u | Pixel((x + y) & 0xFF) << 16 | Pixel(y) << 8 | Pixel(x);
      picture.at(x, y) = 0xA5000000u | Pixel(255 - x) << 16 | Pixel(x) << 8 | Pixel(y);
    }
  }
  // a = 256 * progress / 100, rounded: 3, 128 and 253.
  for (auto [progress, a] : {std::pair{1, 3}, {50, 128}, {99, 253}}) {
    Bitmap screen = outgoing;
    drawEffect(119, screen.view(), picture.view(), progress);
    EXPECT_TRUE(frameMatches(screen,
                             [&](int x, int y) {
                               Pixel expected = outgoing.at(x, y) & 0xFF000000u;
                               for (int shift : {0, 8, 16}) {
                                 const int s = int(outgoing.at(x, y) >> shift & 0xFF),
                                           p = int(picture.at(x, y) >> shift & 0xFF);
                                 const int v = s + int(std::floor(double(a) * (p - s) / 256));
                                 expected |= Pixel(v) << shift;
                               }
                               return expected;
                             }))
        << "progress " << progress;
  }
  // At 1 the frame's byte holds against a picture byte up to 85 above it and
  // drops by one against any below it.
  Bitmap screen = outgoing;
  drawEffect(119, screen.view(), picture.view(), 1);
  EXPECT_EQ(screen.at(100, 185) & 0xFF, 100u);  // blue 100 against 185
  EXPECT_EQ(screen.at(100, 186) & 0xFF, 101u);
  EXPECT_EQ(screen.at(100, 99) & 0xFF, 99u);
  EXPECT_EQ(screen.at(100, 15) & 0xFF, 99u);
}

// A pivot turns the picture about a point at one end of a vertical edge: a
// picture pixel lands where turning it about that point by the effect's angle
// takes it, give or take the pixel or two that the fixed-point rotation is off
// by. The pivot is given as the effect passes it: a column, and a row counted
// up from the bottom edge.
struct PivotCase {
  int effect;
  bool right, bottom;        // the corner where the picture first shows
  bool pivotRight, pivotUp;  // column w (else -1), row h up from the bottom (else -1)
  int sign;                  // +1: the angle turns counterclockwise on the screen
};
constexpr PivotCase kPivots[] = {{120, false, false, false, false, +1},
                                 {121, false, true, false, true, -1},
                                 {122, true, false, true, false, -1},
                                 {123, true, true, true, true, +1}};

TEST(PivotEffects, SwingThePictureInAboutTheirPivot) {
  for (const PivotCase& c : kPivots) {
    for (FrameSize s : {FrameSize{64, 48}, FrameSize{47, 61}}) {
      for (int progress : {1, 30, 70, 99}) {
        const Bitmap f = effectFrame(c.effect, s.w, s.h, progress);
        const double angle = c.sign * (100 - progress) * std::numbers::pi / 200;
        const double px = c.pivotRight ? s.w : -1, py = s.h - (c.pivotUp ? s.h : -1);
        int shown = 0, misplaced = 0;
        for (int y = 0; y < s.h; ++y) {
          for (int x = 0; x < s.w; ++x) {
            const std::optional<Source> src = pictureAt(f, x, y);
            if (!src) {
              EXPECT_TRUE(outgoingAt(f, x, y));
              continue;
            }
            ++shown;
            // Counterclockwise on a screen whose y grows downwards.
            const double dx = src->x + 0.5 - px, dy = src->y + 0.5 - py;
            const double tx = px + dx * std::cos(angle) + dy * std::sin(angle);
            const double ty = py - dx * std::sin(angle) + dy * std::cos(angle);
            if (std::hypot(tx - (x + 0.5), ty - (y + 0.5)) > 3) ++misplaced;
          }
        }
        EXPECT_EQ(misplaced, 0) << where(c.effect, s, progress);
        if (progress == 99) {
          EXPECT_GT(shown, s.w * s.h * 9 / 10) << where(c.effect, s, progress);
        }
      }
    }
  }
}

TEST(PivotEffects, ShowAThinWedgeAtFirst) {
  // At 1 the picture is turned by almost a quarter turn: only a wedge along
  // the left or right edge shows, widest at the corner it comes in from
  // (480 tan(0.9 degrees) = 7.5 pixels on 640x480).
  for (const PivotCase& c : kPivots) {
    const Bitmap f = effectFrame(c.effect, 640, 480, 1);
    const int cornerRow = c.bottom ? 479 : 0;
    int inCornerRow = 0, inOtherRow = 0, farFromEdge = 0;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        if (!pictureAt(f, x, y)) continue;
        const int fromEdge = c.right ? 639 - x : x;
        if (fromEdge > 10) ++farFromEdge;
        if (y == cornerRow) ++inCornerRow;
        if (y == 479 - cornerRow) ++inOtherRow;
      }
    }
    EXPECT_EQ(farFromEdge, 0) << c.effect;
    EXPECT_GE(inCornerRow, 5) << c.effect;
    EXPECT_LE(inOtherRow, 1) << c.effect;
  }
}

TEST(SpeckleEffects, SolidFrontWithSpecksAheadOfIt) {
  // 640x480 at 50 (X = 320, Y = 240). Across: a zone of 64 columns, specks 3
  // wide in 21 slots, rows 1 apart; down: a zone of 48 rows, specks 2 high in
  // 24 slots, columns 1 apart. The two slots next to the front are always
  // taken; nothing shows beyond the last slot.
  struct Case {
    int effect;
    bool down, fromFar;
    int front, speck, slots, lines;
  };
  const Case cases[] = {{124, false, true, 320, 3, 21, 480},
                        {125, false, false, 320, 3, 21, 480},
                        {126, true, true, 240, 2, 24, 640},
                        {127, true, false, 240, 2, 24, 640}};
  for (const Case& c : cases) {
    const std::uint32_t seed = 0x1234567u * std::uint32_t(c.effect);
    setRandomSeed(seed);
    const Bitmap f = effectFrame(c.effect, 640, 480, 50);
    RandomSequence expected{seed};
    for (int i = 0; i < c.slots * c.lines; ++i) expected.next(1);
    EXPECT_EQ(randomSeed(), expected.seed) << c.effect << ": one draw per slot and line";

    const int n = c.down ? 480 : 640;
    // Distance ahead of the front of position `pos`: 1 for the first pixel
    // beyond it, 0 or less inside the solid part.
    const auto ahead = [&](int pos) { return c.fromFar ? n - c.front - pos : pos - c.front + 1; };
    const auto shown = [&](int line, int pos) {
      return bool(c.down ? pictureAt(f, line, pos) : pictureAt(f, pos, line));
    };
    int nearSlot = 0, farSlot = 0;
    for (int line = 0; line < c.lines; ++line) {
      for (int pos = 0; pos < n; ++pos) {
        const int d = ahead(pos);
        if (d <= 2 * c.speck) {
          ASSERT_TRUE(shown(line, pos)) << c.effect << ": " << line << ", " << pos;
        } else if (d > c.slots * c.speck) {
          ASSERT_FALSE(shown(line, pos)) << c.effect << ": " << line << ", " << pos;
        } else {
          // Specks are whole slots.
          const int slotStart = pos + (c.fromFar ? 1 : -1) * ((d - 1) % c.speck);
          ASSERT_EQ(shown(line, pos), shown(line, slotStart)) << c.effect << ": " << pos;
        }
      }
      const auto slotShown = [&](int k) {
        const int pos = c.fromFar ? n - c.front - k * c.speck : c.front + k * c.speck - 1;
        return shown(line, pos) ? 1 : 0;
      };
      nearSlot += slotShown(3);
      farSlot += slotShown(c.slots);
    }
    EXPECT_GT(nearSlot, 2 * farSlot) << c.effect << ": specks thin out away from the front";
    EXPECT_GT(farSlot, 0) << c.effect;
  }
}

// The 2s by 2s squares of effect 128 that show the picture, column by column.
std::vector<bool> shownSquares(const Bitmap& f, int side) {
  std::vector<bool> squares;
  for (int x0 = 0; x0 < f.width(); x0 += side) {
    for (int y0 = 0; y0 < f.height(); y0 += side) {
      const bool shown = bool(pictureAt(f, x0, y0));
      for (int y = y0; y < std::min(y0 + side, f.height()); ++y)
        for (int x = x0; x < std::min(x0 + side, f.width()); ++x)
          EXPECT_EQ(bool(pictureAt(f, x, y)), shown) << "square at " << x0 << "," << y0;
      if (!shown) {
        EXPECT_TRUE(outgoingAt(f, x0, y0));
      }
      squares.push_back(shown);
    }
  }
  return squares;
}

TEST(RandomSquaresEffect, SquaresStayOnceShownAndTheGeneratorIsUntouched) {
  for (FrameSize s : {FrameSize{101, 77}, FrameSize{640, 480}}) {
    const int side = 2 * (std::min(s.w, s.h) / 50 + 1);
    std::vector<bool> before(std::size_t(((s.w + side - 1) / side) * ((s.h + side - 1) / side)));
    for (int progress = 1; progress <= 99; ++progress) {
      setRandomSeed(0xC0FFEEu + std::uint32_t(progress));
      const Bitmap f = effectFrame(128, s.w, s.h, progress);
      EXPECT_EQ(randomSeed(), 0xC0FFEEu + std::uint32_t(progress));
      EXPECT_TRUE(f == effectFrame(128, s.w, s.h, progress)) << progress;
      const std::vector<bool> now = shownSquares(f, side);
      ASSERT_EQ(now.size(), before.size());
      for (std::size_t i = 0; i < now.size(); ++i)
        EXPECT_TRUE(now[i] || !before[i]) << "square " << i << " vanished at " << progress;
      before = now;
    }
  }
}

TEST(RandomSquaresEffect, DrawsOneNumberPerSquareColumnByColumn) {
  // The order comes from the picture itself: square i (counting down each
  // column, columns left to right) shows once the progress passes its draw.
  const int w = 101, h = 77, side = 2 * (77 / 50 + 1);
  const Bitmap picture = taggedBitmap(w, h, kPictureTag);
  for (int progress : {1, 20, 50, 80, 99}) {
    RandomSequence order{pictureSeed(picture.view())};
    const std::vector<bool> shown = shownSquares(effectFrame(128, w, h, progress), side);
    int count = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
      EXPECT_EQ(shown[i], order.next(100) < progress) << "square " << i << " at " << progress;
      count += shown[i] ? 1 : 0;
    }
    if (progress == 50) {
      EXPECT_GT(count, int(shown.size()) / 4);
      EXPECT_LT(count, int(shown.size()) * 3 / 4);
    }
  }
}

TEST(RandomSquaresEffect, NoSquareChosenLeavesTheFrameAlone) {
  // 2x2 is one square; at any progress up to its draw nothing shows.
  const Bitmap picture = taggedBitmap(2, 2, kPictureTag);
  const int draw = RandomSequence{pictureSeed(picture.view())}.next(100);
  ASSERT_GE(draw, 1) << "pick another size: this one shows from the start";
  EXPECT_TRUE(effectFrame(128, 2, 2, draw) == taggedBitmap(2, 2, kOutgoingTag));
  if (draw < 99) {
    EXPECT_TRUE(effectFrame(128, 2, 2, draw + 1) == picture);
  }
}

}  // namespace
}  // namespace reelcraft
