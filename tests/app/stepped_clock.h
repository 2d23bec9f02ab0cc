#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

#include "app/preview_schedule.h"

namespace reelcraft::test {

// A clock that stands still until the test moves it on; calls that come due
// run inside advanceTo(), at their own time.
class SteppedClock : public ScheduleClock {
 public:
  // How long after its time each call runs, as a busy event loop would.
  Ms lateness = 0;

  Ms now() const override { return now_; }
  void callAt(Ms at, std::function<void()> due) override { pending_ = Call{at, std::move(due)}; }
  void cancel() override { pending_.reset(); }

  // When the call asked for is due, if one is.
  std::optional<Ms> dueAt() const {
    return pending_ ? std::optional<Ms>(pending_->at) : std::nullopt;
  }
  // Moves the time on to `t` (never back), running each call that comes due
  // on the way, including those that the calls themselves ask for.
  void advanceTo(Ms t) { run(t, true); }
  // The same, but a call due at `t` itself waits for the next move.
  void moveTo(Ms t) { run(t, false); }

 private:
  struct Call {
    Ms at;
    std::function<void()> due;
  };
  void run(Ms t, bool dueAtT) {
    while (pending_ && (pending_->at + lateness < t || (dueAtT && pending_->at + lateness == t))) {
      now_ = std::max(now_, pending_->at + lateness);
      std::function<void()> due = std::move(pending_->due);
      pending_.reset();
      due();
    }
    now_ = std::max(now_, t);
  }

  Ms now_ = 0;
  std::optional<Call> pending_;
};

}  // namespace reelcraft::test
