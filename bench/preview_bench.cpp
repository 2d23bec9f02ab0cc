// The preview in real time: a show of camera photos played by the preview
// window on a real X server, timed from inside.
//
//   frames    every video frame the window showed, and how late each was
//             against the show's own timeline (frame n is due n / frame
//             rate seconds after the first frame showed, the first photo
//             read); frames whose time had passed before they could be shown
//             are skipped
//   GUI pause the longest time the GUI thread did not handle its events,
//             seen by a 5 ms timer, while the next photos were read and the
//             frames composed and painted
//   opening   the time the window takes to open
//
// Usage: preview_bench PHOTO... (run by bench/preview_bench.sh on Xvfb)
// Options through the environment: PREVIEW_SIZE=1920x1080, PREVIEW_PHOTO=2.0
// and PREVIEW_TRANSITION=1.0 (seconds), PREVIEW_RATE=25 (frames a second),
// PREVIEW_MOTION=1 (every slide zooms in, each frame resampled).
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/preview_schedule.h"
#include "app/slide_list.h"
#include "ui/preview_window.h"

namespace {

using namespace reelcraft;
using Ms = ScheduleClock::Ms;

QSize sizeFrom(const QByteArray& text) {
  const QList<QByteArray> parts = text.split('x');
  return parts.size() == 2 ? QSize(parts[0].toInt(), parts[1].toInt()) : QSize(1920, 1080);
}

double numberFrom(const char* name, double fallback) {
  const QByteArray value = qgetenv(name);
  return value.isEmpty() ? fallback : value.toDouble();
}

struct Frame {
  qint64 frame;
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
  const double photoTime = numberFrom("PREVIEW_PHOTO", 2.0);
  const double transitionTime = numberFrom("PREVIEW_TRANSITION", 1.0);
  const int frameRate = int(numberFrom("PREVIEW_RATE", 25));

  std::vector<SlideRow> rows;
  for (int i = 1; i < argc; ++i) {
    const QString path = QFileInfo(QString::fromLocal8Bit(argv[i])).absoluteFilePath();
    const int effect = 1 + (i * 37) % 172;  // a spread of the families
    rows.push_back({listedValues({float(photoTime), float(transitionTime), effect}), path});
    if (qgetenv("PREVIEW_MOTION") == "1")
      rows.back().motion = {MotionKind::ZoomIn, 0.15f, MotionEasing::Smooth};
  }

  EventLoopClock clock;
  const Ms beforeOpening = clock.now();
  ui::PreviewOptions options;
  options.resolution = size;
  options.frameRate = frameRate;
  ui::PreviewWindow window(rows, options, nullptr, &clock);
  const Ms opening = clock.now() - beforeOpening;
  if (window.size() != size) {
    std::fprintf(stderr, "the screen is too small for %dx%d\n", size.width(), size.height());
    return 1;
  }
  std::vector<Frame> frames;
  QObject::connect(&window, &ui::PreviewWindow::frameShown, [&](qint64 frame) {
    frames.push_back({frame, clock.now()});
  });

  // The GUI thread's pauses.
  QElapsedTimer sinceTick;
  Ms longestPause = 0;
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  QObject::connect(&ticker, &QTimer::timeout,
                   [&] { longestPause = std::max<Ms>(longestPause, sinceTick.restart()); });
  QObject::connect(&window, &ui::PreviewWindow::showEnded, &app, &QApplication::quit);
  window.show();  // the schedule starts here
  sinceTick.start();
  ticker.start(5);
  app.exec();
  ticker.stop();

  const Ms period = 1000 / frameRate;
  int late = 0;
  Ms latest = 0;
  for (const Frame& f : frames) {
    const Ms due = frames.front().shownAt + (f.frame - frames.front().frame) * 1000 / frameRate;
    latest = std::max(latest, f.shownAt - due);
    if (f.shownAt - due > period) ++late;
  }
  const qint64 total = window.schedule().end() + 1;
  std::printf("preview %dx%d, %zu slides, photo %.2f s, transition %.1f s, %d frames a second\n",
              size.width(), size.height(), rows.size(), photoTime, transitionTime, frameRate);
  std::printf("opening: %lld ms\n", static_cast<long long>(opening));
  std::printf("frames shown: %zu of %lld (the rest skipped, their time passed)\n", frames.size(),
              static_cast<long long>(total));
  std::printf("frames later than one frame (%lld ms): %d; latest frame %lld ms after its time\n",
              static_cast<long long>(period), late, static_cast<long long>(latest));
  std::printf("longest GUI pause: %lld ms (a 5 ms timer's longest gap)\n",
              static_cast<long long>(longestPause));
  return 0;
}
