/*
 * Covers TransitionPlayer's property defaults and clamping, its style lookup by number and by
 * name, and manual mode. In manual mode execute only prepares, each setProgress composes one frame
 * and stop ends the run. EventLog records the names of the events the player raises, in order, so
 * tests compare whole sequences. The ManualPlayer fixture makes every player manual before each
 * test. Its start gives the player the outgoing colour as background and the incoming colour as
 * picture, then executes.
 */
#include <gtest/gtest.h>

#include "effects/effects.h"
#include "player/transition_player.h"
#include "player_fixture.h"

namespace reelcraft {
namespace {

using testing::EventLog;
using Names = std::vector<std::string>;

constexpr Pixel kOutgoing = 0x102030;
constexpr Pixel kIncoming = 0xA0B0C0;

// A manual player without a host, as the conversion drives it: the outgoing
// image is the background picture, the incoming one the picture.
class ManualPlayer : public ::testing::Test {
 protected:
  void SetUp() override { player.setManual(true); }

  // The log is attached just before execute, so its first entry is the start event that execute
  // raises.
  void start(int w, int h, int style, Pixel outgoing = kOutgoing, Pixel incoming = kIncoming) {
    player.setBgPicture(Bitmap(w, h, outgoing));
    player.setPicture(Bitmap(w, h, incoming));
    player.setStyle(style);
    log.attach(player);
    player.execute();
  }

