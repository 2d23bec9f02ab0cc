#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <numbers>

#include "effect_fixture.h"
#include "effects/draw.h"
#include "effects/move_within.h"
#include "effects/picture_seed.h"
#include "reveal_model.h"

namespace reelcraft {
namespace {

using namespace testing;

constexpr double kPi = std::numbers::pi;

// ---- Moves within one bitmap ----------------------------------------------

TEST(CopyWithin, EqualsACopyFromTheUnchangedBitmap) {
  const int w = 23, h = 17;
  const Bitmap original = taggedBitmap(w, h, kPictureTag);
  const Rect sources[] = {{0, 0, w, h}, {3, 2, 19, 14}, {-4, -3, 10, 30}};
  for (const Rect& from : sources)
    for (int dx : {-7, -1, 0, 1, 7})
      for (int dy : {-5, -1, 0, 1, 5}) {
        Bitmap moved = original;
        copyWithin(moved.view(), from, {from.left + dx, from.top + dy});
        Bitmap expected = original;
        copyRect(expected.view(), original.view(), from, {from.left + dx, from.top + dy});
        EXPECT_TRUE(moved == expected)
            << "shift " << dx << "," << dy << " of (" << from.left << "," << from.top << ","
            << from.right << "," << from.bottom << ")";
      }
}

TEST(StretchWithin, EqualsAStretchFromTheUnchangedBitmap) {
  const int w = 31, h = 19;
  const Bitmap original = taggedBitmap(w, h, kPictureTag);
  struct Case {
    Rect from, to;
  };
  const Case cases[] = {
      {{0, 0, w, h}, {9, 0, w, h}},           // squeezed towards the right
      {{0, 0, w, h}, {0, 0, 20, h}},          // towards the left
      {{0, 0, w, h}, {0, 6, w, h}},           // down
      {{0, 0, w, h}, {0, 0, w, 4}},           // up
      {{12, 7, 17, 11}, {-24, -14, 55, 33}},  // magnified about the centre
      {{14, 8, 16, 10}, {-28, -16, 59, 35}},  // the smallest source
      {{-3, 5, 4, 30}, {0, 0, w, h}},         // a source reaching past the edges
  };
  for (const Case& c : cases) {
    Bitmap stretched = original;
    stretchWithin(stretched.view(), c.from, c.to);
    Bitmap expected = original;
    stretchRect(expected.view(), original.view(), c.from, c.to.left, c.to.top, c.to.width(),
                c.to.height());
    EXPECT_TRUE(stretched == expected)
        << "to (" << c.to.left << "," << c.to.top << "," << c.to.right << "," << c.to.bottom << ")";
  }
}

// ---- Pushes ---------------------------------------------------------------

struct Push {
  int number;
  bool vertical;
  bool enterAtStart;  // the picture comes in at the left (top) edge
  bool squeezed;
};
constexpr Push kPushes[] = {
    {129, false, true, false}, {130, false, false, false}, {131, false, true, true},
    {132, false, false, true}, {133, true, true, false},   {134, true, false, false},
    {135, true, true, true},   {136, true, false, true},
};

// Pixel by pixel: the picture's far part in the entry strip, and beside it
// the outgoing image moved along by the extent, or all of it squeezed, each
// destination line taking a source line under its footprint.
TEST(Pushes, BringThePictureInAndMoveOrSqueezeTheOutgoingImage) {
  const std::pair<int, int> sizes[] = {{640, 480}, {17, 9}, {9, 17}, {5, 3}};
  for (const Push& push : kPushes)
    for (auto [w, h] : sizes)
      for (int progress : {1, 17, 50, 83, 99}) {
        const Extent ext = frameExtent(w, h, progress);
        const int n = push.vertical ? h : w, e = push.vertical ? ext.y : ext.x;
        const Bitmap frame = effectFrame(push.number, w, h, progress);
        int wrong = 0;
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            const int t = push.vertical ? y : x;  // along the push
            const Source got = sourceOf(frame.at(x, y));
            const int gotT = push.vertical ? got.y : got.x;
            const int gotAcross = push.vertical ? got.x : got.y;
            const bool entering = push.enterAtStart ? t < e : t >= n - e;
            bool ok = gotAcross == (push.vertical ? x : y);
            if (entering) {
              ok = ok && got.tag == kPictureTag &&
                   gotT == (push.enterAtStart ? t + n - e : t - (n - e));
            } else if (!push.squeezed) {
              ok = ok && got.tag == kOutgoingTag && gotT == (push.enterAtStart ? t - e : t + e);
            } else {
              // Outgoing line u spans [u, u + 1) * (n - e) / n of the rest,
              // which must overlap the destination line r.
              const long r = push.enterAtStart ? t - e : t, u = gotT, rest = n - e;
              ok =
                  ok && got.tag == kOutgoingTag && u * rest < (r + 1) * n && (u + 1) * rest > r * n;
            }
            if (!ok && ++wrong <= 3)
              ADD_FAILURE() << "effect " << push.number << " on " << w << "x" << h << " at "
                            << progress << ": pixel (" << x << ", " << y << ")";
          }
      }
}

// The squeeze samples exactly like the drawing term's stretch of the
// outgoing image, which the push must not disturb while it moves it.
TEST(Pushes, SqueezeLikeAStretchOfTheUnchangedOutgoingImage) {
  const int w = 641, h = 479;
  const Bitmap outgoing = taggedBitmap(w, h, kOutgoingTag);
  for (const Push& push : kPushes) {
    if (!push.squeezed) continue;
    for (int progress : {3, 50, 97}) {
      const Extent e = frameExtent(w, h, progress);
      const Rect rest = push.vertical
                            ? (push.enterAtStart ? Rect{0, e.y, w, h} : Rect{0, 0, w, h - e.y})
                            : (push.enterAtStart ? Rect{e.x, 0, w, h} : Rect{0, 0, w - e.x, h});
      Bitmap expected = outgoing;
      stretchRect(expected.view(), outgoing.view(), {0, 0, w, h}, rest.left, rest.top, rest.width(),
                  rest.height());
      const Bitmap frame = effectFrame(push.number, w, h, progress);
      bool same = true;
      for (int y = rest.top; y < rest.bottom && same; ++y)
        for (int x = rest.left; x < rest.right && same; ++x)
          same = frame.at(x, y) == expected.at(x, y);
      EXPECT_TRUE(same) << "effect " << push.number << " at " << progress;
    }
  }
}

// ---- Blinds, slats, bands and squares -------------------------------------

struct RectReveal {
  int number;
  int w, h, progress;
  std::function<bool(int x, int y)> shows;  // the pixels that show the picture
};

// Whether t lies within `half` of one of the centres first, first + pitch, ...
// below `end`: [centre - half, centre + half).
bool nearCentre(int t, int first, int pitch, int end, int half) {
  for (int c = first; c < end; c += pitch)
    if (t >= c - half && t < c + half) return true;
  return false;
}

TEST(RectangleReveals, ShowThePictureInTheirSlatsBandsAndSquares) {
  const auto none = [](int, int) { return false; };
  const auto all = [](int, int) { return true; };
  const RectReveal cases[] = {
      // Blinds: pitch 2s, s = 17 across 640 and 13 down 480; slats 2a wide.
      {137, 640, 480, 1, none},  // a = 0
      {137, 640, 480, 50, [](int x, int) { return x % 34 >= 8 && x % 34 < 26; }},
      {137, 640, 480, 99, all},
      {138, 640, 480, 1, none},
      {138, 640, 480, 50, [](int, int y) { return y % 26 >= 6 && y % 26 < 20; }},
      {138, 640, 480, 99, all},
      // Uneven blinds: the pitch is the extent; at 1 the slats have no width,
      // at 50 there are two slats a quarter of the frame wide.
      {139, 640, 480, 1, none},
      {139, 640, 480, 50, [](int x, int) { return x < 160 || (x >= 320 && x < 480); }},
      {140, 640, 480, 1, none},
      {140, 640, 480, 50, [](int x, int) { return (x >= 160 && x < 320) || x >= 480; }},
      {141, 640, 480, 1, none},
      {141, 640, 480, 50, [](int, int y) { return y < 120 || (y >= 240 && y < 360); }},
      {142, 640, 480, 1, none},
      {142, 640, 480, 50, [](int, int y) { return (y >= 120 && y < 240) || y >= 360; }},
      {139, 60, 30, 80, [](int x, int) { return x % 48 < 38; }},  // X = 48, c = 38
      {139, 10, 5, 1, none},                                      // X = 0
      {142, 30, 60, 1, none},                                     // Y = 0
      // Squares of pitch 98 (s = 49), 2a = 50 wide.
      {143, 640, 480, 50,
       [](int x, int y) { return x % 98 >= 24 && x % 98 < 74 && y % 98 >= 24 && y % 98 < 74; }},
      {143, 640, 480, 1, none},
      // Bands of pitch 3n starting at -n, 2a wide, with the uneven slats.
      {146, 640, 480, 50,
       [](int x, int y) {
         return nearCentre(y, -24, 72, 480, 12) || x < 160 || (x >= 320 && x < 480);
       }},
      {147, 640, 480, 50,
       [](int x, int y) {
         return nearCentre(y, -24, 72, 480, 12) || (x >= 160 && x < 320) || x >= 480;
       }},
      {148, 640, 480, 50,
       [](int x, int y) {
         return nearCentre(x, -32, 96, 640, 16) || y < 120 || (y >= 240 && y < 360);
       }},
      {149, 640, 480, 20,  // Y = 96, c = 19; n = 32, a = 6
       [](int x, int y) {
         return nearCentre(x, -32, 96, 640, 6) || ((480 - y) % 96 >= 1 && (480 - y) % 96 <= 19);
       }},
      // No bands on a frame under 20 pixels high (wide): nothing at all.
      {146, 640, 19, 50, none},
      {147, 640, 19, 99, none},
      {148, 19, 640, 50, none},
      {149, 19, 640, 99, none},
  };
  for (const RectReveal& c : cases) {
    const Bitmap frame = effectFrame(c.number, c.w, c.h, c.progress);
    const std::string what = "effect " + std::to_string(c.number) + " on " + std::to_string(c.w) +
                             "x" + std::to_string(c.h) + " at " + std::to_string(c.progress);
    expectReveals(
        frame, [&](Vec p) -> Inside { return c.shows(int(p.x), int(p.y)); }, what.c_str());
  }
}

// ---- Sweeps, turning shapes and circles -----------------------------------

// The fan: the centre and the arc points from straight up on, 3.6 degrees
// apart, one per percent.
std::vector<Vec> fan(int w, int h, int progress, int turn) {
  const Vec c{double(w / 2), double(h / 2)};
  const double radius = std::ceil(std::hypot(w / 2, h / 2));
  std::vector<Vec> v{c};
  for (int i = 0; i < progress; ++i) {
    const double a = -kPi / 2 + turn * i * kPi / 50;
    v.push_back({c.x + radius * std::cos(a), c.y + radius * std::sin(a)});
  }
  return v;
}

TEST(Sweeps, OpenAFanFromStraightUp) {
  const int w = 320, h = 240;
  for (const auto& [number, turn] : {std::pair{144, +1}, std::pair{145, -1}}) {
    EXPECT_EQ(picturePixels(effectFrame(number, w, h, 1)), 0) << number;  // a single arc point
    for (int progress : {2, 25, 77, 99}) {
      const std::vector<Vec> poly = fan(w, h, progress, turn);
      const std::string what =
          "effect " + std::to_string(number) + " at " + std::to_string(progress);
      expectReveals(
          effectFrame(number, w, h, progress), [&](Vec p) { return insidePolygon(poly, p, 1.5); },
          what.c_str());
    }
    // At 25 about a quarter turn: the quarter beside the top, clockwise for 144.
    const Bitmap quarter = effectFrame(number, w, h, 25);
    const int right = turn > 0 ? 1 : 0;
    EXPECT_TRUE(pictureAt(quarter, 160 + (right ? 100 : -100), 50)) << number;
    EXPECT_FALSE(pictureAt(quarter, 160 - (right ? 100 : -100), 50)) << number;
    EXPECT_FALSE(pictureAt(quarter, 160 + (right ? 100 : -100), 190)) << number;
  }
}

// A picture whose seed has the given parity: a plain pattern, shifted until
// the parity fits.
Bitmap pictureWithParity(int w, int h, std::uint32_t parity) {
  for (Pixel salt = 0;; ++salt) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        b.at(x, y) = kPictureTag | ((Pixel(x * 7 + y * 13) + salt) & 0xFFFFFFu);
    if (pictureSeed(b.view()) % 2 == parity) return b;
  }
}

