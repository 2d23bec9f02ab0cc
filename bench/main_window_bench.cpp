// The main window with camera photos: how long adding them with thumbnails
// takes against the same reduced decodes spread over every core (the floor),
// and the longest time the GUI thread went without handling its events, while
// adding and while converting at 1920 x 1080.
// Usage: main_window_bench PHOTO_DIR [COUNT [SLIDES]]: the first COUNT photos
// (all by default) are added, the first SLIDES (10) converted.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentMap>
#include <cstdio>

#include "gui_pause.h"
#include "ui/main_window.h"
#include "ui/message_box.h"
#include "ui/photo_file_dialog.h"
#include "ui/thumbnail_loader.h"

using reelcraft::bench::longestPause;
using reelcraft::ui::MainWindow;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: main_window_bench PHOTO_DIR [COUNT [SLIDES]]\n");
    return 2;
  }
  const QDir photoDir(QString::fromLocal8Bit(argv[1]));
  const int count = argc > 2 ? std::atoi(argv[2]) : -1;
  const int slides = argc > 3 ? std::atoi(argv[3]) : 10;
  QStringList paths;
  for (const QString& name : photoDir.entryList({"*.jpg"}, QDir::Files, QDir::Name))
    paths << photoDir.filePath(name);
  if (count > 0) paths = paths.mid(0, count);
  if (paths.size() < 2) {
    std::fprintf(stderr, "main_window_bench: fewer than two photos in %s\n", argv[1]);
    return 2;
  }
  // Both runs read the files from the page cache.
  qint64 bytes = 0;
  for (const QString& p : paths) {
    QFile f(p);
    if (f.open(QIODevice::ReadOnly)) bytes += f.readAll().size();
  }
  std::printf("%lld photos, %.1f MB\n", qlonglong(paths.size()), double(bytes) / 1e6);

  QElapsedTimer clock;
  clock.start();
  QtConcurrent::blockingMapped(
      paths, [](const QString& path) { return reelcraft::ui::makeThumbnail(path, Qt::white); });
  const double floor = double(clock.nsecsElapsed()) / 1e9;

  QTemporaryDir scratch;
  reelcraft::Settings settings;
  settings.fileName = scratch.filePath("bench.avi");
  settings.resX = 1920;
  settings.resY = 1080;
  settings.timePhoto = 2.0f;
  settings.timeTrans = 1.0f;
  reelcraft::SettingsStore store(scratch.filePath("Reelcraft.reg"));
  store.save(settings);
  MainWindow window(store);
  window.show();
  reelcraft::ui::setMessageHandler([](reelcraft::ui::MessageKind, const QString& text) {
    if (!text.startsWith("Done.")) std::fprintf(stderr, "%s\n", qPrintable(text));
    return true;
  });

  QStringList chosen = paths;
  reelcraft::ui::setPhotoChooser([&chosen] { return chosen; });
  clock.restart();
  window.action(MainWindow::Command::AddPhoto)->trigger();
  const double addPause = longestPause([&] { return !window.addingPhotos(); });
  const double adding = double(clock.nsecsElapsed()) / 1e9;
  std::printf("thumbnails: window %.2f s, floor %.2f s, ratio %.2f (target at most 1.2)\n", adding,
              floor, adding / floor);
  std::printf("longest GUI pause while adding: %.1f ms (target under 100)\n", addPause);

  window.action(MainWindow::Command::Clear)->trigger();
  window.settings().showThumb = false;
  window.applySettings();
  chosen = paths.mid(0, slides);
  window.action(MainWindow::Command::AddPhoto)->trigger();
  clock.restart();
  window.action(MainWindow::Command::Convert)->trigger();
  const double convertPause = longestPause([&] { return !window.converting(); });
  std::printf(
      "conversion of %lld slides at 1920 x 1080: %.2f s, longest GUI pause %.1f ms "
      "(target under 100)\n",
      qlonglong(chosen.size()), double(clock.nsecsElapsed()) / 1e9, convertPause);
  window.close();
  return 0;
}
