#include "player/transition_player.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstring>
#include <utility>

#include "effects/arith.h"
#include "effects/draw.h"
#include "effects/effects.h"

namespace reelcraft {

namespace {

constexpr std::string_view kCustomName = "Custom";

// The player whose worker runs on this thread, if any.
thread_local const TransitionPlayer* tlsWorkerOf = nullptr;

// Sets a flag for the lifetime of a scope, clearing it on every path.
class FlagScope {
 public:
  explicit FlagScope(std::atomic<bool>& flag) : flag_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  std::atomic<bool>& flag_;
};

// Unprivileged threads on Linux can only lower their priority, and the
// scheduler's idle class is the one step that matters for a worker: it then
// never competes with the program's own event thread.
void applyPriority(std::thread& thread, ThreadPriority priority) {
  if (priority != ThreadPriority::Idle) return;
  sched_param param{};
  pthread_setschedparam(thread.native_handle(), SCHED_IDLE, &param);
}

// One frame's bitmaps all have the same size and no padding: a single copy
// lets the library stream it past the cache, which row by row it would not.
void copyWhole(const Bitmap& from, Bitmap& to) {
  assert(from.width() == to.width() && from.height() == to.height());
  if (from.empty()) return;
  std::memcpy(to.data(), from.data(), std::size_t(from.width()) * from.height() * sizeof(Pixel));
}

std::int64_t wholeMilliseconds(PlayerHost::Clock::duration d) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}

}  // namespace

int nextTimedStep(int step, int current, int delayMs, std::int64_t elapsedMs, bool exactTiming) {
  if (elapsedMs <= delayMs) return step;
  if (!exactTiming) return current;
  if (delayMs <= 0) return 100;
  const int elapsed = int(std::min<std::int64_t>(elapsedMs, INT_MAX));
  return std::min(mulDiv(step, elapsed, delayMs), 100);
}

TransitionPlayer::TransitionPlayer(PlayerHost* host) : host_(host) {}

TransitionPlayer::~TransitionPlayer() {
  destroying_ = true;
  try {
    stop();
  } catch (...) {
    // A failed last frame has nobody left to tell.
  }
  if (worker_.joinable()) {  // whatever state stop() found, no worker outlives its player
    requestWorkerStop();
    worker_.join();
  }
}

// --- Pictures and properties -------------------------------------------------

void TransitionPlayer::setPicture(Bitmap picture) {
  picture_ = std::move(picture);
  pictureChanged();
}

void TransitionPlayer::clearPicture() {
  picture_.reset();
  pictureChanged();
}

void TransitionPlayer::pictureChanged() {
  if (destroying_) return;
  if (picture_ && autoSize_) sizeToPicture();
  raise(events.onChange);
}

void TransitionPlayer::setBgPicture(Bitmap picture) {
  bgPicture_ = std::move(picture);
  if (bgMode_ != BackgroundMode::None) backgroundChanged();
}

void TransitionPlayer::clearBgPicture() {
  bgPicture_.reset();
  if (bgMode_ != BackgroundMode::None) backgroundChanged();
}

void TransitionPlayer::setBgMode(BackgroundMode mode) {
  if (mode == bgMode_) return;
  bgMode_ = mode;
  if (bgPicture_) backgroundChanged();
}

void TransitionPlayer::backgroundChanged() {
  if (oldFromBackground_ && busy_) updateOldPic(true);
  invalidateAll();
}

Background TransitionPlayer::background() const {
  return {bgPicture(), bgMode_, color_};
}

void TransitionPlayer::setStyle(int style) {
  if (style == style_ || style < 0 || style > kEffectCount) return;
  {
    std::lock_guard lock(lock_);
    style_ = style;
  }
  if (busy_ && manual_ && !stopping_) {
    updateDisplay();
    invalidate(displayRect_);
  }
}

void TransitionPlayer::setStyleName(std::string_view name) {
  if (equalIgnoringCase(name, kCustomName)) {
    setStyle(kCustomStyle);
  } else if (const std::optional<int> number = effectByName(name)) {
    setStyle(*number);
  }
}

std::string TransitionPlayer::styleName() const {
  const int style = style_;
  return style == kCustomStyle ? std::string(kCustomName) : std::string(effect(style).name);
}

int TransitionPlayer::appendStyleNames(std::vector<std::string>& names) {
  const std::span<const Effect> all = effects();
  names.reserve(names.size() + all.size());
  for (const Effect& e : all) names.emplace_back(e.name);
  return int(all.size());
}

