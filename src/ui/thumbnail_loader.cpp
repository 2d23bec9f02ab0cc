/*
 * Decodes a batch of photos into thumbnails on worker threads and puts them back in order for the
 * loader's thread. Workers claim indexes from the atomic nextToDecode_, park each result in done_
 * under the mutex and emit decoded(). The queued connection runs handOver() on the loader's
 * thread, which emits ready() only for the next index in sequence and finished() once after the
 * last. Each workerEnded() is counted down there, so a deferred delete waits for every worker.
 */
#include "ui/thumbnail_loader.h"

#include <algorithm>

#include "media/image_reader.h"
#include "media/media_error.h"

namespace reelcraft::ui {

QImage makeThumbnail(const QString& path, QColor background) {
  try {
    return readFittedPhoto(path, {64, 64}, background.rgb(), ResampleFilter::FastLinear);
  } catch (const MediaError&) {
    return {};
  }
}

ThumbnailLoader::ThumbnailLoader(const QStringList& paths, QColor background, QObject* parent)
    : QObject(parent), paths_(paths), background_(background) {
  // Connected here, on the loader's thread: the workers only emit.
  connect(this, &ThumbnailLoader::decoded, this, &ThumbnailLoader::handOver, Qt::QueuedConnection);
  connect(this, &ThumbnailLoader::workerEnded, this, &ThumbnailLoader::countWorkerEnded,
          Qt::QueuedConnection);
  // One thread when hardware_concurrency() reports 0 or the batch is empty, and never more threads
  // than photos.
  const int threads = std::max(1, std::min(int(std::thread::hardware_concurrency()), count()));
  workersRunning_ = threads;
  for (int i = 0; i < threads; ++i) workers_.emplace_back([this] { work(); });
}

void ThumbnailLoader::cancelAndDeleteLater() {
  cancelled_ = true;
  deleteWhenEnded_ = true;
  // With every worker already ended no workerEnded() is left to trigger the delete, so it is done
  // here.
  if (workersRunning_ == 0) deleteLater();
}

void ThumbnailLoader::countWorkerEnded() {
  if (--workersRunning_ == 0 && deleteWhenEnded_) deleteLater();
}

ThumbnailLoader::~ThumbnailLoader() {
  cancelled_ = true;
  for (std::thread& t : workers_) t.join();
}

void ThumbnailLoader::work() {
  // Photos are taken in order, so the first rows come first.
  for (int i = nextToDecode_++; i < count() && !cancelled_; i = nextToDecode_++) {
    QImage thumbnail = makeThumbnail(paths_[i], background_);
    {
      std::lock_guard lock(mutex_);
      done_.emplace(i, std::move(thumbnail));
    }
    emit decoded(QPrivateSignal());
  }
  emit workerEnded(QPrivateSignal());
}

void ThumbnailLoader::handOver() {
  // Every thumbnail that is next in order.
  while (nextToHand_ < count() && !cancelled_) {
    QImage thumbnail;
    {
      std::lock_guard lock(mutex_);
      const auto it = done_.find(nextToHand_);
      // A later index may be done before this one; the next decoded() retries.
      if (it == done_.end()) return;
      thumbnail = std::move(it->second);
      done_.erase(it);
    }
    emit ready(nextToHand_++, thumbnail);
  }
  if (nextToHand_ == count() && !cancelled_) {
    ++nextToHand_;  // finished only once
    emit finished();
  }
}

}  // namespace reelcraft::ui
