/*
 * Tests the player widget on Qt's offscreen platform, under one application that a global test
 * environment creates before the first test and destroys after the last. Each fixture test sizes
 * the widget to 200 x 100 and sets the background and frame colours, then checks what it paints by
 * grabbing its image and reading single pixels. Manual transitions are moved straight to progress
 * 100, so the grab shows the final frame. Threaded tests run the GUI event loop until onStop
 * fires, and every test runs under a watchdog that aborts the program if it hangs.
 */
#include "player/player_widget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

#include "player_fixture.h"

namespace reelcraft {
namespace {

using testing::EventLog;
using testing::executeUntilComposed;
using testing::Watchdog;

// One application for the whole program, on the offscreen platform.
class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // The platform plugin is chosen when QApplication is constructed, so the variable must be set
    // before that; offscreen lets widgets paint and be grabbed without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app_ = std::make_unique<QApplication>(argc_, argv_);
  }
  void TearDown() override { app_.reset(); }

 private:
  // QApplication keeps references to argc and argv, so they live in members that outlive app_
  // rather than in locals of SetUp.
  int argc_ = 1;
  char name_[20] = "player_widget_tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};
// Google Test takes ownership of the environment; initialising this namespace-scope constant
// registers it during static initialisation, before any test runs.
const auto* const kQt = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

constexpr Pixel kColor = 0x808080;
constexpr Pixel kFrameColor = 0xFF0000;
constexpr Pixel kIncoming = 0x00A0FF;

QImage solid(int w, int h, Pixel color) {
  QImage image(w, h, QImage::Format_RGB32);
  // Setting the alpha byte makes the fill opaque: kIncoming 0x00A0FF becomes 0xFF00A0FF.
  image.fill(QColor::fromRgb(0xFF000000u | color));
  return image;
}

Pixel pixelAt(const QImage& image, int x, int y) {
  // Dropping the alpha byte lets a pixel compare equal to the Pixel constants, which hold only
  // RGB.
  return image.pixel(x, y) & 0xFFFFFFu;
}

// Serves the GUI thread's events until the player's transition ends.
bool runUntilStopped(TransitionPlayer& player) {
  QEventLoop loop;
  bool stopped = false;
  // The previous handler is chained and restored afterwards, so an attached EventLog still records
  // "stop".
  const PlayerEvents::Notify onStop = player.events.onStop;
  player.events.onStop = [&](TransitionPlayer& p) {
    if (onStop) onStop(p);
    stopped = true;
    loop.quit();
  };
  // Bounds the wait at 30 seconds; on timeout the loop quits and false is returned.
  QTimer::singleShot(30000, &loop, &QEventLoop::quit);
  // If the transition has already ended, the loop is skipped and false is returned, because onStop
  // cannot fire again.
  if (player.busy()) loop.exec();
  player.events.onStop = onStop;
  return stopped;
}

class PlayerWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    widget.resize(200, 100);
    widget.player().setColor(kColor);
    widget.player().setFrameColor(kFrameColor);
  }
  // Runs a manual transition to its end: the frame shows the picture.
  void showAtTheEnd(const QImage& picture) {
    // In manual mode nothing advances on its own; setProgress(100) then moves directly to the last
    // frame.
    widget.player().setManual(true);
    widget.setPicture(picture);
    widget.player().execute();
    widget.player().setProgress(100);
  }
  QImage grabbed() { return widget.grab().toImage(); }

  Watchdog watchdog;
  PlayerWidget widget;
};

TEST_F(PlayerWidgetTest, PaintsFrameBorderAndBackground) {
  widget.player().setCenter(true);
  widget.player().setFrameWidth(5);
  widget.player().setBgMode(BackgroundMode::None);
  showAtTheEnd(solid(40, 20, kIncoming));
  // Centred 40 x 20 in 200 x 100: left (200 - 40) / 2 = 80, top (100 - 20) / 2 = 40, with
  // exclusive right and bottom edges at 120 and 60. The 5-pixel border therefore covers 75..124 by
  // 35..64.
  EXPECT_EQ(widget.player().displayRect(), (Rect{80, 40, 120, 60}));
  const QImage shown = grabbed();
  EXPECT_EQ(pixelAt(shown, 80, 40), kIncoming);
  EXPECT_EQ(pixelAt(shown, 119, 59), kIncoming);
  EXPECT_EQ(pixelAt(shown, 75, 35), kFrameColor);
  EXPECT_EQ(pixelAt(shown, 124, 64), kFrameColor);
  EXPECT_EQ(pixelAt(shown, 74, 35), kColor);
  EXPECT_EQ(pixelAt(shown, 0, 0), kColor);
}

TEST_F(PlayerWidgetTest, StretchedFrameInsideTheBorder) {
  widget.player().setStretch(true);
  widget.player().setFrameWidth(5);
  showAtTheEnd(solid(30, 30, kIncoming));
  // Stretching fills the client inside the 5-pixel border: 5..195 by 5..95.
  EXPECT_EQ(widget.player().displayRect(), (Rect{5, 5, 195, 95}));
  const QImage shown = grabbed();
  EXPECT_EQ(pixelAt(shown, 5, 5), kIncoming);
  EXPECT_EQ(pixelAt(shown, 194, 94), kIncoming);
  EXPECT_EQ(pixelAt(shown, 4, 50), kFrameColor);
  EXPECT_EQ(pixelAt(shown, 199, 99), kFrameColor);
}