  TransitionPlayer player;
  EventLog log;
};

TEST(TransitionPlayerProperties, DefaultsAndLimits) {
  TransitionPlayer player;
  EXPECT_EQ(player.style(), 51);
  EXPECT_EQ(player.step(), 4);
  EXPECT_EQ(player.delay(), 40);
  EXPECT_EQ(player.bgMode(), BackgroundMode::Tiled);
  EXPECT_TRUE(player.threaded() && player.overDraw());
  EXPECT_FALSE(player.manual() || player.reverse() || player.exactTiming() || player.center() ||
               player.stretch() || player.proportional() || player.autoSize());
  EXPECT_EQ(player.frameWidth(), 0);
  EXPECT_EQ(player.threadPriority(), ThreadPriority::Normal);

  // Step is held within 1..100: 0 becomes 1 and 250 becomes 100, while 7 is kept.
  player.setStep(0);
  EXPECT_EQ(player.step(), 1);
  player.setStep(250);
  EXPECT_EQ(player.step(), 100);
  player.setStep(7);
  EXPECT_EQ(player.step(), 7);
}

TEST(TransitionPlayerProperties, StylesByNumberAndName) {
  TransitionPlayer player;
  // An out-of-range number leaves the default 51 unchanged.
  player.setStyle(173);
  EXPECT_EQ(player.style(), 51);
  // Names match regardless of case, and styleName gives back the stored spelling.
  player.setStyleName("cUSTOM");
  EXPECT_EQ(player.style(), 0);
  EXPECT_EQ(player.styleName(), "Custom");
  player.setStyleName("no such effect");
  EXPECT_EQ(player.style(), 0);
  // Rows 18 and 33 share a name: the first one is chosen.
  player.setStyleName("EXPAND FROM BOTTOM");
  EXPECT_EQ(player.style(), 18);
  EXPECT_EQ(player.styleName(), effect(18).name);

  std::vector<std::string> names = {"already", "there"};
  // Names are appended after what the vector already holds, for effects 1..kEffectCount only, so
  // names[2] is effect 1's name and style 0 is not listed.
  EXPECT_EQ(TransitionPlayer::appendStyleNames(names), kEffectCount);
  ASSERT_EQ(names.size(), 2u + kEffectCount);
  EXPECT_EQ(names[2], effect(1).name);
  EXPECT_EQ(names.back(), effect(kEffectCount).name);
}

TEST_F(ManualPlayer, ExecuteWithoutAPictureDoesNothing) {
  log.attach(player);
  player.execute();
  EXPECT_FALSE(player.busy());
  EXPECT_TRUE(log.names().empty());

  // A picture without pixels is still a picture.
  player.setPicture(Bitmap());
  EXPECT_TRUE(player.empty());
  player.execute();
  EXPECT_TRUE(player.busy());
}

TEST_F(ManualPlayer, RunsFrameByFrameUnderTheCallersControl) {
  start(40, 30, 5);
  // Execute only prepares: the outgoing picture is shown, no frame composed.
  EXPECT_TRUE(player.busy());
  EXPECT_EQ(player.progress(), 0);
  EXPECT_EQ(log.names(), (Names{"start"}));
  EXPECT_EQ(player.shownFrame(), Bitmap(40, 30, kOutgoing));
  player.execute();  // ignored while busy
  EXPECT_EQ(log.count("start"), 1);

  log.clear();
  // One setProgress gives before, after and progress events; setting the same value again composes
  // nothing new.
  player.setProgress(50);
  EXPECT_EQ(log.names(), (Names{"before 50", "after 50", "progress 50"}));
  player.setProgress(50);
  EXPECT_EQ(log.count("after"), 1);

  log.clear();
  player.setProgress(250);  // counts as 100
  EXPECT_EQ(log.names(), (Names{"before 100", "after 100", "progress 100"}));
  EXPECT_EQ(player.shownFrame(), Bitmap(40, 30, kIncoming));
  EXPECT_TRUE(player.busy());  // reaching 100 does not end it

  log.clear();
  player.stop();
  EXPECT_EQ(log.names(), (Names{"stop"}));
  EXPECT_FALSE(player.busy());
  // Once idle, progress stays at 100 and the last frame stays shown.
  player.setProgress(40);  // ignored when idle
  EXPECT_EQ(player.progress(), 100);
  EXPECT_EQ(player.shownFrame(), Bitmap(40, 30, kIncoming));  // the last frame stays
}

TEST_F(ManualPlayer, ReverseStartsAtTheEnd) {
  player.setReverse(true);
  start(40, 30, 5);
  // With reverse the run starts at progress 100, yet the outgoing picture is shown.
  EXPECT_EQ(player.progress(), 100);
  EXPECT_EQ(player.shownFrame(), Bitmap(40, 30, kOutgoing));
  player.setProgress(0);
  EXPECT_EQ(player.shownFrame(), Bitmap(40, 30, kOutgoing));
}

TEST_F(ManualPlayer, CustomStyleDrawsOnlyStrictlyBetweenTheEnds) {
  std::vector<int> drawn;
  player.events.onCustomDraw = [&](TransitionPlayer& p, const ConstBitmapView&,
                                   const BitmapView& screen) {
    drawn.push_back(p.progress());
    screen.at(0, 0) = 0xFFFFFF;
  };
  start(40, 30, 0);
  // The handler runs for 1 and 99 only; at 0 and 100 the player shows the ends itself, so its
  // white pixel is gone at 100.
  for (int p : {1, 0, 99, 100}) player.setProgress(p);
  EXPECT_EQ(drawn, (std::vector<int>{1, 99}));
  EXPECT_EQ(player.shownFrame(), Bitmap(40, 30, kIncoming));
}

TEST_F(ManualPlayer, CustomStyleWithoutAHandlerShowsTheOutgoingPictureUntilTheEnd) {
  start(40, 30, 0);
  player.setProgress(99);
  EXPECT_EQ(player.shownFrame(), Bitmap(40, 30, kOutgoing));
  player.setProgress(100);
  EXPECT_EQ(player.shownFrame(), Bitmap(40, 30, kIncoming));
}

TEST_F(ManualPlayer, StyleChangeRecomposesTheCurrentFrame) {
  player.events.onCustomDraw = [](TransitionPlayer&, const ConstBitmapView&,
                                  const BitmapView& screen) { screen.at(39, 29) = 0xFFFFFF; };
  start(40, 30, 0);
  player.setProgress(50);
  ASSERT_EQ(player.shownFrame().at(39, 29), 0xFFFFFFu);

  log.clear();
  // Changing style while busy recomposes at the current progress, raising before and after but no
  // progress event. The expected frame applies effect 5 at 50 to the outgoing colour.
  player.setStyle(5);
  EXPECT_EQ(log.names(), (Names{"before 50", "after 50"}));
  Bitmap expected(40, 30, kOutgoing);
  drawEffect(5, expected.view(), Bitmap(40, 30, kIncoming).view(), 50);
  EXPECT_EQ(player.shownFrame(), expected);
}

// A handler that ends the transition mid-frame frees the pictures the frame
// was being composed from; the rest of the frame must not touch them, whatever
// the effect.
TEST_F(ManualPlayer, StopInsideAFrameEvent) {
  for (int style = 0; style <= kEffectCount; ++style) {
    for (const int progress : {50, 100}) {
      // The handler set in the previous round is already in place here, but execute composes no
      // frame, so it cannot fire before setProgress.
      start(40, 30, style);
      player.events.onBeforeNewFrame = [](TransitionPlayer& p, const ConstBitmapView&,
                                          const BitmapView&) { p.stop(); };
      player.setProgress(progress);
      EXPECT_FALSE(player.busy());
      EXPECT_EQ(log.count("stop"), 1);
      EXPECT_EQ(player.shownFrame(), Bitmap(40, 30, kOutgoing)) << "style " << style;
      log.clear();
    }
  }
}

// "Reveal from left" (5) shows the picture's first X columns and "Reveal from
// top" (22) its first Y rows, so a frame shows the extents the player passed.
struct ExtentCase {
  // Picture size, progress, and the columns (x) and rows (y) expected to show the incoming colour:
  // 50% of 300 by 200 gives 150 and 100; 33% of 300 rows gives 99 and of 200 columns 66.
  int w, h, progress, x, y;
};

class PlayerExtents : public ManualPlayer, public ::testing::WithParamInterface<ExtentCase> {};

TEST_P(PlayerExtents, EffectsGetExtentsFromTheLongerSide) {
  const ExtentCase c = GetParam();
  for (const auto& [style, extent, across] :
       {std::tuple{5, c.x, true}, std::tuple{22, c.y, false}}) {
    start(c.w, c.h, style);
    player.setProgress(c.progress);
    const Bitmap frame = player.shownFrame();
    const auto at = [&](int i) { return across ? frame.at(i, c.h / 2) : frame.at(c.w / 2, i); };
    // The last pixel inside the extent is incoming and the first past it outgoing, read along the
    // middle row or column.
    EXPECT_EQ(at(extent - 1), kIncoming) << "style " << style;
    EXPECT_EQ(at(extent), kOutgoing) << "style " << style;
    // Stopping lets the next start's execute run; execute is ignored while busy.
    player.stop();
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayerExtents,
                         ::testing::Values(ExtentCase{300, 200, 50, 150, 100},
                                           ExtentCase{200, 300, 33, 66, 99}));

// With overDraw a transition starts from the last frame shown, if it has the
// picture's size; otherwise from the background.
TEST_F(ManualPlayer, OverDrawStartsFromTheLastFrameOfTheSameSize) {
  struct Case {
    bool overDraw;
    int secondWidth;
    Pixel expectedStart;
  };
  constexpr Pixel kSecondBackground = 0x445566;
  // The first run ends showing the incoming colour at 40 by 30. The second start shows it again
  // only with overDraw and an unchanged size; a width of 41 or overDraw off starts from the second
  // background.
  for (const Case c : {Case{true, 40, kIncoming}, Case{true, 41, kSecondBackground},
                       Case{false, 40, kSecondBackground}}) {
    TransitionPlayer p;
    p.setManual(true);
    p.setOverDraw(c.overDraw);
    p.setBgPicture(Bitmap(40, 30, kOutgoing));
    p.setPicture(Bitmap(40, 30, kIncoming));
    p.execute();
    p.setProgress(100);
    p.stop();

    p.setBgPicture(Bitmap(c.secondWidth, 30, kSecondBackground));
    p.setPicture(Bitmap(c.secondWidth, 30, 0x778899));
    Bitmap start;
    // The screen is copied row by row into an owned bitmap during onStart, so it can be compared
    // after execute returns.
    p.events.onStart = [&](TransitionPlayer&, const ConstBitmapView&, const BitmapView& screen) {
      start = Bitmap(screen.width, screen.height);
      for (int y = 0; y < screen.height; ++y)
        std::copy_n(screen.row(y), screen.width, start.row(y));
    };
    p.execute();
    EXPECT_EQ(start, Bitmap(c.secondWidth, 30, c.expectedStart))
        << "overDraw " << c.overDraw << ", width " << c.secondWidth;
    EXPECT_EQ(p.shownFrame(), start);
  }
}

}  // namespace
}  // namespace reelcraft
