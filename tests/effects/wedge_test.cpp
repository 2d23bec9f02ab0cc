#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "effect_fixture.h"
#include "effects/draw.h"
#include "effects/picture_seed.h"
#include "reveal_model.h"

namespace reelcraft {
namespace {

using namespace testing;

// Every vertex of these shapes is a whole number, so only a pixel centre
// lying exactly on an edge is left undecided.
constexpr double kOnEdge = 1e-6;

// ---- Polygon reveals --------------------------------------------------------

// The frame's numbers as the shapes use them.
struct Frame {
  double w, h, x, y, cx, cy;
  int progress;
};
using Model = std::function<Inside(const Frame&, Vec)>;

Inside inPolygon(std::initializer_list<Vec> v, Vec p) {
  return insidePolygon(std::span<const Vec>(v.begin(), v.size()), p, kOnEdge);
}
Inside inFrame(const Frame& f, Vec p) {
  return p.x < f.w && p.y < f.h;
}

// The triangles standing on the edge middles, half base b and depth d.
Inside left(const Frame& f, double b, double d, Vec p) {
  return inPolygon({{0, f.cy - b}, {d, f.cy}, {0, f.cy + b}}, p);
}
Inside right(const Frame& f, double b, double d, Vec p) {
  return inPolygon({{f.w, f.cy - b}, {f.w - d, f.cy}, {f.w, f.cy + b}}, p);
}
Inside top(const Frame& f, double b, double d, Vec p) {
  return inPolygon({{f.cx - b, 0}, {f.cx, d}, {f.cx + b, 0}}, p);
}
Inside bottom(const Frame& f, double b, double d, Vec p) {
  return inPolygon({{f.cx - b, f.h}, {f.cx, f.h - d}, {f.cx + b, f.h}}, p);
}

// The diamond through the middles of the sides of (l, t, r, b) about (cx, cy).
Inside diamond(double cx, double cy, double l, double t, double r, double b, Vec p) {
  return inPolygon({{l, cy}, {cx, t}, {r, cy}, {cx, b}}, p);
}

// The zigzag band along an axis: its centre line runs through (k s, c + a)
// for even k and (k s, c - a) for odd k, up to k = 11, and it is d thick on
// either side of it, measured across.
Inside zigzagBand(double along, double across, double length, double crossLength, double extent,
                  int progress) {
  const double a = std::floor(crossLength / 10), s = std::floor(length / 10);
  const double c = std::floor(crossLength / 2);
  const double d = std::round(a * progress / 100) + std::floor(extent / 2);
  if (s == 0 || along >= 11 * s) return false;
  const double k = std::floor(along / s), t = along / s - k;
  const double from = int(k) % 2 == 0 ? c + a : c - a, to = int(k) % 2 == 0 ? c - a : c + a;
  const double middle = from + (to - from) * t;
  const double off = std::abs(across - middle);
  if (std::abs(off - d) < kOnEdge) return std::nullopt;
  return off < d;
}

struct PolygonCase {
  int number;
  Model model;
};

TEST(PolygonReveals, MatchTheirShapes) {
  const PolygonCase cases[] = {
      {154, [](const Frame& f, Vec p) { return left(f, f.y, 2 * f.x, p); }},
      {155, [](const Frame& f, Vec p) { return right(f, f.y, 2 * f.x, p); }},
      {156, [](const Frame& f, Vec p) { return top(f, f.x, 2 * f.y, p); }},
      {157, [](const Frame& f, Vec p) { return bottom(f, f.x, 2 * f.y, p); }},
      {158,
       [](const Frame& f, Vec p) {
         return unionOf({left(f, f.y, f.x, p), right(f, f.y, f.x, p)});
       }},
      {159,
       [](const Frame& f, Vec p) {
         return unionOf({top(f, f.x, 2 * f.y, p), bottom(f, f.x, 2 * f.y, p)});
       }},
      {160,
       [](const Frame& f, Vec p) {
         const double hx = std::floor(f.x / 2), hy = std::floor(f.y / 2);
         return unionOf(
             {left(f, hy, hx, p), right(f, hy, hx, p), top(f, hx, hy, p), bottom(f, hx, hy, p)});
       }},
      {161,
       [](const Frame& f, Vec p) {
         const double kx = std::floor((f.w - f.x) / 2), ky = std::floor((f.h - f.y) / 2);
         Inside in = inFrame(f, p);
         for (const Inside cut :
              {left(f, ky, kx, p), right(f, ky, kx, p), top(f, kx, ky, p), bottom(f, kx, ky, p)})
           in = xorOf(in, cut);
         return in;
       }},
      {162, [](const Frame& f, Vec p) { return zigzagBand(p.x, p.y, f.w, f.h, f.y, f.progress); }},
      {163, [](const Frame& f, Vec p) { return zigzagBand(p.y, p.x, f.h, f.w, f.x, f.progress); }},
      {165,
       [](const Frame& f, Vec p) {
         return diamond(f.cx, f.cy, f.cx - f.x, f.cy - f.y, f.cx + f.x, f.cy + f.y, p);
       }},
      {166,
       [](const Frame& f, Vec p) {
         return xorOf(inFrame(f, p), diamond(f.cx, f.cy, f.x - f.cx, f.y - f.cy, 3 * f.cx - f.x,
                                             3 * f.cy - f.y, p));
       }},
      {167,
       [](const Frame& f, Vec p) {
         const double hx = std::floor(f.x / 2), hy = std::floor(f.y / 2);
         return xorOf(diamond(f.cx, f.cy, -hx, -hy, 2 * f.cx + hx, 2 * f.cy + hy, p),
                      diamond(f.cx, f.cy, hx, hy, 2 * f.cx - hx, 2 * f.cy - hy, p));
       }},
  };
  const std::pair<int, int> sizes[] = {{320, 240}, {241, 319}, {17, 9}};
  for (const PolygonCase& c : cases)
    for (auto [w, h] : sizes)
      for (int progress : {1, 13, 50, 77, 99}) {
        const Extent e = frameExtent(w, h, progress);
        const Frame f{double(w),     double(h),     double(e.x), double(e.y),
                      double(w / 2), double(h / 2), progress};
        const std::string what = "effect " + std::to_string(c.number) + " on " + std::to_string(w) +
                                 "x" + std::to_string(h) + " at " + std::to_string(progress);
        expectReveals(
            effectFrame(c.number, w, h, progress), [&](Vec p) { return c.model(f, p); },
            what.c_str());
      }
}

TEST(PolygonReveals, ReachWhereTheyShould) {
  struct Probe {
    int number, w, h, progress, x, y;
    bool picture;
    const char* why;
  };
  const Probe probes[] = {
      {154, 640, 480, 50, 630, 239, true, "the wedge's tip is at the middle of the right edge"},
      {154, 640, 480, 99, 639, 0, false, "the far corners stay uncovered"},
      {154, 640, 480, 99, 639, 479, false, "the far corners stay uncovered"},
      {158, 640, 480, 50, 316, 239, true, "the left tip reaches the centre"},
      {158, 640, 480, 50, 323, 239, true, "the right tip reaches the centre"},
      {158, 640, 480, 50, 320, 200, false, "beside the tips"},
      {159, 640, 480, 50, 319, 470, true, "the top tip reaches the bottom edge"},
      {159, 640, 480, 50, 319, 9, true, "the bottom tip reaches the top edge"},
      {161, 640, 480, 1, 160, 120, true, "a thin line along the diagonal"},
      {161, 640, 480, 1, 320, 100, false, "the rest is cut away"},
      {166, 640, 480, 1, 0, 0, true, "the corners"},
      {166, 640, 480, 1, 639, 479, true, "the corners"},
      {166, 640, 480, 1, 320, 2, false, "nothing but the corners"},
  };
  for (const Probe& p : probes) {
    const Bitmap frame = effectFrame(p.number, p.w, p.h, p.progress);
    EXPECT_EQ(frame.at(p.x, p.y) == tagged(kPictureTag, p.x, p.y), p.picture)
        << "effect " << p.number << " at " << p.progress << ": " << p.why;
  }
  // At 1 both cuts leave almost nothing of the picture.
  EXPECT_LT(picturePixels(effectFrame(161, 640, 480, 1)), 640 * 480 / 25);
  EXPECT_LT(picturePixels(effectFrame(166, 640, 480, 1)), 640 * 480 / 100);
}

TEST(Zigzags, NeverReachTheFarStripOfANineteenPixelFrame) {
  // The step is 1, so the band's last points lie at 11.
  for (int progress = 1; progress <= 99; ++progress) {
    const Bitmap across = effectFrame(162, 19, 15, progress);
    const Bitmap down = effectFrame(163, 15, 19, progress);
    for (int t = 11; t < 19; ++t)
      for (int u = 0; u < 15; ++u) {
        EXPECT_TRUE(outgoingAt(across, t, u)) << "162 at " << progress << ": " << t << "," << u;
        EXPECT_TRUE(outgoingAt(down, u, t)) << "163 at " << progress << ": " << u << "," << t;
      }
    if (progress == 99) {
      EXPECT_GT(picturePixels(across), 0);
      EXPECT_GT(picturePixels(down), 0);
    }
  }
}

TEST(DiamondShred, GrowsDiamondsInEveryCell) {
  const int w = 320, h = 240, c = 25;  // cells of pitch 50
  for (int progress : {1, 30, 50, 99}) {
    const double b = std::round(double(c) * progress / 50);
    const auto model = [&](Vec p) -> Inside {
      bool unsure = false;
      for (int cx = c; cx - c < w; cx += 2 * c)
        for (int cy = c; cy - c < h; cy += 2 * c) {
          const double d = std::abs(p.x - cx) + std::abs(p.y - cy) - b;
          if (d < -kOnEdge) return true;
          unsure = unsure || d < kOnEdge;
        }
      if (unsure) return std::nullopt;
      return false;
    };
    const std::string what = "diamonds at " + std::to_string(progress);
    expectReveals(effectFrame(164, w, h, progress), model, what.c_str());
  }
}

// ---- Pixelate ---------------------------------------------------------------

// d + floor((s - d) * a / 256) on blue, green and red; the fourth byte stays.
Pixel blended(Pixel d, Pixel s, int a) {
  Pixel out = d & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const int dv = int((d >> shift) & 0xFF), sv = int((s >> shift) & 0xFF);
    out |= Pixel(dv + int(std::floor((sv - dv) * a / 256.0))) << shift;
  }
  return out;
}

TEST(Pixelate, ZoomsIntoTheOutgoingImageThenOutOfThePicture) {
  // 640x480: at 40 and at 60 the margins are (292, 219), so the source is
  // the 56 by 42 pixels there, magnified to reach 584 and 438 pixels past the
  // edges: 32.3 times. Of it the frame shows the source columns whose blocks
  // reach into [584, 1224) of the 1808 magnified columns, 310 to 329, and the
  // rows reaching into [438, 918) of 1356, 232 to 247.
  const int w = 640, h = 480;
  const Bitmap outgoing = taggedBitmap(w, h, kOutgoingTag);
  const Bitmap picture = taggedBitmap(w, h, kPictureTag);
  for (int progress : {40, 60}) {
    const Bitmap frame = effectFrame(168, w, h, progress);
    const Bitmap& source = progress == 40 ? outgoing : picture;
    std::set<int> columns, rows;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const Source s = sourceOf(frame.at(x, y));
        ASSERT_EQ(s.tag, source.at(0, 0) & 0xFF000000u) << progress << ": " << x << "," << y;
        columns.insert(s.x);
        rows.insert(s.y);
      }
    EXPECT_EQ(columns.size(), 20u);
    EXPECT_EQ(*columns.begin(), 310);
    EXPECT_EQ(*columns.rbegin(), 329);
    EXPECT_EQ(rows.size(), 16u);
    EXPECT_EQ(*rows.begin(), 232);
    EXPECT_EQ(*rows.rbegin(), 247);
    // The centre stays in place.
    const Source centre = sourceOf(frame.at(320, 240));
    EXPECT_LE(std::abs(centre.x - 320), 1);
    EXPECT_LE(std::abs(centre.y - 240), 1);
    // The zoom into the outgoing image samples it as if it were unchanged.
    Bitmap expected = outgoing;
    stretchRect(expected.view(), source.view(), Rect::xywh(292, 219, 56, 42), -584, -438, 1808,
                1356);
    EXPECT_TRUE(frame == expected) << progress;
  }
}