TEST_F(PlayerWidgetTest, WithoutAFrameTheBackgroundFillsTheClient) {
  widget.player().setBgMode(BackgroundMode::Centered);
  widget.setBgPicture(solid(50, 40, kIncoming));
  const QImage shown = grabbed();
  // With no frame, a 50 x 40 picture centred in 200 x 100 spans x 75..124 and y 30..69.
  EXPECT_EQ(pixelAt(shown, 75, 30), kIncoming);
  EXPECT_EQ(pixelAt(shown, 124, 69), kIncoming);
  EXPECT_EQ(pixelAt(shown, 74, 30), kColor);
  EXPECT_EQ(pixelAt(shown, 199, 99), kColor);
}

TEST_F(PlayerWidgetTest, SizesAndPlacesAsTold) {
  widget.player().setAutoSize(true);
  widget.player().setFrameWidth(3);
  widget.setPicture(solid(320, 240, kIncoming));
  // The picture plus the border on each side: 320 + 2 * 3 = 326 and 240 + 2 * 3 = 246.
  EXPECT_EQ(widget.size(), QSize(326, 246));

  widget.setStretchFine(true);  // the old stored name of proportional placement
  EXPECT_TRUE(widget.player().proportional());

  // A transparent picture lies over the player's colour.
  QImage clear(4, 4, QImage::Format_ARGB32);
  clear.fill(Qt::transparent);
  widget.setPicture(clear);
  ASSERT_NE(widget.player().picture(), nullptr);
  EXPECT_EQ(widget.player().picture()->at(2, 2) & 0xFFFFFFu, kColor);
}

TEST_F(PlayerWidgetTest, ReportsTheMouseComingAndGoing) {
  QSignalSpy entered(&widget, &PlayerWidget::mouseEntered);
  QSignalSpy left(&widget, &PlayerWidget::mouseLeft);
  QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QApplication::sendEvent(&widget, &enter);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&widget, &leave);
  EXPECT_EQ(entered.count(), 1);
  EXPECT_EQ(left.count(), 1);
}

TEST_F(PlayerWidgetTest, ThreadedTransitionShowsEveryFrameAndEndsOnTheGuiThread) {
  widget.show();
  TransitionPlayer& player = widget.player();
  player.setDelay(0);
  player.setStyle(0);
  widget.setPicture(solid(80, 60, kIncoming));
  EventLog log;
  log.attach(player);
  player.execute();
  ASSERT_TRUE(runUntilStopped(player));
  // The default step of 4 gives the 25 frames 4, 8, ..., 100.
  EXPECT_EQ(log.count("progress"), 25);
  EXPECT_EQ(log.count("complete"), 1);
  EXPECT_EQ(log.names().back(), "stop");
  EXPECT_EQ(log.entries().back().thread, std::this_thread::get_id());
  EXPECT_FALSE(player.hasWorker());
  EXPECT_EQ(pixelAt(grabbed(), 10, 10), kIncoming);
}

// Inline, the transition runs inside execute() while the widget serves the
// GUI thread's events between frames; a stop() among them ends it.
TEST_F(PlayerWidgetTest, InlineTransitionServesEventsBetweenFrames) {
  widget.show();
  TransitionPlayer& player = widget.player();
  player.setThreaded(false);
  player.setDelay(1);
  widget.setPicture(solid(80, 60, kIncoming));
  EventLog log;
  log.attach(player);
  player.events.onProgress = [&](TransitionPlayer& p) {
    log.add("progress", p.progress());
    // A zero timer only queues the stop; it runs when the inline transition serves events between
    // frames, so the progress after 20 never comes.
    if (p.progress() == 20) QTimer::singleShot(0, &widget, [&] { player.stop(); });
  };
  player.execute();
  EXPECT_FALSE(player.busy());
  EXPECT_EQ(log.progressOf("progress"), (std::vector<int>{4, 8, 12, 16, 20}));
  EXPECT_EQ(log.count("complete"), 0);
  EXPECT_EQ(log.names().back(), "stop");
}

// The GUI thread handles no events here, so the worker's first repaint
// request stays unanswered: stop() must not wait for it.
TEST_F(PlayerWidgetTest, StopWhileTheWorkerWaitsForTheGuiThread) {
  widget.show();
  TransitionPlayer& player = widget.player();
  widget.setPicture(solid(80, 60, kIncoming));
  // No events are processed after this point, so the worker's repaint request stays queued while
  // stop() runs.
  ASSERT_TRUE(executeUntilComposed(player));
  player.stop();
  EXPECT_FALSE(player.busy());
  EXPECT_FALSE(player.hasWorker());
  QCoreApplication::processEvents();  // the stale requests change nothing
  EXPECT_FALSE(player.busy());
}

TEST(PlayerWidgetLifetime, DestroyedDuringATransition) {
  Watchdog watchdog;
  // Without serving the GUI, the widget dies while the worker waits for an unanswered repaint;
  // with serving, qWaitFor lets frames be painted until progress 20 before destruction.
  for (const bool serveGui : {false, true}) {
    auto widget = std::make_unique<PlayerWidget>();
    widget->show();
    widget->player().setDelay(1);
    widget->setPicture(solid(80, 60, kIncoming));
    if (serveGui) {
      widget->player().execute();
      ASSERT_TRUE(QTest::qWaitFor([&] { return widget->player().progress() >= 20; }, 30000));
    } else {
      ASSERT_TRUE(executeUntilComposed(widget->player()));
    }
    widget.reset();
    QCoreApplication::processEvents();  // what the worker posted goes with the widget
  }
}

}  // namespace
}  // namespace reelcraft
