#include "app/preview_schedule.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace reelcraft {

namespace {

// Whole milliseconds of `seconds`, truncated toward zero; no wait is below 0.
ScheduleClock::Ms waitOf(double seconds) {
  return std::max<ScheduleClock::Ms>(0, ScheduleClock::Ms(std::trunc(seconds * 1000.0)));
}

}  // namespace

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
  timer_.start(int(std::clamp<Ms>(at - now(), 0, INT32_MAX)));
}

void EventLoopClock::cancel() {
  timer_.stop();
  due_ = nullptr;
}

PreviewSchedule::PreviewSchedule(std::vector<SlideValues> slides, ScheduleClock& clock,
                                 Stage& stage)
    : slides_(std::move(slides)), clock_(clock), stage_(stage) {}

PreviewSchedule::~PreviewSchedule() {
  stop();
}

std::uint16_t PreviewSchedule::frameDelay(float seconds) {
  const double ms = std::trunc(double(seconds) * 1000.0 * kStep / 100.0);
  return std::uint16_t(std::clamp(ms, 0.0, 65535.0));
}

void PreviewSchedule::start() {
  if (state_ != State::Idle || slides_.empty()) return;
  state_ = State::Playing;
  slideIndex_ = 0;
  due_ = clock_.now();
  const SlideValues& first = slides_.front();
  callAt(due_ + waitOf(double(first.photoTime) - double(first.transitionTime)),
         &PreviewSchedule::startTransition);
}

void PreviewSchedule::callAt(Ms at, void (PreviewSchedule::*step)()) {
  clock_.callAt(at, [this, at, step] {
    due_ = at;
    (this->*step)();
  });
}

void PreviewSchedule::startTransition() {
  const int count = int(slides_.size());
  // The last transition outlasts the wait for a next one: there is none; the
  // show ends after it as always.
  if (slideIndex_ >= count) return;
  stage_.stopTransition();
  const SlideValues& current = slides_[std::size_t(slideIndex_)];
  const SlideValues& next =
      slideIndex_ < count - 1 ? slides_[std::size_t(slideIndex_) + 1] : current;
  // The transition itself, then the next slide's still part.
  callAt(due_ + waitOf(double(next.photoTime) - double(next.transitionTime) +
                       double(current.transitionTime)),
         &PreviewSchedule::startTransition);
  const int slide = slideIndex_++;
  stage_.startTransition(slide, current.effect, frameDelay(current.transitionTime));
}

void PreviewSchedule::transitionEnded() {
  if (state_ != State::Playing || slideIndex_ < int(slides_.size())) return;
  // The last transition, to the plain frame, has ended.
  state_ = State::FinalFrame;
  const SlideValues& last = slides_.back();
  callAt(clock_.now() + waitOf(double(last.photoTime) - double(last.transitionTime)),
         &PreviewSchedule::endShow);
}

void PreviewSchedule::endShow() {
  state_ = State::Ended;
  stage_.endShow();
}

void PreviewSchedule::stop() {
  if (state_ != State::Idle && state_ != State::Stopped) clock_.cancel();
  state_ = State::Stopped;
}

}  // namespace reelcraft
