#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "effects/bitmap.h"
#include "effects/geometry.h"
#include "player/display_layout.h"

namespace reelcraft {

class TransitionPlayer;

// What a player needs from whatever shows it: a window (the Qt widget), or a
// test's fake. The host has one thread of its own, its event thread; every
// call below is made on that thread except post(), which a worker thread
// also makes.
class PlayerHost {
 public:
  using Clock = std::chrono::steady_clock;

  virtual ~PlayerHost() = default;

  // The client area; its top-left corner is (0, 0).
  virtual Rect clientRect() const = 0;
  // Makes the client area width x height (the player's auto-size).
  virtual void resizeClient(int width, int height) = 0;
  // Schedules a repaint of `area` and returns at once.
  virtual void invalidate(const Rect& area) = 0;
  // Repaints `area` before returning.
  virtual void repaintNow(const Rect& area) = 0;
  // Runs `task` later on the event thread, in the order posted. Safe to call
  // from any thread. A player guards its own tasks, so a task that runs after
  // its player is gone does nothing.
  virtual void post(std::function<void()> task) = 0;
  // Handles the host's events until `deadline` or until interruptEvents(),
  // handling what is pending at least once.
  virtual void processEventsUntil(Clock::time_point deadline) = 0;
  // Ends a processEventsUntil() running further down the stack.
  virtual void interruptEvents() = 0;
};

// The step of the next timed frame after one that took `elapsedMs`: the
// normal `step` when the frame kept within `delayMs`; otherwise, with exact
// timing, `step` scaled by elapsedMs / delayMs (at most 100, and 100 when the
// delay is 0: a transition meant to take no time ends at the next frame);
// otherwise `current`, the step in use, unchanged.
int nextTimedStep(int step, int current, int delayMs, std::int64_t elapsedMs, bool exactTiming);

enum class ThreadPriority { Idle, Lowest, Lower, Normal, Higher, Highest, TimeCritical };

// The events of a player. `picture` is the incoming picture of the running
// transition and `screen` the frame being composed (for onStart: the
// outgoing picture). onBeforeNewFrame, onCustomDraw, onAfterNewFrame and
// onProgress run on whichever thread composes the frame: the caller's in
// manual and inline timed mode, the worker's in threaded timed mode. All
// other events run on the host's thread. Assign handlers while no threaded
// transition runs.
struct PlayerEvents {
  using Notify = std::function<void(TransitionPlayer&)>;
  using Frame = std::function<void(TransitionPlayer&, const ConstBitmapView& picture,
                                   const BitmapView& screen)>;
  Notify onChange;    // the picture was set or cleared
  Notify onProgress;  // a frame was composed and shown
  Notify onComplete;  // a transition reached its end by itself
  Notify onStop;      // a transition ended, completed or stopped
  Frame onStart;
  Frame onBeforeNewFrame;
  Frame onAfterNewFrame;
  Frame onCustomDraw;  // draws the frames of style 0
};

// Turns an outgoing picture into the incoming `picture` through one of the
// transition effects, one frame per progress value from 0 to 100 (or 100 to
// 0 in reverse). The progress is either set by the caller (manual mode) or
// advanced on a clock (timed mode), inline or on a worker thread.
//
// Threads: everything is called on the host's event thread (any one thread
// when there is no host), except that frame events on the worker may call
// stop(), setStyle(), progress(), style(), busy() and shownFrame(). The worker
// reads style, step, delay, exact timing and reverse afresh every frame, so
// they may change while it runs. The worker only composes and waits; the
// host's thread repaints, and it ends every transition.
//
// Without a host the player behaves as if it were auto-sized to its picture,
// repaints nothing, and runs timed transitions inline.
class TransitionPlayer {
 public:
  using Clock = PlayerHost::Clock;

  static constexpr int kCustomStyle = 0;
  static constexpr int kDefaultStyle = 51;