void TransitionPlayer::setStep(int step) {
  step_ = std::clamp(step, 1, 100);
}

void TransitionPlayer::setManual(bool manual) {
  if (manual == manual_) return;
  manual_ = manual;
  if (host_) host_->interruptEvents();  // an inline timed loop further down leaves
  waitForThread();  // the worker's end finds the player manual: the transition stays prepared
  if (!busy_) {
    progress_ = reverse_ ? 100 : 0;
  } else if (!manual_) {
    animate();  // carries on from the current progress
  }
}

void TransitionPlayer::setCenter(bool on) {
  if (on == display_.center) return;
  display_.center = on;
  layoutChanged();
}

void TransitionPlayer::setStretch(bool on) {
  if (on == display_.stretch) return;
  display_.stretch = on;
  layoutChanged();
}

void TransitionPlayer::setProportional(bool on) {
  if (on == display_.proportional) return;
  display_.proportional = on;
  layoutChanged();
}

void TransitionPlayer::layoutChanged() {
  updateDisplayRect();
  if (!screenBitmap_.empty()) invalidateAll();
}

void TransitionPlayer::setFrameWidth(int width) {
  width = std::max(width, 0);
  if (width == display_.frameWidth) return;
  display_.frameWidth = width;
  if (autoSize_) sizeToPicture();
  if (!screenBitmap_.empty()) layoutChanged();
}

void TransitionPlayer::setFrameColor(Pixel color) {
  if (color == frameColor_) return;
  frameColor_ = color;
  if (display_.frameWidth > 0 && !screenBitmap_.empty()) invalidateAll();
}

void TransitionPlayer::setColor(Pixel color) {
  if (color == color_) return;
  color_ = color;
  invalidateAll();
}

void TransitionPlayer::setAutoSize(bool on) {
  if (on == autoSize_) return;
  autoSize_ = on;
  if (on) sizeToPicture();
}

void TransitionPlayer::sizeToPicture() {
  if (!picture_ || !host_) return;
  const int border = 2 * display_.frameWidth;
  host_->resizeClient(picture_->width() + border, picture_->height() + border);
}

// --- Display -----------------------------------------------------------------

Rect TransitionPlayer::clientRect() const {
  if (host_) return host_->clientRect();
  const int border = 2 * display_.frameWidth;
  return {0, 0, pictureRect_.width() + border, pictureRect_.height() + border};
}

void TransitionPlayer::invalidate(const Rect& area) {
  if (host_) host_->invalidate(area);
}

Bitmap TransitionPlayer::shownFrame() const {
  std::lock_guard lock(lock_);
  return screenBitmap_;
}

void TransitionPlayer::updateDisplayRect() {
  updateDisplayRect(true);
}

void TransitionPlayer::updateDisplayRect(bool recompose) {
  const Rect client = clientRect();
  displayRect_ = displayRectFor(client.width(), client.height(), pictureRect_.width(),
                                pictureRect_.height(), display_);
  if (oldFromBackground_ && busy_) updateOldPic(recompose);
}

// Renders the background that lies under the display rectangle into the
// outgoing picture, scaled to the frame's size.
void TransitionPlayer::updateOldPic(bool recompose) {
  const Rect shown = displayRect_;
  const Rect client = clientRect();
  const Background bg = background();
  if (shown.width() == pictureRect_.width() && shown.height() == pictureRect_.height()) {
    std::lock_guard lock(lock_);
    drawBackground(oldBitmap_.view(), {shown.left, shown.top}, bg, client);
  } else if (!shown.empty()) {
    Bitmap under(shown.width(), shown.height());
    drawBackground(under.view(), {shown.left, shown.top}, bg, client);
    std::lock_guard lock(lock_);
    stretchRect(oldBitmap_.view(), under.view(), {0, 0, shown.width(), shown.height()}, 0, 0,
                pictureRect_.width(), pictureRect_.height());
  }
  // A manual frame starts from the new outgoing picture at once; a timed one
  // picks it up with its next frame.
  if (recompose && busy_ && manual_ && !stopping_) updateDisplay();
}

// --- Transitions -------------------------------------------------------------

void TransitionPlayer::raise(const PlayerEvents::Frame& event, const BitmapView& screen) {
  if (event) event(*this, pictureBitmap_.view(), screen);
}

void TransitionPlayer::raise(const PlayerEvents::Notify& event) {
  if (event) event(*this);
}