struct Turning {
  int number;
  std::function<std::vector<Vec>(double cx, double cy, double hx, double hy, int x, int y)> outline;
  bool aboutExtents;  // turns about (X, Y) rather than the centre
};

TEST(TurningShapes, TurnOnceEachWayThePictureChooses) {
  const auto rectangle = [](double cx, double cy, double hx, double hy, int, int) {
    return std::vector<Vec>{
        {cx - hx, cy - hy}, {cx + hx, cy - hy}, {cx + hx, cy + hy}, {cx - hx, cy + hy}};
  };
  const auto star = [](double cx, double cy, double hx, double hy, int x, int y) {
    return std::vector<Vec>{{cx - 2 * x, cy},   {cx - hx, cy - hy}, {cx, cy - 2 * y},
                            {cx + hx, cy - hy}, {cx + 2 * x, cy},   {cx + hx, cy + hy},
                            {cx, cy + 2 * y},   {cx - hx, cy + hy}};
  };
  const Turning shapes[] = {{150, rectangle, false}, {151, star, false}, {152, rectangle, true}};
  const int w = 320, h = 240;
  const Bitmap outgoing = taggedBitmap(w, h, kOutgoingTag);
  for (std::uint32_t parity : {0u, 1u}) {
    const Bitmap picture = pictureWithParity(w, h, parity);
    for (const Turning& shape : shapes)
      for (int progress : {7, 12, 33, 50, 71, 90}) {
        const Extent e = frameExtent(w, h, progress);
        const double cx = w / 2, cy = h / 2;
        // An even seed turns clockwise, an odd one anticlockwise.
        const double angle = (parity ? -1 : 1) * progress * kPi / 50;
        const Vec pivot = shape.aboutExtents ? Vec{double(e.x), double(e.y)} : Vec{cx, cy};
        std::vector<Vec> poly = shape.outline(cx, cy, e.x / 2, e.y / 2, e.x, e.y);
        for (Vec& v : poly) v = turned(v, pivot, angle);

        Bitmap frame = outgoing;
        drawEffect(shape.number, frame.view(), picture.view(), progress);
        // Mark where the picture shows in place.
        Bitmap shown(w, h);
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x)
            shown.at(x, y) =
                frame.at(x, y) == picture.at(x, y) ? tagged(kPictureTag, x, y) : frame.at(x, y);
        const std::string what = "effect " + std::to_string(shape.number) + " parity " +
                                 std::to_string(parity) + " at " + std::to_string(progress);
        const RevealCount count = expectReveals(
            shown, [&](Vec p) { return insidePolygon(poly, p, 1.5); }, what.c_str());
        EXPECT_GT(count.in, 0) << what;
      }
  }
}

