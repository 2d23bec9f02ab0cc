#pragma once

// How long the GUI thread goes without handling its events.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace reelcraft::bench {

// Runs the event loop until `done`, ticking every 2 ms; returns the longest
// gap between two ticks, in milliseconds: how long the GUI thread was away.
inline double longestPause(const std::function<bool()>& done) {
  QEventLoop loop;
  QTimer tick;
  tick.setInterval(2);
  QElapsedTimer clock;
  qint64 last = 0, longest = 0;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    longest = std::max(longest, now - last);
    last = now;
    if (done()) loop.quit();
  });
  clock.start();
  tick.start();
  loop.exec();
  return double(longest) / 1e6;
}

}  // namespace reelcraft::bench