TEST(Pixelate, CrossFadesFrom41To59) {
  const int w = 200, h = 120;
  struct Case {
    int progress;
    Pixel outgoing, picture, expected;
  };
  const Case cases[] = {
      {41, 0x11000000u, 0x22FFFFFFu, 0x110C0C0Cu},  // a = 13: 0 + floor(12.95)
      {41, 0x11FFFFFFu, 0x22000000u, 0x11F2F2F2u},  // 255 + floor(-12.95)
      {59, 0x11000000u, 0x22FFFFFFu, 0x11F2F2F2u},  // a = 243: floor(242.05)
      {50, 0x11204060u, 0x22A0C0E0u, 0x116080A0u},  // a = 128
  };
  for (const Case& c : cases) {
    Bitmap screen(w, h, c.outgoing);
    const Bitmap picture(w, h, c.picture);
    drawEffect(168, screen.view(), picture.view(), c.progress);
    EXPECT_TRUE(screen == Bitmap(w, h, c.expected))
        << c.progress << ": " << std::hex << screen.at(0, 0);
  }
}

TEST(Pixelate, RaisesATinySourceToTwoPixels) {
  // 99x60 at 50: X = 50, Y = 30, margins (49, 29); W - 2 bx is 1, so the
  // source is the 2 by 2 pixels at (49, 29), blended half way and magnified.
  const int w = 99, h = 60;
  const Bitmap outgoing = taggedBitmap(w, h, kOutgoingTag);
  const Bitmap picture = taggedBitmap(w, h, kPictureTag);
  const Bitmap frame = effectFrame(168, w, h, 50);
  const auto mix = [&](int x, int y) { return blended(outgoing.at(x, y), picture.at(x, y), 128); };
  int splitX = -1, splitY = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Pixel p = frame.at(x, y);
      const int sx = p == mix(49, 29) || p == mix(49, 30) ? 49 : 50;
      const int sy = p == mix(49, 29) || p == mix(50, 29) ? 29 : 30;
      ASSERT_EQ(p, mix(sx, sy)) << x << "," << y;
      if (sx == 50 && splitX < 0) splitX = x;
      if (sy == 30 && splitY < 0) splitY = y;
    }
  // The blocks meet near the frame's centre.
  EXPECT_LE(std::abs(splitX - 50), 1);
  EXPECT_LE(std::abs(splitY - 30), 1);
}

