#include "app/preview_schedule.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "app/stepped_clock.h"

namespace reelcraft {
namespace {

using Ms = ScheduleClock::Ms;
constexpr Ms kNever = std::numeric_limits<Ms>::max();

// A player as the schedule sees it: a transition lasts its 100 / step frames
// of `delay` milliseconds on the stepped clock, and every end, by itself or
// stopped, is reported back. What happens is logged with its time.
class PreviewScheduleTest : public ::testing::Test, public PreviewSchedule::Stage {
 protected:
  void stopTransition() override {
    if (endsAt_ == kNever) return;
    endsAt_ = kNever;
    log("stop");
    schedule_->transitionEnded();
  }
  void startTransition(int slide, int effect, std::uint16_t delay) override {
    endsAt_ = clock_.now() + Ms(delay) * (100 / PreviewSchedule::kStep);
    log("start " + std::to_string(slide) + " effect " + std::to_string(effect) + " delay " +
        std::to_string(delay));
  }
  void endShow() override { log("end of show"); }

  // Plays the slides (photo and transition seconds, effect) until `until`.
  std::vector<std::string> play(std::vector<SlideValues> slides, Ms until = 100'000) {
    PreviewSchedule schedule(std::move(slides), clock_, *this);
    schedule_ = &schedule;
    schedule.start();
    run(until);
    state_ = schedule.state();
    return events_;
  }

  // Runs the clock and the player's ends in time order; an end comes before
  // a step due at the same moment.
  void run(Ms until) {
    while (true) {
      const Ms due = clock_.dueAt().value_or(kNever);
      const Ms next = std::min(due, endsAt_);
      if (next > until) break;
      if (endsAt_ <= due) {
        clock_.moveTo(endsAt_);
        endsAt_ = kNever;
        log("end");
        schedule_->transitionEnded();
      } else {
        clock_.advanceTo(due);
      }
    }
  }

  void log(const std::string& what) {
    events_.push_back(std::to_string(clock_.now()) + " " + what);
  }

  test::SteppedClock clock_;
  PreviewSchedule* schedule_ = nullptr;
  Ms endsAt_ = kNever;
  std::vector<std::string> events_;
  PreviewSchedule::State state_ = PreviewSchedule::State::Idle;
};

using Events = std::vector<std::string>;

TEST_F(PreviewScheduleTest, TwoSlidesOfEightSecondsWithFourSecondTransitions) {
  EXPECT_EQ(play({{8.0f, 4.0f, 5}, {8.0f, 4.0f, 5}}),
            (Events{"4000 start 0 effect 5 delay 160", "8000 end",
                    "12000 start 1 effect 5 delay 160", "16000 end", "20000 end of show"}));
  EXPECT_EQ(state_, PreviewSchedule::State::Ended);
}

TEST_F(PreviewScheduleTest, ANoneRowRunsItsTransitionTimeLikeAnyOther) {
  EXPECT_EQ(play({{3.0f, 1.0f, 0}, {3.0f, 1.0f, 17}, {2.0f, 2.0f, 0}}),
            (Events{"2000 start 0 effect 0 delay 40", "3000 end", "5000 start 1 effect 17 delay 40",
                    "6000 end", "6000 start 2 effect 0 delay 80", "8000 end", "8000 end of show"}));
}

TEST_F(PreviewScheduleTest, WaitsOfZeroOrLessAreOverAtOnce) {
  // Photo time equal to the transition time: no still part anywhere.
  EXPECT_EQ(play({{4.0f, 4.0f, 5}, {4.0f, 4.0f, 5}}),
            (Events{"0 start 0 effect 5 delay 160", "4000 end", "4000 start 1 effect 5 delay 160",
                    "8000 end", "8000 end of show"}));
}

TEST_F(PreviewScheduleTest, AShortPhotoCutsTheTransitionBeforeIt) {
  // The second slide's transition is due 1 s into the first one's.
  EXPECT_EQ(play({{3.0f, 2.0f, 5}, {1.0f, 2.0f, 9}, {3.0f, 1.0f, 5}}),
            (Events{"1000 start 0 effect 5 delay 80", "2000 stop", "2000 start 1 effect 9 delay 80",
                    "4000 end", "6000 start 2 effect 5 delay 40", "7000 end", "9000 end of show"}));
}

TEST_F(PreviewScheduleTest, TheLastTransitionOutlastingItsPhotoEndsTheShowWhenItEnds) {
  // The wait for a next transition (3 s) is over before the last one (5 s)
  // has ended: there is no next slide to read, and the show ends with it.
  EXPECT_EQ(play({{8.0f, 4.0f, 5}, {3.0f, 5.0f, 5}}),
            (Events{"4000 start 0 effect 5 delay 160", "6000 stop",
                    "6000 start 1 effect 5 delay 200", "11000 end", "11000 end of show"}));
  EXPECT_EQ(state_, PreviewSchedule::State::Ended);
}

TEST_F(PreviewScheduleTest, ALateStepDoesNotDelayTheRest) {
  PreviewSchedule schedule({{8.0f, 4.0f, 5}, {8.0f, 4.0f, 5}}, clock_, *this);
  schedule_ = &schedule;
  schedule.start();
  clock_.lateness = 300;
  clock_.advanceTo(5000);
  ASSERT_EQ(events_, Events{"4300 start 0 effect 5 delay 160"});
  EXPECT_EQ(clock_.dueAt(), 12000);
  EXPECT_EQ(schedule.slideIndex(), 1);
}

TEST_F(PreviewScheduleTest, StoppingEndsEverything) {
  PreviewSchedule schedule({{8.0f, 4.0f, 5}, {8.0f, 4.0f, 5}}, clock_, *this);
  schedule_ = &schedule;
  schedule.start();
  clock_.advanceTo(5000);
  schedule.stop();
  EXPECT_FALSE(clock_.dueAt());
  schedule.transitionEnded();  // the stopped player's report
  clock_.advanceTo(100'000);
  EXPECT_EQ(events_, Events{"4000 start 0 effect 5 delay 160"});
  EXPECT_EQ(schedule.state(), PreviewSchedule::State::Stopped);
}

TEST(PreviewFrameDelay, OneTransitionOfTwentyFiveFramesLastsItsTime) {
  struct Case {
    float seconds;
    std::uint16_t delay;
  };
  const Case cases[] = {
      {4.0f, 160},      {1.0f, 40},
      {0.0f, 0},        {1.15f, 45},  // 1.15f is just below 1.15
      {1638.0f, 65520}, {1639.0f, 65535},
      {5000.0f, 65535}, {-1.0f, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PreviewSchedule::frameDelay(c.seconds), c.delay) << c.seconds;
}

}  // namespace
}  // namespace reelcraft
