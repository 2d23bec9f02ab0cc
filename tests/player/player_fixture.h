#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "player/transition_player.h"

namespace reelcraft::testing {

using namespace std::chrono_literals;

// A host whose event thread is the test's own: what a worker posts waits in
// a queue until the test runs it, as a window's messages wait for its loop.
class FakeHost : public PlayerHost {
 public:
  Rect client{0, 0, 200, 200};
  std::vector<Rect> invalidated;
  int repaints = 0;
  std::optional<std::pair<int, int>> resizedTo;

  Rect clientRect() const override { return client; }
  void resizeClient(int width, int height) override {
    client = {0, 0, width, height};
    resizedTo = {width, height};
  }
  void invalidate(const Rect& area) override { invalidated.push_back(area); }
  void repaintNow(const Rect&) override { ++repaints; }
  void post(std::function<void()> task) override {
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(std::move(task));
    }
    posted_.notify_all();
  }
  void processEventsUntil(Clock::time_point deadline) override {
    interrupted_ = false;
    runPending();
    while (!interrupted_ && runNext(deadline)) {
    }
  }
  void interruptEvents() override { interrupted_ = true; }

  // Runs what is queued now.
  void runPending() {
    while (std::optional<std::function<void()>> task = take(Clock::now())) (*task)();
  }
  // Runs tasks as they come until `done` holds; false if it does not within
  // the timeout.
  bool runUntil(const std::function<bool()>& done, std::chrono::seconds timeout = 30s) {
    const Clock::time_point deadline = Clock::now() + timeout;
    while (!done())
      if (!runNext(deadline)) return done();
    return true;
  }

 private:
  // Waits until a task is queued or the deadline passes; runs it.
  bool runNext(Clock::time_point deadline) {
    std::optional<std::function<void()>> task = take(deadline);
    if (!task) return false;
    (*task)();
    return true;
  }
  std::optional<std::function<void()>> take(Clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    if (!posted_.wait_until(lock, deadline, [&] { return !queue_.empty(); })) return std::nullopt;
    std::function<void()> task = std::move(queue_.front());
    queue_.pop_front();
    return task;
  }

  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> queue_;
  bool interrupted_ = false;
};

// Every event of a player, in order, with the progress at the time and the
// thread it ran on.
class EventLog {
 public:
  struct Entry {
    std::string name;
    int progress;
    std::thread::id thread;
  };

  void attach(TransitionPlayer& player) {
    const auto notify = [this](const char* name) {
      return [this, name](TransitionPlayer& p) { add(name, p.progress()); };
    };
    const auto frame = [this](const char* name) {
      return [this, name](TransitionPlayer& p, const ConstBitmapView&, const BitmapView&) {
        add(name, p.progress());
      };
    };
    player.events.onChange = notify("change");
    player.events.onProgress = notify("progress");
    player.events.onComplete = notify("complete");
    player.events.onStop = notify("stop");
    player.events.onStart = frame("start");
    player.events.onBeforeNewFrame = frame("before");
    player.events.onAfterNewFrame = frame("after");
  }

  void add(const std::string& name, int progress) {
    std::lock_guard lock(mutex_);
    entries_.push_back({name, progress, std::this_thread::get_id()});
  }
  // The names, frame events with their progress ("after 50").
  std::vector<std::string> names() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const Entry& e : entries_)
      out.push_back(e.name == "before" || e.name == "after" || e.name == "progress"
                        ? e.name + " " + std::to_string(e.progress)
                        : e.name);
    return out;
  }
  std::vector<Entry> entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
  }
  // The progress of every `name` event, in order.
  std::vector<int> progressOf(const std::string& name) const {
    std::vector<int> out;
    for (const Entry& e : entries())
      if (e.name == name) out.push_back(e.progress);
    return out;
  }
  int count(const std::string& name) const { return int(progressOf(name).size()); }
  void clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

// Set once by one thread, waited for by another.
class Signal {
 public:
  void set() {
    {
      std::lock_guard lock(mutex_);
      set_ = true;
    }
    changed_.notify_all();
  }
  bool waitFor(std::chrono::seconds timeout = 30s) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return set_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool set_ = false;
};

// Ends the test program if the scope takes longer than a deadlock could
// explain away: a hang would otherwise stall the whole test run.
class Watchdog {
 public:
  explicit Watchdog(std::chrono::seconds limit = 60s)
      : thread_([this, limit] {
          if (!done_.waitFor(limit)) {
            std::fputs("Watchdog: the test hung (deadlock?)\n", stderr);
            std::abort();
          }
        }) {}
  ~Watchdog() {
    done_.set();
    thread_.join();
  }

 private:
  Signal done_;
  std::thread thread_;
};

// Starts a threaded transition and waits until its worker has composed a
// frame. Unless the host's thread serves the worker, it then waits for its
// repaint. Takes over onAfterNewFrame.
inline bool executeUntilComposed(TransitionPlayer& player) {
  const auto composed = std::make_shared<Signal>();
  player.events.onAfterNewFrame = [composed](TransitionPlayer&, const ConstBitmapView&,
                                             const BitmapView&) { composed->set(); };
  player.execute();
  return composed->waitFor();
}

}  // namespace reelcraft::testing