// ---- Per-picture random patterns -------------------------------------------

// A picture of pseudo-random colours, different for every salt.
Bitmap noisePicture(int w, int h, std::uint32_t salt) {
  Bitmap b(w, h);
  std::uint32_t v = salt * 2654435761u + 12345u;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      v = v * 1664525u + 1013904223u;
      b.at(x, y) = kPictureTag | (v >> 8);
    }
  return b;
}

Bitmap frameOf(int number, const Bitmap& picture, int progress) {
  Bitmap screen = taggedBitmap(picture.width(), picture.height(), kOutgoingTag);
  drawEffect(number, screen.view(), picture.view(), progress);
  return screen;
}

// Which pixels show the picture (in place), row by row.
std::vector<bool> shown(const Bitmap& frame, const Bitmap& picture) {
  std::vector<bool> taken;
  for (int y = 0; y < frame.height(); ++y)
    for (int x = 0; x < frame.width(); ++x) {
      const bool fromPicture = frame.at(x, y) == picture.at(x, y);
      EXPECT_TRUE(fromPicture || outgoingAt(frame, x, y)) << x << "," << y;
      taken.push_back(fromPicture);
    }
  return taken;
}

TEST(RandomPatterns, GrowWithTheProgressAndStayPutForOnePicture) {
  const int w = 61, h = 47;
  const Bitmap picture = noisePicture(w, h, 1);
  for (int number : {169, 170, 171}) {
    std::vector<bool> before(std::size_t(w * h), false);
    for (int progress = 1; progress <= 99; ++progress) {
      const Bitmap frame = frameOf(number, picture, progress);
      EXPECT_TRUE(frame == frameOf(number, picture, progress)) << number << " at " << progress;
      const std::vector<bool> now = shown(frame, picture);
      for (std::size_t i = 0; i < now.size(); ++i)
        ASSERT_TRUE(!before[i] || now[i]) << number << " lost pixel " << i << " at " << progress;
      before = now;
    }
  }
}

