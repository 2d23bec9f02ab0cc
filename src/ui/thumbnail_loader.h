#pragma once

#include <QColor>
#include <QFutureWatcher>
#include <QImage>
#include <QObject>
#include <QStringList>
#include <map>

namespace reelcraft::ui {

// The slide list's thumbnail of a photo: decoded at a reduced size, scaled to
// fit 64 x 64 with the fast linear filter, turned as the photo records and
// centred on a 64 x 64 canvas of `background`. A photo that cannot be read
// gives a null image and the reason.
struct Thumbnail {
  QImage image;
  QString error;
};
Thumbnail makeThumbnail(const QString& path, QColor background);

// Makes the thumbnails of a batch of photos on the thread pool, several at a
// time, and hands each back on the GUI thread in the batch's order, however
// the decodes finish. Deleting it cancels what has not started and waits for
// what has.
class ThumbnailLoader : public QObject {
  Q_OBJECT

 public:
  ThumbnailLoader(const QStringList& paths, QColor background, QObject* parent = nullptr);
  ~ThumbnailLoader() override;

  int count() const { return int(paths_.size()); }
  const QString& path(int index) const { return paths_[index]; }

 signals:
  // The thumbnail of path(index); indexes come 0, 1, 2...
  void ready(int index, const reelcraft::ui::Thumbnail& thumbnail);
  // After the last ready().
  void finished();

 private:
  void take(int index);

  QStringList paths_;
  QFutureWatcher<Thumbnail> watcher_;
  std::map<int, Thumbnail> waiting_;  // done but not yet handed back
  int next_ = 0;
};

}  // namespace reelcraft::ui
