// A large show in the main window: saving it, opening it (the list at once,
// the thumbnails streaming in after without pausing the GUI thread), and
// undoing a Clear of every row; and what its thumbnails hold in memory.
// Usage: show_bench PHOTO_DIR [ROWS]: the camera photos of PHOTO_DIR, taken
// in turn for ROWS slides (2000 by default).
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

#include "app/show_file.h"
#include "gui_pause.h"
#include "ui/main_window.h"
#include "ui/message_box.h"

namespace {

using reelcraft::bench::longestPause;
using reelcraft::ui::MainWindow;

double msSince(const QElapsedTimer& clock) {
  return double(clock.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: show_bench PHOTO_DIR [ROWS]\n");
    return 2;
  }
  const QDir photoDir(QString::fromLocal8Bit(argv[1]));
  const int rows = argc > 2 ? std::atoi(argv[2]) : 2000;
  const QStringList photos = photoDir.entryList({"*.jpg"}, QDir::Files, QDir::Name);
  if (photos.isEmpty() || rows < 1) {
    std::fprintf(stderr, "show_bench: no photos in %s\n", argv[1]);
    return 2;
  }

  QTemporaryDir scratch;
  reelcraft::SettingsStore store(scratch.filePath("Reelcraft.reg"));
  reelcraft::Settings settings = reelcraft::SettingsStore::defaults();
  settings.fileName = scratch.filePath("bench.avi");
  store.save(settings);
  reelcraft::ui::setMessageHandler([](reelcraft::ui::MessageKind, const QString& text) {
    std::fprintf(stderr, "%s\n", qPrintable(text));
    return int(reelcraft::ui::kDiscard);
  });

  reelcraft::Show show{{}, settings.outputOptions(), {}, {}};
  for (int i = 0; i < rows; ++i)
    show.slides.push_back(
        {{8.0f, 4.0f, 1 + i % 172}, photoDir.absoluteFilePath(photos[i % photos.size()])});
  const QString file = scratch.filePath("bench.reelshow");

  MainWindow window(store);
  window.show();
  QElapsedTimer clock;
  clock.start();
  reelcraft::writeShowFile(file, show);
  std::printf("%d slides of %lld photos\n", rows, qlonglong(photos.size()));
  std::printf("save (file only): %.1f ms (target under 200)\n", msSince(clock));

  clock.restart();
  window.openShow(file);
  std::printf("open until the list shows: %.1f ms (target under 1000)\n", msSince(clock));
  const auto lastThumbnail = [&] {
    return !window.slides().index(rows - 1, 0).data(Qt::DecorationRole).isNull();
  };
  clock.restart();
  const double pause = longestPause(lastThumbnail);
  std::printf("thumbnails: %.2f s, longest GUI pause %.1f ms (target under 50)\n",
              msSince(clock) / 1000, pause);

  clock.restart();
  window.findChild<QAction*>("ActionSave")->trigger();
  std::printf("save from the window: %.1f ms (target under 200)\n", msSince(clock));

  window.action(MainWindow::Command::Clear)->trigger();
  clock.restart();
  window.undoStack().undo();
  std::printf("undo of Clear: %.1f ms (target under 200), %d rows back\n", msSince(clock),
              window.slides().rowCount());
  // Each thumbnail is 64 x 64 pixels of 4 bytes.
  std::printf("thumbnail memory: %d thumbnails, %.1f MB\n", window.slides().thumbnailCount(),
              window.slides().thumbnailCount() * 64.0 * 64 * 4 / 1e6);
  window.close();
  return 0;
}