// The draws come from a sequence seeded by the picture, one per pixel (rows
// from the bottom up, each left to right), per row (from the bottom up) or
// per column (left to right); a pixel, row or column shows the picture when
// its draw is below the progress.
TEST(RandomPatterns, DrawInTheirOrderFromThePicturesSeed) {
  const int w = 37, h = 23, progress = 45;
  const Bitmap picture = noisePicture(w, h, 2);
  const auto draws = [&](int n) {
    RandomSequence sequence{pictureSeed(picture.view())};
    std::vector<bool> below;
    for (int i = 0; i < n; ++i) below.push_back(sequence.next(100) < progress);
    return below;
  };
  const std::vector<bool> perPixel = draws(w * h), perRow = draws(h), perColumn = draws(w);
  const Bitmap dissolve = frameOf(169, picture, progress);
  const Bitmap rows = frameOf(170, picture, progress);
  const Bitmap columns = frameOf(171, picture, progress);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int fromBottom = h - 1 - y;
      EXPECT_EQ(dissolve.at(x, y) == picture.at(x, y), perPixel[std::size_t(fromBottom * w + x)]);
      EXPECT_EQ(rows.at(x, y) == picture.at(x, y), perRow[std::size_t(fromBottom)]);
      EXPECT_EQ(columns.at(x, y) == picture.at(x, y), perColumn[std::size_t(x)]);
    }
}

