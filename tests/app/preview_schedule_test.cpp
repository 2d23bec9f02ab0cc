#include "app/preview_schedule.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/stepped_clock.h"

namespace reelcraft {
namespace {

using Frame = PreviewSchedule::Frame;

// Three slides starting at frames 0, 10 and 20 of a 30-frame video at 10
// frames a second; the plain frame after it stays 3 frames' time. The stage
// logs each frame shown with its time; frames in `unread` are not ready.
class PreviewScheduleTest : public ::testing::Test, public PreviewSchedule::Stage {
 protected:
  bool showFrame(Frame frame) override {
    if (unread.contains(frame)) return false;
    shown.push_back(std::to_string(frame) + "@" + std::to_string(clock.now()));
    return true;
  }
  void endShow() override { shown.push_back("end@" + std::to_string(clock.now())); }
  void timeRuns(Frame frame) override {
    times.push_back("runs from " + std::to_string(frame) + "@" + std::to_string(clock.now()));
  }
  void timeStops() override { times.push_back("stops@" + std::to_string(clock.now())); }

  std::vector<std::string> take() { return std::exchange(shown, {}); }

  test::SteppedClock clock;
  std::set<Frame> unread;
  std::vector<std::string> shown;
  std::vector<std::string> times;  // what the sound follows
  PreviewSchedule schedule{{0, 10, 20}, 30, 3, 10, clock, *this};
};

using Shown = std::vector<std::string>;

TEST_F(PreviewScheduleTest, PlaysEachFrameInItsTimeThenThePlainFrameThenEnds) {
  schedule.start(27);
  clock.advanceTo(2000);
  EXPECT_EQ(take(), (Shown{"27@0", "28@100", "29@200", "30@300", "end@600"}));
  EXPECT_EQ(schedule.state(), PreviewSchedule::State::Ended);
  EXPECT_EQ(schedule.position(), 30);
  EXPECT_FALSE(clock.dueAt());
}

// A late clock skips the frames whose time has passed.
TEST_F(PreviewScheduleTest, AFrameComingLateSkipsThoseWhoseTimeHasPassed) {
  clock.lateness = 150;
  schedule.start();
  clock.advanceTo(450);
  EXPECT_EQ(take(), (Shown{"0@0", "2@250", "4@450"}));
}

TEST_F(PreviewScheduleTest, PausedItStaysAndPlaysOnFromTheFrameShown) {
  schedule.start();
  clock.advanceTo(200);
  schedule.togglePause();
  EXPECT_EQ(schedule.state(), PreviewSchedule::State::Paused);
  clock.advanceTo(5000);
  EXPECT_EQ(take(), (Shown{"0@0", "1@100", "2@200"}));

  schedule.togglePause();
  clock.advanceTo(5100);
  EXPECT_EQ(take(), (Shown{"2@5000", "3@5100"}));
  EXPECT_EQ(schedule.state(), PreviewSchedule::State::Playing);
}

TEST_F(PreviewScheduleTest, StepsPauseAndKeepWithinTheShow) {
  schedule.start(1);
  schedule.step(1);
  EXPECT_EQ(schedule.state(), PreviewSchedule::State::Paused);
  schedule.step(-1);
  schedule.step(-5);
  schedule.seek(40);
  clock.advanceTo(5000);
  EXPECT_EQ(take(), (Shown{"1@0", "2@0", "1@0", "0@0", "30@0"}));
}

TEST_F(PreviewScheduleTest, PageKeysJumpToTheSlideBeforeOrAfter) {
  struct Case {
    Frame from;
    bool next;
    Frame to;
  };
  const Case cases[] = {{15, true, 20}, {25, true, 30}, {30, true, 30}, {30, false, 10},
                        {15, false, 0}, {10, false, 0}, {0, false, 0},  {9, true, 10}};
  schedule.start();
  schedule.togglePause();
  for (const Case& c : cases) {
    schedule.seek(c.from);
    c.next ? schedule.nextSlide() : schedule.previousSlide();
    EXPECT_EQ(schedule.position(), c.to) << c.from << (c.next ? " next" : " previous");
  }
}

// A jump while playing plays on from the frame jumped to; after the end a
// jump shows its frame paused, and Space plays from the start.
TEST_F(PreviewScheduleTest, AJumpPlaysOnFromThereAndAfterTheEndPauses) {
  schedule.start();
  clock.advanceTo(100);
  schedule.nextSlide();
  clock.advanceTo(250);
  EXPECT_EQ(take(), (Shown{"0@0", "1@100", "10@100", "11@200"}));

  schedule.seek(30);
  clock.advanceTo(1000);
  EXPECT_EQ(schedule.state(), PreviewSchedule::State::Ended);
  schedule.seek(12);
  EXPECT_EQ(schedule.state(), PreviewSchedule::State::Paused);
  schedule.togglePause();
  schedule.togglePause();
  schedule.stop();
  schedule.togglePause();
  schedule.start(0);
  EXPECT_EQ(take(), (Shown{"30@250", "end@550", "12@1000", "12@1000"}));
  EXPECT_EQ(schedule.state(), PreviewSchedule::State::Stopped);
  EXPECT_FALSE(clock.dueAt());
}

// A frame whose photo is still being read stops the time; the show goes on
// from it once it arrives.
TEST_F(PreviewScheduleTest, AFrameStillBeingReadHoldsTheTimeUntilItArrives) {
  unread = {2};
  schedule.start();
  clock.advanceTo(1000);
  EXPECT_TRUE(schedule.waiting());
  EXPECT_EQ(schedule.position(), 2);
  EXPECT_FALSE(clock.dueAt());
  schedule.pictureArrived();  // not yet
  EXPECT_TRUE(schedule.waiting());

  unread.clear();
  schedule.pictureArrived();
  clock.advanceTo(1100);
  EXPECT_EQ(take(), (Shown{"0@0", "1@100", "2@1000", "3@1100"}));
}

// The sound runs exactly while the frames do, from the frame they run from.
TEST_F(PreviewScheduleTest, TellsWhenTheTimeRunsAndFromWhichFrame) {
  unread = {2};
  schedule.start();
  clock.advanceTo(500);
  unread.clear();
  schedule.pictureArrived();  // at 500
  clock.advanceTo(600);
  schedule.togglePause();
  schedule.nextSlide();  // paused: the time stands
  schedule.togglePause();
  clock.advanceTo(700);
  schedule.previousSlide();
  schedule.seek(29);
  clock.advanceTo(2000);
  schedule.start(0);
  schedule.stop();
  EXPECT_EQ(times, (Shown{"runs from 0@0", "stops@200", "runs from 2@500", "stops@600",
                          "runs from 10@600", "stops@700", "runs from 0@700", "stops@700",
                          "runs from 29@700", "stops@1100", "runs from 0@2000", "stops@2000"}));
}

}  // namespace
}  // namespace reelcraft