  explicit TransitionPlayer(PlayerHost* host = nullptr);
  ~TransitionPlayer();
  TransitionPlayer(const TransitionPlayer&) = delete;
  TransitionPlayer& operator=(const TransitionPlayer&) = delete;

  PlayerEvents events;

  // The incoming picture of the next transition. A running transition keeps
  // the copy it took when it started.
  void setPicture(Bitmap picture);
  void clearPicture();
  bool hasPicture() const { return picture_.has_value(); }
  const Bitmap* picture() const { return picture_ ? &*picture_ : nullptr; }
  // No picture, or one without pixels.
  bool empty() const { return !picture_ || picture_->empty(); }

  // The background: drawn around the frame, and the outgoing picture of a
  // transition that has no fitting last frame to start from.
  void setBgPicture(Bitmap picture);
  void clearBgPicture();
  const Bitmap* bgPicture() const { return bgPicture_ ? &*bgPicture_ : nullptr; }
  void setBgMode(BackgroundMode mode);
  BackgroundMode bgMode() const { return bgMode_; }

  // 0 (custom drawing, "Custom") or an effect number 1 to kEffectCount.
  // Above that is ignored. In a manual transition the current frame is
  // composed again with the new effect at once.
  void setStyle(int style);
  int style() const { return style_; }
  void setStyleName(std::string_view name);
  std::string styleName() const;
  // Appends the names of all effects in number order; returns how many.
  static int appendStyleNames(std::vector<std::string>& names);

  // Progress added per timed frame, kept in 1 to 100.
  void setStep(int step);
  int step() const { return step_; }
  // Milliseconds per timed frame.
  void setDelay(std::uint16_t delay) { delay_ = delay; }
  std::uint16_t delay() const { return delay_; }
  // A timed frame that took longer than the delay enlarges the next step in
  // proportion, so the transition keeps its length.
  void setExactTiming(bool on) { exactTiming_ = on; }
  bool exactTiming() const { return exactTiming_; }
  void setManual(bool manual);
  bool manual() const { return manual_; }
  void setReverse(bool reverse) { reverse_ = reverse; }
  bool reverse() const { return reverse_; }
  void setThreaded(bool threaded) { threaded_ = threaded; }
  bool threaded() const { return threaded_; }
  void setThreadPriority(ThreadPriority priority) { threadPriority_ = priority; }
  ThreadPriority threadPriority() const { return threadPriority_; }
  // A transition starts from the frame shown last when that has the
  // picture's size; otherwise from the background.
  void setOverDraw(bool on) { overDraw_ = on; }
  bool overDraw() const { return overDraw_; }

  // Placement of the frame in the client area (see displayRectFor) and the
  // border around it.
  void setCenter(bool on);
  bool center() const { return display_.center; }
  void setStretch(bool on);
  bool stretch() const { return display_.stretch; }
  void setProportional(bool on);
  bool proportional() const { return display_.proportional; }
  void setFrameWidth(int width);
  int frameWidth() const { return display_.frameWidth; }
  void setFrameColor(Pixel color);
  Pixel frameColor() const { return frameColor_; }
  // Fills behind the background and wherever it leaves the client uncovered.
  void setColor(Pixel color);
  Pixel color() const { return color_; }
  // Sizes the client area to the picture plus the border.
  void setAutoSize(bool on);
  bool autoSize() const { return autoSize_; }

  // Starts a transition to the picture. Manual mode only prepares it: the
  // progress is 0 (100 in reverse) and no frame is composed. Timed inline
  // mode returns when the transition has ended. Does nothing without a
  // picture or while one runs.
  void execute();
  // Ends the running transition, waiting for its worker: onStop, never
  // onComplete.
  void stop();
  // Forgets the frame shown last, so that the background shows alone.
  // Ignored while a transition runs.
  void clear();

  // Composes and shows the frame for `progress` (above 100 counts as 100).
  // Ignored unless a transition runs and the value differs from the current.
  void setProgress(int progress);
  int progress() const { return progress_; }
  bool busy() const { return busy_; }
  // Whether a worker thread exists (one runs or has yet to be ended).
  bool hasWorker() const { return worker_.joinable(); }

