#include "app/photo_reader.h"

#include "app/slide_pictures.h"
#include "media/bitmap_image.h"

namespace reelcraft {

PhotoReader::PhotoReader(QSize frame, int threads) : frame_(frame) {
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

PhotoReader::~PhotoReader() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  asked_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

std::shared_ptr<ShowPicture> PhotoReader::photo(const QString& path) {
  std::promise<Bitmap> picture;
  auto shown = std::make_shared<ShowPicture>(picture.get_future().share());
  {
    std::lock_guard lock(mutex_);
    queue_.push_back({path, std::move(picture)});
  }
  asked_.notify_one();
  return shown;
}

void PhotoReader::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    asked_.wait(lock, [this] { return closing_ || !queue_.empty(); });
    if (closing_) return;
    Read read = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    try {
      read.picture.set_value(toBitmap(fittedSlidePhoto(read.path, frame_)));
    } catch (...) {
      read.picture.set_exception(std::current_exception());
    }
    lock.lock();
  }
}

std::shared_ptr<ShowPicture> ShowPicture::plain(QSize frame) {
  std::promise<Bitmap> made;
  made.set_value(toBitmap(plainFrame(frame)));
  return std::make_shared<ShowPicture>(made.get_future().share());
}

}  // namespace reelcraft
