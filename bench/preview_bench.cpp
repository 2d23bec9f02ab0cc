// The preview in real time: a show of camera photos played by the preview
// window on a real X server, timed from inside.
//
//   frames    every frame the player showed, and how late each was against
//             the show's own timeline: the moment the schedule set for its
//             transition plus its place in that transition (progress p is
//             due (p - step) percent of the transition time after the start,
//             since a transition shows its first frame at once)
//   starts    how late each transition started against the schedule
//   GUI pause the longest time the GUI thread did not handle its events,
//             seen by a 5 ms timer, while the next photos were read and the
//             frames painted
//   opening   the time the window takes to open: it reads the first photo
//
// Usage: preview_bench PHOTO... (run by bench/preview_bench.sh on Xvfb)
// Options through the environment: PREVIEW_SIZE=1920x1080, PREVIEW_PHOTO=2.0
// and PREVIEW_TRANSITION=1.0 (seconds; 1.0 gives the 40 ms frames of 25
// frames a second).
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

#include "app/preview_schedule.h"
#include "app/slide_list.h"
#include "player/player_widget.h"
#include "ui/preview_window.h"

namespace {

using namespace reelcraft;
using Ms = ScheduleClock::Ms;

QSize sizeFrom(const QByteArray& text) {
  const QList<QByteArray> parts = text.split('x');
  return parts.size() == 2 ? QSize(parts[0].toInt(), parts[1].toInt()) : QSize(1920, 1080);
}

double secondsFrom(const char* name, double fallback) {
  const QByteArray value = qgetenv(name);
  return value.isEmpty() ? fallback : value.toDouble();
}

struct Frame {
  int transition;
  int progress;
  Ms shownAt;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: preview_bench PHOTO PHOTO...\n");
    return 2;
  }
  const QSize size = sizeFrom(qgetenv("PREVIEW_SIZE"));
  const double photoTime = secondsFrom("PREVIEW_PHOTO", 2.0);
  const double transitionTime = secondsFrom("PREVIEW_TRANSITION", 1.0);

  std::vector<SlideRow> rows;
  for (int i = 1; i < argc; ++i) {
    const QString path = QFileInfo(QString::fromLocal8Bit(argv[i])).absoluteFilePath();
    const int effect = 1 + (i * 37) % 172;  // a spread of the families
    rows.push_back({listedValues({float(photoTime), float(transitionTime), effect}), path});
  }
  const int slides = int(rows.size());

  EventLoopClock clock;
  const Ms beforeOpening = clock.now();
  ui::PreviewWindow window(rows, size, nullptr, &clock);  // reads the first photo
  const Ms opening = clock.now() - beforeOpening;
  if (window.size() != size) {
    std::fprintf(stderr, "the screen is too small for %dx%d\n", size.width(), size.height());
    return 1;
  }
  TransitionPlayer& player = window.playerWidget().player();
  std::mutex mutex;
  std::vector<Frame> frames;
  std::vector<Ms> starts;
  player.events.onStart = [&](TransitionPlayer&, const ConstBitmapView&, const BitmapView&) {
    std::lock_guard lock(mutex);
    starts.push_back(clock.now());
  };
  player.events.onProgress = [&](TransitionPlayer& p) {  // after the frame was painted
    std::lock_guard lock(mutex);
    frames.push_back({int(starts.size()) - 1, p.progress(), clock.now()});
  };

  // The GUI thread's pauses.
  QElapsedTimer sinceTick;
  Ms longestPause = 0;
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  QObject::connect(&ticker, &QTimer::timeout,
                   [&] { longestPause = std::max<Ms>(longestPause, sinceTick.restart()); });
  QObject::connect(&window, &ui::PreviewWindow::showEnded, &app, &QApplication::quit);
  window.show();  // the schedule starts here
  const Ms opened = clock.now();
  sinceTick.start();
  ticker.start(5);
  app.exec();
  ticker.stop();

  // The schedule: transition k is due at P - T + k x P after the opening
  // (every slide alike).
  const Ms photoMs = Ms(photoTime * 1000), transitionMs = Ms(transitionTime * 1000);
  const Ms period = PreviewSchedule::frameDelay(float(transitionTime));
  const auto dueStart = [&](int k) { return opened + photoMs - transitionMs + k * photoMs; };
  Ms latestStart = 0;
  for (int k = 0; k < int(starts.size()); ++k)
    latestStart = std::max(latestStart, starts[std::size_t(k)] - dueStart(k));
  int late = 0;
  Ms latestFrame = 0;
  for (const Frame& f : frames) {
    const Ms due =
        dueStart(f.transition) + (f.progress - PreviewSchedule::kStep) * transitionMs / 100;
    latestFrame = std::max(latestFrame, f.shownAt - due);
    if (f.shownAt - due > period) ++late;
  }
  const int expectedFrames = slides * (100 / PreviewSchedule::kStep);
  std::printf("preview %dx%d, %d slides, photo %.2f s, transition %.1f s (a frame every %lld ms)\n",
              size.width(), size.height(), slides, photoTime, transitionTime,
              static_cast<long long>(period));
  std::printf("opening, the first photo read: %lld ms\n", static_cast<long long>(opening));
  std::printf("transitions started: %zu of %d, latest start %lld ms after its time\n",
              starts.size(), slides, static_cast<long long>(latestStart));
  std::printf("frames shown: %zu of %d (the rest skipped by exact timing)\n", frames.size(),
              expectedFrames);
  std::printf("frames later than one frame (%lld ms): %d; latest frame %lld ms after its time\n",
              static_cast<long long>(period), late, static_cast<long long>(latestFrame));
  std::printf("longest GUI pause: %lld ms (a 5 ms timer's longest gap)\n",
              static_cast<long long>(longestPause));
  return 0;
}
