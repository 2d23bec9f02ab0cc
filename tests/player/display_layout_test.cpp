/*
 * Checks how a frame is placed in the client area and how the background is painted around it.
 * displayRectFor is tested as a pure function from client size, frame size and options to a
 * rectangle. drawBackground is rendered into loose bitmaps and compared pixel by pixel.
 * TransitionPlayer is then driven through a FakeHost, whose resize and invalidate requests it
 * records.
 */
#include "player/display_layout.h"

#include <gtest/gtest.h>

#include "player/transition_player.h"
#include "player_fixture.h"

namespace reelcraft {
namespace {

using testing::FakeHost;

struct LayoutCase {
  const char* name;
  int clientW, clientH, w, h;
  DisplayOptions options;
  Rect expected;
};

class DisplayRectCases : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(DisplayRectCases, PlacesTheFrame) {
  const LayoutCase& c = GetParam();
  EXPECT_EQ(displayRectFor(c.clientW, c.clientH, c.w, c.h, c.options), c.expected) << c.name;
}

// Worked numbers: 100 by 50 centred in 200 by 200 starts at (200-100)/2 = 50 and (200-50)/2 = 75.
// A border of 5 trims 200 by 100 to 5..195 by 5..95. A 151-wide frame overhangs 100 by 51, so its
// left is -25 and its right -25 + 151 = 126.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayRectCases,
    ::testing::Values(
        LayoutCase{"centred", 200, 200, 100, 50, {.center = true}, {50, 75, 150, 125}},
        LayoutCase{"proportional stretch enlarges",
                   200,
                   200,
                   100,
                   50,
                   {.center = true, .stretch = true, .proportional = true},
                   {0, 50, 200, 150}},
        LayoutCase{"proportional shrinks what does not fit",
                   200,
                   200,
                   400,
                   200,
                   {.proportional = true},
                   {0, 0, 200, 100}},
        LayoutCase{"proportional keeps what fits",
                   200,
                   200,
                   100,
                   100,
                   {.proportional = true},
                   {0, 0, 100, 100}},
        LayoutCase{"stretch inside a border",
                   200,
                   100,
                   30,
                   30,
                   {.stretch = true, .frameWidth = 5},
                   {5, 5, 195, 95}},
        LayoutCase{"centred overhang", 100, 100, 151, 40, {.center = true}, {-25, 30, 126, 70}}));

// A background picture whose every pixel tells where in it it lies.
Bitmap numbered(int w, int h) {
  // Each pixel holds y * 1000 + x, distinct while widths stay under 1000, so a wrong source offset
  // shows as a different value.
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.at(x, y) = Pixel(y * 1000 + x);
  return b;
}

Bitmap rendered(const Background& bg, const Rect& client, const Rect& area) {
  // Pixels that drawBackground leaves unpainted stay 0xDEAD; the area's top-left says which client
  // position the target's first pixel covers.
  Bitmap target(area.width(), area.height(), 0xDEAD);
  drawBackground(target.view(), {area.left, area.top}, bg, client);
  return target;
}

constexpr Pixel kColor = 0xC0C0C0;

TEST(Background, TilesFromTheClientsCorner) {
  const Bitmap tile = numbered(30, 30);
  const Background bg{&tile, BackgroundMode::Tiled, kColor};
  const Bitmap all = rendered(bg, {0, 0, 100, 100}, {0, 0, 100, 100});
  // The 30-pixel tile restarts at 0, 30, 60 and 90; 99 is 90 + 9, so the corner shows tile pixel
  // (9, 9).
  for (int at : {0, 30, 60, 90}) {
    EXPECT_EQ(all.at(at, 0), tile.at(0, 0));
    EXPECT_EQ(all.at(0, at), tile.at(0, 0));
  }
  EXPECT_EQ(all.at(99, 99), tile.at(9, 9));  // the last row and column are clipped
  // A part of the client gets the same pixels as the whole.
  const Bitmap part = rendered(bg, {0, 0, 100, 100}, {45, 52, 80, 100});
  // The 35 by 48 part must match the whole offset by (45, 52), so tiling is anchored to the client
  // rather than to the target.
  for (int y = 0; y < part.height(); ++y)
    for (int x = 0; x < part.width(); ++x) ASSERT_EQ(part.at(x, y), all.at(45 + x, 52 + y));
}

TEST(Background, CentresAndFillsTheRest) {
  const Bitmap picture = numbered(50, 40);
  const Bitmap all =
      rendered({&picture, BackgroundMode::Centered, kColor}, {0, 0, 200, 100}, {0, 0, 200, 100});
  // 50 by 40 centred in 200 by 100 spans 75..124 and 30..69; each pixel one step outside, and both
  // client corners, get the colour.
  EXPECT_EQ(all.at(75, 30), picture.at(0, 0));
  EXPECT_EQ(all.at(124, 69), picture.at(49, 39));
  for (const auto& [x, y] : {std::pair{74, 30}, {125, 69}, {75, 29}, {124, 70}, {0, 0}, {199, 99}})
    EXPECT_EQ(all.at(x, y), kColor) << x << "," << y;

  // Larger than the client: cropped equally on both sides, nothing filled.
  const Bitmap wide = numbered(300, 140);
  const Bitmap cropped =
      rendered({&wide, BackgroundMode::Centered, kColor}, {0, 0, 200, 100}, {0, 0, 200, 100});
  // (300-200)/2 = 50 columns and (140-100)/2 = 20 rows are cut from each side, so the last client
  // pixel is (249, 119).
  EXPECT_EQ(cropped.at(0, 0), wide.at(50, 20));
  EXPECT_EQ(cropped.at(199, 99), wide.at(249, 119));
}

TEST(Background, StretchesOverTheClient) {
  const Bitmap picture = numbered(10, 10);
  const Bitmap all =
      rendered({&picture, BackgroundMode::Stretched, kColor}, {0, 0, 100, 50}, {0, 0, 100, 50});
  EXPECT_EQ(all.at(0, 0), picture.at(0, 0));
  EXPECT_EQ(all.at(99, 49), picture.at(9, 9));
  // Each picture pixel covers 10 by 5 client pixels, so (55, 25) maps to (5, 5).
  EXPECT_EQ(all.at(55, 25), picture.at(5, 5));
}

TEST(Background, ColourWithoutAPictureAndOutsideTheClient) {
  const Bitmap none;
  EXPECT_EQ(rendered({&none, BackgroundMode::Tiled, kColor}, {0, 0, 20, 20}, {0, 0, 20, 20}),
            Bitmap(20, 20, kColor));
  const Bitmap tile(5, 5, 0x111111);
  const Bitmap overhang =
      rendered({&tile, BackgroundMode::Tiled, kColor}, {0, 0, 20, 20}, {-5, 10, 5, 30});
  // The target is 10 by 20; its x 4 is client x -1 and its y 19 is client y 29, both outside the
  // 20 by 20 client.
  EXPECT_EQ(overhang.at(4, 0), kColor);
  EXPECT_EQ(overhang.at(5, 0), 0x111111u);
  EXPECT_EQ(overhang.at(5, 19), kColor);
}

TEST(PlayerDisplay, OutgoingPictureIsTheBackgroundUnderTheFrame) {
  FakeHost host;  // a 200 x 200 client
  TransitionPlayer player(&host);
  player.setManual(true);
  player.setStyle(0);  // frames show the outgoing picture until the end
  player.setCenter(true);
  player.setBgMode(BackgroundMode::Centered);
  const Bitmap bg = numbered(200, 200);
  player.setBgPicture(bg);
  player.setPicture(Bitmap(100, 50, kColor));
  player.execute();
  EXPECT_EQ(player.displayRect(), (Rect{50, 75, 150, 125}));
  const Bitmap shown = player.shownFrame();
  EXPECT_EQ(shown.at(0, 0), bg.at(50, 75));
  EXPECT_EQ(shown.at(99, 49), bg.at(149, 124));

  // A new background during a manual transition recomposes the frame from it.
  int frames = 0;
  player.events.onAfterNewFrame = [&](TransitionPlayer&, const ConstBitmapView&,
                                      const BitmapView&) { ++frames; };
  // setProgress composes one frame and the new background a second; style 0 still shows the
  // outgoing picture at 30.
  player.setProgress(30);
  player.setBgPicture(Bitmap(200, 200, 0x123456));
  EXPECT_EQ(frames, 2);
  EXPECT_EQ(player.shownFrame().at(99, 49), 0x123456u);
}

TEST(PlayerDisplay, AutoSizeFitsThePictureAndTheBorder) {
  FakeHost host;
  TransitionPlayer player(&host);
  player.setAutoSize(true);
  player.setFrameWidth(3);
  player.setPicture(Bitmap(320, 240));
  // Picture plus border on each side: 320 + 2*3 = 326 by 246; a new border width resizes again.
  EXPECT_EQ(host.resizedTo, (std::pair{326, 246}));
  player.setFrameWidth(5);
  EXPECT_EQ(host.resizedTo, (std::pair{330, 250}));
}

TEST(PlayerDisplay, ClearForgetsTheShownFrame) {
  FakeHost host;
  TransitionPlayer player(&host);
  player.setManual(true);
  player.setPicture(Bitmap(10, 10));
  player.execute();
  player.clear();  // ignored while busy
  EXPECT_FALSE(player.shownFrame().empty());
  player.stop();
  // Emptying the list first leaves only what clear invalidates: the whole client, once.
  host.invalidated.clear();
  player.clear();
  EXPECT_TRUE(player.shownFrame().empty());
  EXPECT_EQ(player.displayRect(), Rect{});
  EXPECT_EQ(host.invalidated, (std::vector<Rect>{host.client}));
}

}  // namespace
}  // namespace reelcraft
