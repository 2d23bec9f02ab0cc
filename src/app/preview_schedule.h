#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <vector>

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

// The timeline of a preview: the video's frames in real time, from a given
// frame on, with pause, steps and jumps. Frame n is due (n - m) / frame rate
// seconds after frame m started playing; a frame that comes due while the
// one before is still late is skipped, so the show keeps its time. After
// the video's last frame, frame `end` (the video's frame count) is the plain
// frame the last transition leads to; it stays for `hold` frames' time and
// then the show ends.
//
// A frame the stage cannot show yet (its photo is still being read) stops
// the time until the stage says it has arrived: the show then goes on from
// that frame, as a late photo did before.
class PreviewSchedule {
 public:
  using Ms = ScheduleClock::Ms;
  using Frame = std::int64_t;

  // What the schedule asks of the window; called on the clock's thread.
  class Stage {
   public:
    virtual ~Stage() = default;
    // Shows frame `frame`; false while its pictures are still being read.
    virtual bool showFrame(Frame frame) = 0;
    // The show is over: nothing is to be seen any more.
    virtual void endShow() = 0;
    // The time runs from the start of frame `frame` on (the sound follows),
    // or stands still: paused, waiting for a photo, ended or stopped.
    virtual void timeRuns(Frame frame) = 0;
    virtual void timeStops() = 0;
  };

  enum class State {
    Idle,     // not started
    Playing,  // frames come in real time
    Paused,   // the frame at position() stays
    Ended,    // endShow() was called
    Stopped,  // stop() was called
  };

  // `slideStarts` holds each slide's first frame, in order.
  PreviewSchedule(std::vector<Frame> slideStarts, Frame end, Frame hold, int frameRate,
                  ScheduleClock& clock, Stage& stage);
  ~PreviewSchedule();
  PreviewSchedule(const PreviewSchedule&) = delete;
  PreviewSchedule& operator=(const PreviewSchedule&) = delete;

  // Plays from frame `frame`.
  void start(Frame frame = 0);
  // Playing pauses on the frame shown; paused, it plays on from there (after
  // the end, from the start).
  void togglePause();
  // Shows frame `frame` (kept within the show); playing goes on from it.
  void seek(Frame frame);
  // Pauses and shows the frame `frames` on (back when negative).
  void step(int frames);
  // To the start of the slide before or after the one shown.
  void previousSlide();
  void nextSlide();
  // The stage's pictures have arrived: a frame that waited for them shows.
  void pictureArrived();
  // Nothing more happens.
  void stop();

  State state() const { return state_; }
  // The frame shown, or the one waiting for its pictures.
  Frame position() const { return position_; }
  Frame end() const { return end_; }
  // The slide that frame `frame` belongs to.
  int slideOf(Frame frame) const;
  // Whether position() waits for its pictures.
  bool waiting() const { return waiting_; }

 private:
  void show(Frame frame);
  void halt();
  void tick();
  void playFrom(Frame frame);
  Ms dueAt(Frame frame) const;

  const std::vector<Frame> slideStarts_;
  const Frame end_;
  const Frame hold_;
  const int frameRate_;
  ScheduleClock& clock_;
  Stage& stage_;
  State state_ = State::Idle;
  Frame position_ = 0;
  bool waiting_ = false;
  bool running_ = false;  // the stage was told the time runs
  // Frame `baseFrame_` was due at `baseMs_`.
  Frame baseFrame_ = 0;
  Ms baseMs_ = 0;
};

}  // namespace reelcraft
