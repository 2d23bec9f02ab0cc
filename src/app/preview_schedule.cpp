/*
 * Plays a preview's frames against a clock. EventLoopClock turns each callAt request into a
 * single-shot precise Qt timer. PreviewSchedule asks any ScheduleClock to call tick() when the
 * next frame is due. playFrom() anchors baseFrame_ to the clock's current time, and dueAt()
 * measures every later frame from that anchor, so a late tick skips frames rather than drifting. A
 * frame the stage cannot show yet halts time until pictureArrived() plays on from it.
 */
#include "app/preview_schedule.h"

#include <algorithm>
#include <utility>

namespace reelcraft {

EventLoopClock::EventLoopClock() {
  elapsed_.start();
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    // The call may ask for the next one.
    if (std::function<void()> due = std::exchange(due_, nullptr)) due();
  });
}

void EventLoopClock::callAt(Ms at, std::function<void()> due) {
  due_ = std::move(due);
  // A time already past gives a zero-length timeout, which fires on a later event-loop turn; the
  // clamp also keeps the delay within QTimer's int range.
  timer_.start(int(std::clamp<Ms>(at - now(), 0, INT32_MAX)));
}

void EventLoopClock::cancel() {
  timer_.stop();
  due_ = nullptr;
}

PreviewSchedule::PreviewSchedule(std::vector<Frame> slideStarts, Frame end, Frame hold,
                                 int frameRate, ScheduleClock& clock, Stage& stage)
    : slideStarts_(std::move(slideStarts)),
      end_(end),
      hold_(hold),
      frameRate_(std::max(1, frameRate)),
      clock_(clock),
      stage_(stage) {}

PreviewSchedule::~PreviewSchedule() {
  stop();
}

void PreviewSchedule::start(Frame frame) {
  if (state_ != State::Idle && state_ != State::Ended) return;
  state_ = State::Playing;
  playFrom(std::clamp<Frame>(frame, 0, end_));
}

ScheduleClock::Ms PreviewSchedule::dueAt(Frame frame) const {
  // Rounds up so the tick never lands before the frame is due: at 30 fps, base+1 is due 1029/30 =
  // 34 ms after baseMs_, and tick() then computes 34*30/1000 = 1.
  return baseMs_ + ((frame - baseFrame_) * 1000 + frameRate_ - 1) / frameRate_;
}

void PreviewSchedule::show(Frame frame) {
  position_ = frame;
  waiting_ = !stage_.showFrame(std::min(frame, end_));
}

void PreviewSchedule::halt() {
  // running_ makes this a no-op unless timeRuns was sent, so each timeStops follows one timeRuns.
  if (std::exchange(running_, false)) stage_.timeStops();
}

void PreviewSchedule::playFrom(Frame frame) {
  clock_.cancel();
  halt();
  show(frame);
  if (waiting_ || state_ != State::Playing) return;  // the time starts when the frame is there
  baseFrame_ = frame;
  baseMs_ = clock_.now();
  clock_.callAt(dueAt(frame >= end_ ? end_ + hold_ : frame + 1), [this] { tick(); });
  running_ = true;
  stage_.timeRuns(frame);
}

void PreviewSchedule::tick() {
  // The frame that elapsed time reaches, rounded down, but at least one past the frame shown: 100
  // ms in at 30 fps gives base+3.
  const Frame due =
      std::max(position_ + 1, baseFrame_ + (clock_.now() - baseMs_) * frameRate_ / 1000);
  if (due >= end_ + hold_) {
    halt();
    state_ = State::Ended;
    stage_.endShow();
    return;
  }
  const Frame frame = std::min(due, end_);
  show(frame);
  // A frame still loading stops time here, and pictureArrived() restarts play from it.
  if (waiting_ || state_ != State::Playing) return halt();
  clock_.callAt(dueAt(frame >= end_ ? end_ + hold_ : frame + 1), [this] { tick(); });
}

void PreviewSchedule::togglePause() {
  if (state_ == State::Playing) {
    clock_.cancel();
    halt();
    state_ = State::Paused;
  } else if (state_ == State::Paused) {
    state_ = State::Playing;
    playFrom(position_);
  } else if (state_ == State::Ended) {
    start(0);
  }
}

void PreviewSchedule::seek(Frame frame) {
  frame = std::clamp<Frame>(frame, 0, end_);
  if (state_ == State::Ended) state_ = State::Paused;
  if (state_ == State::Playing) {
    playFrom(frame);
  } else if (state_ == State::Paused) {
    show(frame);
  }
}

void PreviewSchedule::step(int frames) {
  // Pausing first cancels the clock, so the step below only shows a frame.
  if (state_ == State::Playing) togglePause();
  if (state_ == State::Ended) state_ = State::Paused;
  seek(position_ + frames);
}

int PreviewSchedule::slideOf(Frame frame) const {
  const auto after = std::upper_bound(slideStarts_.begin(), slideStarts_.end(), frame);
  // Frames before the first slide start count as slide 0.
  return std::max(0, int(after - slideStarts_.begin()) - 1);
}

void PreviewSchedule::previousSlide() {
  if (slideStarts_.empty()) return;
  seek(slideStarts_[std::size_t(std::max(0, slideOf(position_) - 1))]);
}

void PreviewSchedule::nextSlide() {
  const std::size_t next = std::size_t(slideOf(position_)) + 1;
  // Past the last slide, jumps to the end frame.
  seek(next < slideStarts_.size() ? slideStarts_[next] : end_);
}

void PreviewSchedule::pictureArrived() {
  if (!waiting_) return;
  if (state_ == State::Playing) {
    playFrom(position_);
  } else if (state_ == State::Paused) {
    show(position_);
  }
}

void PreviewSchedule::stop() {
  if (state_ != State::Idle && state_ != State::Stopped) clock_.cancel();
  halt();
  state_ = State::Stopped;
}

}  // namespace reelcraft