TEST(RandomPatterns, DifferBetweenPicturesAndCoverTheirShare) {
  const int w = 200, h = 150;
  const Bitmap a = noisePicture(w, h, 3), b = noisePicture(w, h, 4);
  for (int number : {169, 170, 171}) {
    EXPECT_NE(shown(frameOf(number, a, 50), a), shown(frameOf(number, b, 50), b)) << number;
  }
  const std::vector<bool> taken = shown(frameOf(169, a, 30), a);
  const double share = double(std::count(taken.begin(), taken.end(), true)) / (w * h);
  EXPECT_NEAR(share, 0.30, 0.02);
}

TEST(RandomPatterns, LeaveTheSharedRandomGeneratorAlone) {
  const std::uint32_t saved = randomSeed();
  setRandomSeed(123456789u);
  const Bitmap picture = noisePicture(40, 30, 5);
  for (int number = 154; number <= 172; ++number) frameOf(number, picture, 50);
  EXPECT_EQ(randomSeed(), 123456789u);
  setRandomSeed(saved);
}

// ---- Channel mix --------------------------------------------------------------

Pixel channel(Pixel p, int c) {
  return (p >> (8 * c)) & 0xFF;
}

// The channels of `frame` that equal the picture's (+1), the outgoing
// image's (0) or neither (-1) on every pixel.
std::array<int, 3> channelStates(const Bitmap& frame, const Bitmap& outgoing,
                                 const Bitmap& picture) {
  std::array<int, 3> states{};
  for (int c = 0; c < 3; ++c) {
    bool allPicture = true, allOutgoing = true;
    for (int y = 0; y < frame.height(); ++y)
      for (int x = 0; x < frame.width(); ++x) {
        allPicture = allPicture && channel(frame.at(x, y), c) == channel(picture.at(x, y), c);
        allOutgoing = allOutgoing && channel(frame.at(x, y), c) == channel(outgoing.at(x, y), c);
      }
    states[std::size_t(c)] = allPicture ? 1 : allOutgoing ? 0 : -1;
  }
  return states;
}

TEST(ChannelMix, BlendsOneChannelAfterAnotherInThePicturesOrder) {
  const int w = 64, h = 48;
  std::set<std::array<int, 3>> orders;
  for (std::uint32_t salt = 10; salt < 18; ++salt) {
    const Bitmap picture = noisePicture(w, h, salt);
    const Bitmap outgoing = noisePicture(w, h, salt + 100);
    const auto frame = [&](int progress) {
      Bitmap screen = outgoing;
      drawEffect(172, screen.view(), picture.view(), progress);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          EXPECT_EQ(screen.at(x, y) >> 24, outgoing.at(x, y) >> 24) << "the fourth byte stays";
      return screen;
    };
    // The order from the picture's sequence: the first channel, then draws
    // until one differs, then the one left.
    RandomSequence draws{pictureSeed(picture.view())};
    std::array<int, 3> order{};
    order[0] = draws.next(3);
    do order[1] = draws.next(3);
    while (order[1] == order[0]);
    order[2] = 3 - order[0] - order[1];
    orders.insert(order);

    // At the end of each third its channel equals the picture's (a = 256).
    std::array<int, 3> states = channelStates(frame(33), outgoing, picture);
    EXPECT_EQ(states[std::size_t(order[0])], 1);
    EXPECT_EQ(states[std::size_t(order[1])], 0);
    EXPECT_EQ(states[std::size_t(order[2])], 0);
    states = channelStates(frame(66), outgoing, picture);
    EXPECT_EQ(states[std::size_t(order[1])], 1);
    EXPECT_EQ(states[std::size_t(order[2])], 0);
    EXPECT_TRUE(channelStates(frame(99), outgoing, picture) == (std::array<int, 3>{1, 1, 1}));

    // At the start of each third its channel moves a = 8 / 256 of the way.
    for (const auto& [progress, stage] : {std::pair{1, 0}, std::pair{34, 1}, std::pair{67, 2}}) {
      const Bitmap f = frame(progress);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const Pixel expected = blended(outgoing.at(x, y), picture.at(x, y), 8);
          for (int i = 0; i < 3; ++i) {
            const int c = order[std::size_t(i)];
            const Pixel want = i < stage    ? channel(picture.at(x, y), c)
                               : i == stage ? channel(expected, c)
                                            : channel(outgoing.at(x, y), c);
            ASSERT_EQ(channel(f.at(x, y), c), want) << "at " << progress << ", channel " << c;
          }
        }
    }
  }
  EXPECT_GT(orders.size(), 1u) << "pictures choose their own order";
}

}  // namespace
}  // namespace reelcraft
