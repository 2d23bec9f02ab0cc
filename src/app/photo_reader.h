#pragma once

#include <QSize>
#include <QString>
#include <condition_variable>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "effects/bitmap.h"

namespace reelcraft {

// A picture of the show: a photo read and fitted to the frame by a
// PhotoReader, or the plain frame. get() waits for it and throws what the
// read threw.
class ShowPicture {
 public:
  explicit ShowPicture(std::shared_future<Bitmap> read) : read_(std::move(read)) {}
  // The plain frame that the last transition leads to.
  static std::shared_ptr<ShowPicture> plain(QSize frame);

  const Bitmap& get() const { return read_.get(); }

 private:
  std::shared_future<Bitmap> read_;
};

// Reads photos fitted to the frame on a fixed number of threads of its own,
// in the order asked, from the moment they are asked for: the video's
// threads find them read, and however many slides a show has, no more
// photos are decoded at once than there are readers.
class PhotoReader {
 public:
  PhotoReader(QSize frame, int threads);
  // Waits for the reads running; those not started are dropped.
  ~PhotoReader();
  PhotoReader(const PhotoReader&) = delete;
  PhotoReader& operator=(const PhotoReader&) = delete;

  std::shared_ptr<ShowPicture> photo(const QString& path);

 private:
  struct Read {
    QString path;
    std::promise<Bitmap> picture;
  };
  void work();

  const QSize frame_;
  std::mutex mutex_;
  std::condition_variable asked_;
  std::deque<Read> queue_;
  bool closing_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace reelcraft
