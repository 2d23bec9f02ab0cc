#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <stdexcept>

#include "player/transition_player.h"
#include "player_fixture.h"

namespace reelcraft {
namespace {

using testing::EventLog;
using testing::executeUntilComposed;
using testing::FakeHost;
using testing::Signal;
using testing::Watchdog;
using namespace std::chrono_literals;

constexpr Pixel kOutgoing = 0x102030;
constexpr Pixel kIncoming = 0xA0B0C0;

std::vector<int> steps(int from, int to, int by) {
  std::vector<int> out;
  for (int p = from; by > 0 ? p < to : p > to; p += by) out.push_back(p);
  out.push_back(to);
  return out;
}

// A timed player whose host is the test's thread. Delay 0 keeps the tests
// fast; the timing itself is measured in the benchmarks.
class TimedPlayer : public ::testing::Test {
 protected:
  void SetUp() override {
    player.setDelay(0);
    player.setStyle(0);
    player.setBgPicture(Bitmap(30, 20, kOutgoing));
    player.setPicture(Bitmap(30, 20, kIncoming));
    log.attach(player);
    log.clear();
  }
  bool runToTheEnd() {
    return host.runUntil([&] { return !player.busy() && !player.hasWorker(); });
  }

  Watchdog watchdog;
  FakeHost host;
  TransitionPlayer player{&host};
  EventLog log;
};

TEST(TimedStep, FollowsTheFramesOwnTime) {
  struct Case {
    int step, current, delay;
    std::int64_t elapsed;
    bool exact;
    int expected;
  };
  for (const Case c :
       {Case{4, 4, 40, 100, true, 10}, Case{4, 4, 40, 100, false, 4},
        Case{4, 10, 40, 40, true, 4},  // exactly on time: the normal step
        Case{4, 10, 40, 100, false, 10}, Case{4, 4, 40, 5000, true, 100}, Case{4, 4, 0, 0, true, 4},
        Case{4, 4, 0, 3, true, 100}})  // no time to spend: straight to the end
    EXPECT_EQ(nextTimedStep(c.step, c.current, c.delay, c.elapsed, c.exact), c.expected)
        << c.step << " " << c.current << " " << c.delay << " " << c.elapsed << " " << c.exact;
}

TEST_F(TimedPlayer, ThreadedRunsOnItsWorkerAndEndsOnTheHostThread) {
  player.execute();
  EXPECT_TRUE(player.busy());
  ASSERT_TRUE(runToTheEnd());
  EXPECT_EQ(log.progressOf("progress"), steps(4, 100, 4));  // 25 frames
  EXPECT_EQ(log.progressOf("after"), steps(4, 100, 4));
  const std::vector<EventLog::Entry> entries = log.entries();
  ASSERT_GE(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "start");
  EXPECT_EQ(entries[entries.size() - 2].name, "complete");
  EXPECT_EQ(entries.back().name, "stop");
  EXPECT_EQ(log.count("complete"), 1);
  EXPECT_EQ(log.count("stop"), 1);
  const std::thread::id self = std::this_thread::get_id();
  for (const EventLog::Entry& e : entries)
    EXPECT_EQ(e.thread == self, e.name == "start" || e.name == "complete" || e.name == "stop")
        << e.name;
  EXPECT_EQ(player.shownFrame(), Bitmap(30, 20, kIncoming));
  EXPECT_EQ(host.repaints, 25);  // every frame repainted by the host's thread
}

TEST_F(TimedPlayer, InlineRunsInsideExecute) {
  player.setThreaded(false);
  player.setStep(3);
  player.execute();
  EXPECT_FALSE(player.busy());
  EXPECT_EQ(log.progressOf("progress"), steps(3, 100, 3));  // 3, 6, ... 99, 100
  const std::vector<std::string> expectedEnd{"complete", "stop"};
  const std::vector<std::string> names = log.names();
  EXPECT_EQ(std::vector<std::string>(names.end() - 2, names.end()), expectedEnd);
  for (const EventLog::Entry& e : log.entries()) EXPECT_EQ(e.thread, std::this_thread::get_id());
}

TEST_F(TimedPlayer, ReverseRunsBackToTheOutgoingPicture) {
  player.setReverse(true);
  player.setStep(5);
  Bitmap first;
  player.events.onStart = [&](TransitionPlayer& p, const ConstBitmapView&, const BitmapView&) {
    first = p.shownFrame();
    log.add("start", p.progress());
  };
  player.execute();
  EXPECT_EQ(log.progressOf("start"), (std::vector<int>{100}));
  EXPECT_EQ(first, Bitmap(30, 20, kOutgoing));
  ASSERT_TRUE(runToTheEnd());
  EXPECT_EQ(log.progressOf("progress"), steps(95, 0, -5));
  EXPECT_EQ(log.count("complete"), 1);
  EXPECT_EQ(player.shownFrame(), Bitmap(30, 20, kOutgoing));
}

// A frame that takes longer than the delay: with exact timing the next step
// grows by elapsed / delay, at least 100 / 40 here; otherwise it stays.
TEST_F(TimedPlayer, ExactTimingScalesTheStepAfterASlowFrame) {
  for (const bool exact : {false, true}) {
    player.setThreaded(false);
    player.setDelay(40);
    player.setExactTiming(exact);
    player.events.onAfterNewFrame = [](TransitionPlayer& p, const ConstBitmapView&,
                                       const BitmapView&) {
      if (p.progress() == 4) std::this_thread::sleep_for(100ms);
    };
    player.events.onProgress = [&](TransitionPlayer& p) {
      log.add("progress", p.progress());
      if (p.progress() != 4) p.stop();  // two frames tell it
    };
    log.clear();
    player.execute();
    const std::vector<int> frames = log.progressOf("progress");
    ASSERT_EQ(frames.size(), 2u);
    if (exact) {
      EXPECT_GE(frames[1], 14) << "exact timing";
    } else {
      EXPECT_EQ(frames[1], 8);
    }
    EXPECT_EQ(log.count("complete"), 0);
    EXPECT_EQ(log.count("stop"), 1);
  }
}

TEST_F(TimedPlayer, ExactTimingWithoutDelayJumpsToTheEnd) {
  player.setThreaded(false);
  player.setExactTiming(true);
  player.events.onAfterNewFrame = [](TransitionPlayer& p, const ConstBitmapView&,
                                     const BitmapView&) {
    if (p.progress() == 4) std::this_thread::sleep_for(5ms);
  };
  player.execute();
  EXPECT_EQ(log.progressOf("progress"), (std::vector<int>{4, 100}));
  EXPECT_EQ(log.count("complete"), 1);
}

TEST_F(TimedPlayer, StopFromTheHostsEventsEndsAnInlineTransition) {
  player.setThreaded(false);
  player.setDelay(1);
  player.events.onProgress = [&](TransitionPlayer& p) {
    log.add("progress", p.progress());
    if (p.progress() == 20) host.post([&] { player.stop(); });
  };
  player.execute();
  EXPECT_FALSE(player.busy());
  EXPECT_EQ(log.progressOf("progress"), steps(4, 20, 4));
  EXPECT_EQ(log.names().back(), "stop");
  EXPECT_EQ(log.count("complete"), 0);
}

// The worker waits for the host's thread to repaint; here that thread never
// gets round to it, and stop() must still end the worker at once.
TEST_F(TimedPlayer, StopWhileTheWorkerWaitsForARepaint) {
  ASSERT_TRUE(executeUntilComposed(player));
  player.stop();
  EXPECT_FALSE(player.busy());
  EXPECT_FALSE(player.hasWorker());
  EXPECT_EQ(log.names().back(), "stop");
  EXPECT_EQ(log.count("complete"), 0);
  EXPECT_LE(log.count("progress"), 1);

  // What the worker posted meanwhile is stale: it changes nothing.
  const std::vector<std::string> before = log.names();
  host.runPending();
  EXPECT_EQ(log.names(), before);
}

TEST_F(TimedPlayer, StopWaitsOnlyForTheFrameInHand) {
  Signal inHandler;
  player.events.onAfterNewFrame = [&](TransitionPlayer& p, const ConstBitmapView&,
                                      const BitmapView&) {
    log.add("after", p.progress());
    if (p.progress() != 4) return;
    inHandler.set();
    std::this_thread::sleep_for(50ms);  // a slow frame
  };
  player.execute();
  ASSERT_TRUE(inHandler.waitFor());
  player.stop();
  EXPECT_FALSE(player.busy());
  EXPECT_FALSE(player.hasWorker());
  EXPECT_EQ(log.progressOf("after"), (std::vector<int>{4}));
  EXPECT_EQ(log.count("stop"), 1);
  EXPECT_EQ(log.count("complete"), 0);
}

TEST_F(TimedPlayer, StopFromTheWorkerEndsTheTransitionAsStopped) {
  player.events.onProgress = [&](TransitionPlayer& p) {
    log.add("progress", p.progress());
    if (p.progress() >= 50) p.stop();
  };
  player.execute();
  ASSERT_TRUE(runToTheEnd());
  EXPECT_EQ(log.progressOf("progress").back(), 52);
  EXPECT_EQ(log.count("complete"), 0);
  EXPECT_EQ(log.count("stop"), 1);
}

TEST_F(TimedPlayer, ManualAndTimedModeTakeTurns) {
  player.execute();
  ASSERT_TRUE(host.runUntil([&] { return player.progress() >= 40; }));
  player.setManual(true);  // the worker ends, the transition stays prepared
  EXPECT_TRUE(player.busy());
  EXPECT_FALSE(player.hasWorker());
  EXPECT_EQ(log.count("stop"), 0);
  const int held = player.progress();

  player.setProgress(held + 1);
  EXPECT_EQ(log.progressOf("progress").back(), held + 1);
  player.setManual(false);  // carries on from there
  ASSERT_TRUE(runToTheEnd());
  const std::vector<int> frames = log.progressOf("progress");
  EXPECT_TRUE(std::is_sorted(frames.begin(), frames.end()));
  EXPECT_EQ(frames.back(), 100);
  EXPECT_EQ(log.count("complete"), 1);
  EXPECT_EQ(log.count("stop"), 1);
}

// The end report of a stopped worker arrives after the next transition has
// started; it must not end that one.
TEST_F(TimedPlayer, AStaleEndReportLeavesTheNextTransitionAlone) {
  ASSERT_TRUE(executeUntilComposed(player));
  player.stop();
  log.clear();
  player.events.onAfterNewFrame = nullptr;
  player.execute();
  ASSERT_TRUE(runToTheEnd());
  EXPECT_EQ(log.progressOf("progress").back(), 100);
  EXPECT_EQ(log.count("complete"), 1);
  EXPECT_EQ(log.count("stop"), 1);
}

// A frame that fails ends the transition as stopped, never as completed, and
// the failure reaches whoever ends it: the host's thread for a worker, the
// caller of execute() inline (which then raises no onStop at all).
TEST_F(TimedPlayer, AFailedFrameIsNoSuccess) {
  player.events.onAfterNewFrame = [](TransitionPlayer& p, const ConstBitmapView&,
                                     const BitmapView&) {
    if (p.progress() == 8) throw std::runtime_error("frame failed");
  };
  player.execute();
  EXPECT_THROW(runToTheEnd(), std::runtime_error);
  EXPECT_FALSE(player.busy());
  EXPECT_FALSE(player.hasWorker());
  EXPECT_EQ(log.count("complete"), 0);
  EXPECT_EQ(log.count("stop"), 1);

  log.clear();
  player.setThreaded(false);
  EXPECT_THROW(player.execute(), std::runtime_error);
  EXPECT_FALSE(player.busy());
  EXPECT_EQ(log.count("stop"), 0);
}

TEST_F(TimedPlayer, DestroyedDuringAThreadedTransition) {
  auto doomed = std::make_unique<TransitionPlayer>(&host);
  EventLog doomedLog;
  doomedLog.attach(*doomed);
  doomed->setDelay(0);
  doomed->setPicture(Bitmap(30, 20, kIncoming));
  ASSERT_TRUE(executeUntilComposed(*doomed));
  doomed.reset();
  host.runPending();                      // what it posted finds it gone
  EXPECT_EQ(doomedLog.count("stop"), 0);  // no events from a player being destroyed
}

}  // namespace
}  // namespace reelcraft