void TransitionPlayer::execute() {
  if (!picture_ || busy_) return;
  busy_ = true;
  ++transitionSerial_;
  try {
    prepare();
    if (!manual_ && !stopping_) animate();
  } catch (...) {
    {
      std::lock_guard lock(lock_);
      pictureBitmap_ = Bitmap();
      oldBitmap_ = Bitmap();
    }
    busy_ = false;
    throw;
  }
}

void TransitionPlayer::prepare() {
  const int w = picture_->width(), h = picture_->height();
  {
    std::lock_guard lock(lock_);
    oldFromBackground_ = !(overDraw_ && !screenBitmap_.empty() && screenBitmap_.width() == w &&
                           screenBitmap_.height() == h);
    // Either the last frame shown, or a canvas that the background is drawn
    // onto below.
    oldBitmap_ = oldFromBackground_ ? Bitmap(w, h, color_) : screenBitmap_;
    pictureBitmap_ = *picture_;
    pictureRect_ = {0, 0, w, h};
  }
  // Renders the outgoing picture from the background where needed, without
  // composing a frame: nothing is shown of this transition before the first
  // progress value.
  updateDisplayRect(false);
  {
    std::lock_guard lock(lock_);
    screenBitmap_ = oldBitmap_;
  }
  progress_ = reverse_ ? 100 : 0;
  invalidateAll();
  raise(events.onStart, oldBitmap_.view());
}

void TransitionPlayer::unprepare(bool completed) {
  busy_ = false;
  {
    std::lock_guard lock(lock_);
    pictureBitmap_ = Bitmap();
    oldBitmap_ = Bitmap();
  }
  if (destroying_) return;
  if (completed) raise(events.onComplete);
  raise(events.onStop);
}

void TransitionPlayer::stop() {
  if (!busy_ || stopping_) return;
  if (onWorkerThread()) {
    // The worker cannot wait for itself: it leaves its loop, and the host's
    // thread ends the transition as stopped.
    {
      std::lock_guard lock(workerMutex_);
      workerAborted_ = true;
    }
    requestWorkerStop();
    return;
  }
  FlagScope stopping(stopping_);
  if (host_) host_->interruptEvents();  // an inline timed loop further down leaves
  if (manual_ || !waitForThread()) unprepare(false);
}

void TransitionPlayer::clear() {
  if (busy_ || screenBitmap_.empty()) return;
  {
    std::lock_guard lock(lock_);
    screenBitmap_ = Bitmap();
  }
  pictureRect_ = {};
  displayRect_ = {};
  invalidateAll();
}

void TransitionPlayer::setProgress(int progress) {
  progress = std::clamp(progress, 0, 100);
  if (!busy_ || progress == progress_) return;
  {
    std::lock_guard lock(lock_);
    progress_ = progress;
    updateDisplay();
  }
  repaintFrame();
  if (!destroying_) raise(events.onProgress);
}

void TransitionPlayer::updateDisplay() {
  std::lock_guard lock(lock_);
  // Every frame starts from the outgoing picture: an effect never sees its
  // own previous frame.
  copyWhole(oldBitmap_, screenBitmap_);
  raise(events.onBeforeNewFrame, screenBitmap_.view());
  if (!busy_) return;  // the handler ended the transition, and its pictures are gone
  const int progress = progress_;
  if (progress == 100) {
    copyWhole(pictureBitmap_, screenBitmap_);
  } else if (progress > 0) {
    const int style = style_;
    if (style == kCustomStyle) {
      raise(events.onCustomDraw, screenBitmap_.view());
    } else if (!screenBitmap_.empty()) {
      drawEffect(style, screenBitmap_.view(), pictureBitmap_.view(), progress);
    }
  }
  raise(events.onAfterNewFrame, screenBitmap_.view());
}

// Shows the frame just composed before the next one is started. The worker
// never paints: it asks the host's thread to, and waits until that is done or
// until it is told to stop, whichever comes first.
void TransitionPlayer::repaintFrame() {
  if (!host_) return;
  if (!onWorkerThread()) {
    host_->repaintNow(displayRect_);
    return;
  }
  std::uint64_t ticket;
  {
    std::lock_guard lock(workerMutex_);
    if (stopRequested_) return;
    ticket = ++repaintsRequested_;
  }
  host_->post([this, alive = std::weak_ptr(alive_), ticket] {
    if (alive.expired()) return;
    host_->repaintNow(displayRect_);
    {
      std::lock_guard lock(workerMutex_);
      repaintsDone_ = std::max(repaintsDone_.load(), ticket);
    }
    workerWake_.notify_all();
  });
  std::unique_lock lock(workerMutex_);
  workerWake_.wait(lock, [&] { return stopRequested_ || repaintsDone_ >= ticket; });
}

