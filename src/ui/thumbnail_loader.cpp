#include "ui/thumbnail_loader.h"

#include <QtConcurrent/QtConcurrentMap>

#include "media/image_reader.h"
#include "media/media_error.h"

namespace reelcraft::ui {

Thumbnail makeThumbnail(const QString& path, QColor background) {
  try {
    return {readFittedPhoto(path, {64, 64}, background.rgb(), ResampleFilter::FastLinear), {}};
  } catch (const MediaError& e) {
    return {{}, e.message()};
  }
}

ThumbnailLoader::ThumbnailLoader(const QStringList& paths, QColor background, QObject* parent)
    : QObject(parent), paths_(paths) {
  connect(&watcher_, &QFutureWatcher<Thumbnail>::resultReadyAt, this, &ThumbnailLoader::take);
  watcher_.setFuture(QtConcurrent::mapped(
      paths_, [background](const QString& path) { return makeThumbnail(path, background); }));
}

ThumbnailLoader::~ThumbnailLoader() {
  watcher_.cancel();
  watcher_.waitForFinished();
}

void ThumbnailLoader::take(int index) {
  waiting_.emplace(index, watcher_.resultAt(index));
  // Hand back every thumbnail that is next in order.
  for (auto it = waiting_.begin(); it != waiting_.end() && it->first == next_;
       it = waiting_.erase(it), ++next_)
    emit ready(next_, it->second);
  if (next_ == count()) emit finished();
}

}  // namespace reelcraft::ui