TEST(TurningShapes, SpiralAtHalfwayEqualsTheCentredRectangle) {
  // On an even landscape frame (X, Y) is the centre at 50.
  EXPECT_TRUE(effectFrame(152, 640, 480, 50) == effectFrame(150, 640, 480, 50));
  EXPECT_FALSE(effectFrame(152, 640, 480, 30) == effectFrame(150, 640, 480, 30));
}

TEST(TurningShapes, LeaveTheSharedRandomGeneratorAlone) {
  const std::uint32_t saved = randomSeed();
  setRandomSeed(987654321u);
  for (int number = 129; number <= 153; ++number) effectFrame(number, 64, 48, 40);
  EXPECT_EQ(randomSeed(), 987654321u);
  setRandomSeed(saved);
}

TEST(CircularShred, GrowsCirclesInEveryCell) {
  const int w = 640, h = 480, s = 49;  // cells of pitch 98
  for (int progress : {1, 30, 50, 99}) {
    const double r = std::round(3.0 * s * progress / 200);
    const auto model = [&](Vec p) -> Inside {
      bool unsure = false;
      for (int cx = s; cx - s < w; cx += 2 * s)
        for (int cy = s; cy - s < h; cy += 2 * s) {
          const double d = std::hypot(p.x - cx, p.y - cy) - r;
          if (d < -1) return true;
          unsure = unsure || d < 1;
        }
      if (unsure) return std::nullopt;
      return false;
    };
    const std::string what = "circles at " + std::to_string(progress);
    const RevealCount count = expectReveals(effectFrame(153, w, h, progress), model, what.c_str());
    if (progress == 99) {
      EXPECT_EQ(count.out, 0) << "the circles cover their cells";
    }
  }
}

}  // namespace
}  // namespace reelcraft
