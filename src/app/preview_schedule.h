#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <vector>

#include "app/slide_list.h"

namespace reelcraft {

// Milliseconds on a monotonic clock that can call back at a given time. The
// preview runs on real time; tests step a clock of their own.
class ScheduleClock {
 public:
  using Ms = std::int64_t;

  virtual ~ScheduleClock() = default;
  virtual Ms now() const = 0;
  // Calls `due` on the clock's thread once the time has reached `at` (soon,
  // when it has already), in place of any call asked for before.
  virtual void callAt(Ms at, std::function<void()> due) = 0;
  // Forgets the call asked for.
  virtual void cancel() = 0;
};

// Real time since the clock was made, with a precise Qt timer on the event
// loop of the thread that made it.
class EventLoopClock : public ScheduleClock {
 public:
  EventLoopClock();
  Ms now() const override { return elapsed_.elapsed(); }
  void callAt(Ms at, std::function<void()> due) override;
  void cancel() override;

 private:
  QElapsedTimer elapsed_;
  QTimer timer_;
  std::function<void()> due_;
};

// The timeline of a preview. The first photo shows from start(); each slide's
// transition starts when its photo's still part is over, the last one leading
// to the plain frame; once that has ended and the last slide's still part has
// passed, the show ends. For slides with photo durations P(k) and transition
// durations T(k), from start():
//
//   P(0) - T(0)                        transition 0 starts, lasting T(0)
//   start of k + T(k) + P(k+1) - T(k+1)  transition k + 1 starts (and cuts k
//                                      short, should k still run)
//   end of the last + P(n-1) - T(n-1)  the show ends
//
// A wait that comes out at 0 or less is over at once. The times follow from
// when each step was due, so that a late timer does not delay the rest of
// the show; only the end counts from the moment the last transition ended,
// which the player reports.
class PreviewSchedule {
 public:
  using Ms = ScheduleClock::Ms;

  // Percent per frame of the preview's transitions.
  static constexpr int kStep = 4;

  // What the schedule asks of the player; called on the clock's thread.
  class Stage {
   public:
    virtual ~Stage() = default;
    // Ends the transition that runs, if one does. The end it reports
    // through transitionEnded() changes nothing.
    virtual void stopTransition() = 0;
    // Runs the transition of slide `slide` (from its photo to the next, or to
    // the plain frame after the last slide) through `effect`, one step of
    // kStep percent every `delay` milliseconds.
    virtual void startTransition(int slide, int effect, std::uint16_t delay) = 0;
    // The show is over: nothing is to be seen any more.
    virtual void endShow() = 0;
  };

  enum class State {
    Idle,        // not started
    Playing,     // the first photo, the transitions and the stills between them
    FinalFrame,  // the last transition has ended
    Ended,       // endShow() was called
    Stopped,     // stop() was called
  };

  PreviewSchedule(std::vector<SlideValues> slides, ScheduleClock& clock, Stage& stage);
  ~PreviewSchedule();
  PreviewSchedule(const PreviewSchedule&) = delete;
  PreviewSchedule& operator=(const PreviewSchedule&) = delete;

  // The first photo shows from now.
  void start();
  // The player's report that a transition has ended, by itself or stopped.
  void transitionEnded();
  // Nothing more happens.
  void stop();

  State state() const { return state_; }
  // The slide whose transition starts next; once a transition has started,
  // the slide it leads to (the number of slides after the last).
  int slideIndex() const { return slideIndex_; }

  // The transition's frame delay: one transition of 100 / kStep frames lasts
  // `seconds`, truncated to whole milliseconds and kept within 0 to 65535.
  static std::uint16_t frameDelay(float seconds);

 private:
  void callAt(Ms at, void (PreviewSchedule::*step)());
  void startTransition();
  void endShow();

  std::vector<SlideValues> slides_;
  ScheduleClock& clock_;
  Stage& stage_;
  State state_ = State::Idle;
  int slideIndex_ = 0;
  Ms due_ = 0;  // when the step that runs was due
};

}  // namespace reelcraft
