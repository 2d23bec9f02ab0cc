#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QStringList>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace reelcraft::ui {

// The slide list's thumbnail of a photo: decoded at a reduced size, scaled to
// fit 64 x 64 with the fast linear filter, turned as the photo records and
// centred on a 64 x 64 canvas of `background`. Null when the photo cannot be
// read (the conversion reports why, when it comes to it).
QImage makeThumbnail(const QString& path, QColor background);

// Makes the thumbnails of a batch of photos on worker threads, one per core,
// and hands each back on the GUI thread in the batch's order, however the
// decodes finish. It owns its threads: cancelAndDeleteLater() drops the
// photos not yet handed back and deletes the loader once the decodes under
// way have ended, so the GUI thread never waits for one; deleting it at once
// waits for them.
class ThumbnailLoader : public QObject {
  Q_OBJECT

 public:
  ThumbnailLoader(const QStringList& paths, QColor background, QObject* parent = nullptr);
  ~ThumbnailLoader() override;

  int count() const { return int(paths_.size()); }
  const QString& path(int index) const { return paths_[index]; }

  // GUI thread: no ready() or finished() comes any more.
  void cancelAndDeleteLater();

 signals:
  // The thumbnail of path(index); indexes come 0, 1, 2...
  void ready(int index, const QImage& thumbnail);
  // After the last ready().
  void finished();

  // Emitted by the workers, received on the loader's thread.
  void decoded(QPrivateSignal);
  void workerEnded(QPrivateSignal);

 private:
  void work();
  void handOver();
  void countWorkerEnded();

  const QStringList paths_;
  const QColor background_;
  std::atomic<int> nextToDecode_{0};
  std::atomic<bool> cancelled_{false};
  std::mutex mutex_;            // guards done_
  std::map<int, QImage> done_;  // decoded, not yet handed back
  int nextToHand_ = 0;          // GUI thread only
  int workersRunning_ = 0;      // GUI thread only
  bool deleteWhenEnded_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace reelcraft::ui