  // The frame's own rectangle, (0, 0, W, H), and where it is shown.
  Rect pictureRect() const { return pictureRect_; }
  Rect displayRect() const { return displayRect_; }
  // Recomputes displayRect(), e.g. after the client area changed size.
  void updateDisplayRect();
  // The background as it is to be drawn around the frame.
  Background background() const;

  // A copy of the frame shown last.
  Bitmap shownFrame() const;
  // Calls f(screen) with the frame shown last, never while one is half
  // composed.
  template <typename F>
  void withScreen(F&& f) const {
    std::lock_guard lock(lock_);
    f(screenBitmap_.view());
  }

 private:
  void prepare();
  void unprepare(bool completed);
  void updateDisplay();
  void updateOldPic(bool recompose);
  void updateDisplayRect(bool recompose);
  void raise(const PlayerEvents::Frame& event, const BitmapView& screen);
  void raise(const PlayerEvents::Notify& event);
  void animate();
  void animateInline();
  bool updateProgress(int delta);
  bool waitForThread();
  void threadTerminated();
  void threadDone(std::uint64_t generation);
  void runWorker(std::uint64_t generation);
  void repaintFrame();
  void requestWorkerStop();
  bool onWorkerThread() const;
  Rect clientRect() const;
  void invalidate(const Rect& area);
  void invalidateAll() { invalidate(clientRect()); }
  void sizeToPicture();
  void pictureChanged();
  void backgroundChanged();
  void layoutChanged();

  PlayerHost* host_;

  std::optional<Bitmap> picture_;
  std::optional<Bitmap> bgPicture_;
  BackgroundMode bgMode_ = BackgroundMode::Tiled;
  std::atomic<int> style_{kDefaultStyle};
  std::atomic<int> step_{4};
  std::atomic<std::uint16_t> delay_{40};
  std::atomic<bool> exactTiming_{false};
  std::atomic<bool> manual_{false};
  std::atomic<bool> reverse_{false};
  bool threaded_ = true;
  ThreadPriority threadPriority_ = ThreadPriority::Normal;
  bool overDraw_ = true;
  DisplayOptions display_;
  Pixel frameColor_ = 0xB4B4B4;  // the usual active-border grey
  Pixel color_ = 0xFFFFFF;       // the usual window white
  bool autoSize_ = false;

  // Guards progress, style changes and the pixels of the three bitmaps: held
  // for the whole composition of a frame and while the frame is painted.
  // Recursive, so that frame events may call back into the player.
  mutable std::recursive_mutex lock_;
  Bitmap screenBitmap_;   // the frame shown; kept after a transition
  Bitmap pictureBitmap_;  // the incoming picture, while busy
  Bitmap oldBitmap_;      // the outgoing picture, while busy
  Rect pictureRect_;
  Rect displayRect_;
  std::atomic<int> progress_{0};
  std::atomic<bool> busy_{false};
  std::atomic<bool> stopping_{false};
  bool oldFromBackground_ = false;
  std::atomic<bool> destroying_{false};
  std::uint64_t transitionSerial_ = 0;  // counts execute() calls that started one

  // The worker of a threaded timed transition and what it shares with the
  // host's thread, guarded by workerMutex_. The two that the waits' conditions
  // read are atomic as well: libstdc++ takes the mutex again inside its own
  // library when a wait ends, where the thread sanitizer does not see it.
  std::thread worker_;
  std::uint64_t workerGeneration_ = 0;
  std::mutex workerMutex_;
  std::condition_variable workerWake_;
  std::atomic<bool> stopRequested_{false};
  bool workerAborted_ = false;  // stopped from its own thread, or a frame failed
  std::exception_ptr workerError_;
  std::uint64_t repaintsRequested_ = 0;
  std::atomic<std::uint64_t> repaintsDone_{0};

  // Tasks posted to the host hold this weakly and do nothing once it is gone.
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace reelcraft