// --- Timed mode --------------------------------------------------------------

void TransitionPlayer::animate() {
  if (!threaded_ || !host_) {
    animateInline();
    return;
  }
  {
    std::lock_guard lock(workerMutex_);
    stopRequested_ = false;
    workerAborted_ = false;
    workerError_ = nullptr;
  }
  const std::uint64_t generation = ++workerGeneration_;
  worker_ = std::thread([this, generation] { runWorker(generation); });
  applyPriority(worker_, threadPriority_);
}

bool TransitionPlayer::updateProgress(int delta) {
  const int progress = progress_;
  const bool reverse = reverse_;
  if (!reverse) {
    setProgress(progress < 100 - delta ? progress + delta : 100);
  } else {
    setProgress(delta < progress ? progress - delta : 0);
  }
  return progress_ != (reverse ? 0 : 100);
}

// Timed mode on the caller's thread: between frames the host's events are
// handled, and a stop() or setManual() among them ends the loop.
void TransitionPlayer::animateInline() {
  const std::uint64_t serial = transitionSerial_;
  const auto mine = [&] { return busy_ && transitionSerial_ == serial; };
  int step = step_;
  while (mine() && !manual_ && !stopping_) {
    const Clock::time_point start = Clock::now();
    if (!updateProgress(step) || !mine()) break;
    const std::int64_t elapsed = wholeMilliseconds(Clock::now() - start);
    const int delay = delay_;
    if (elapsed <= delay) {
      const Clock::time_point deadline = start + std::chrono::milliseconds(delay);
      if (host_) {
        host_->processEventsUntil(deadline);
      } else {
        std::this_thread::sleep_until(deadline);
      }
    }
    step = nextTimedStep(step_, step, delay, elapsed, exactTiming_);
  }
  if (mine() && (stopping_ || !manual_)) unprepare(!stopping_);
}

// The worker: composes frame after frame until the end or until told to
// stop, waiting out each frame's delay; a stop request wakes every wait. It
// reports its end by posting to the host's thread, which joins it.
void TransitionPlayer::runWorker(std::uint64_t generation) {
  tlsWorkerOf = this;
  try {
    int step = step_;
    while (true) {
      {
        std::lock_guard lock(workerMutex_);
        if (stopRequested_) break;
      }
      const Clock::time_point start = Clock::now();
      if (!updateProgress(step)) break;
      const std::int64_t elapsed = wholeMilliseconds(Clock::now() - start);
      const int delay = delay_;
      std::unique_lock lock(workerMutex_);
      if (elapsed <= delay)
        workerWake_.wait_until(lock, start + std::chrono::milliseconds(delay),
                               [&] { return stopRequested_.load(); });
      step = nextTimedStep(step_, step, delay, elapsed, exactTiming_);
    }
  } catch (...) {
    std::lock_guard lock(workerMutex_);
    workerError_ = std::current_exception();
    workerAborted_ = true;
  }
  tlsWorkerOf = nullptr;
  host_->post([this, alive = std::weak_ptr(alive_), generation] {
    if (!alive.expired()) threadDone(generation);
  });
}

bool TransitionPlayer::onWorkerThread() const {
  return tlsWorkerOf == this;
}

void TransitionPlayer::requestWorkerStop() {
  {
    std::lock_guard lock(workerMutex_);
    stopRequested_ = true;
  }
  workerWake_.notify_all();
}

// The worker's own report that it has ended. A report from a worker that
// stop() or setManual() has already joined is stale and changes nothing.
void TransitionPlayer::threadDone(std::uint64_t generation) {
  if (generation == workerGeneration_ && worker_.joinable()) threadTerminated();
}

bool TransitionPlayer::waitForThread() {
  if (!worker_.joinable()) return false;
  requestWorkerStop();
  threadTerminated();
  return true;
}

void TransitionPlayer::threadTerminated() {
  worker_.join();
  bool aborted;
  std::exception_ptr error;
  {
    std::lock_guard lock(workerMutex_);
    aborted = std::exchange(workerAborted_, false);
    error = std::exchange(workerError_, nullptr);
  }
  if (stopping_ || aborted || !manual_) unprepare(!stopping_ && !aborted);
  if (error) std::rethrow_exception(error);
}

}  // namespace reelcraft
