/*
 * Runs a fixed pool of worker threads over one first-in, first-out queue of requests. Each request
 * carries a promise whose shared future a ShowPicture wraps, so the caller gets its picture object
 * at once and waits on it or polls ready() later. A null path marks the plain frame. make() turns
 * every exception into a MediaError, which work() stores in the promise before calling the
 * request's Ready callback outside the lock. The destructor stops and joins the workers and then
 * fails every request it took off the queue, so each promise ends with a value or an error.
 */
#include "app/photo_reader.h"

#include <exception>
#include <new>

#include "app/slide_pictures.h"
#include "media/bitmap_image.h"
#include "media/media_error.h"

namespace reelcraft {

namespace {

const QString kRead = QStringLiteral("read the photo");
const QString kMakeFrames = QStringLiteral("make the frames");

QString notEnoughMemoryFor(QSize frame) {
  return QStringLiteral("not enough memory for frames of %1 x %2")
      .arg(frame.width())
      .arg(frame.height());
}

}  // namespace

bool ShowPicture::ready() const {
  // A zero wait only polls, so this never blocks.
  return read_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

std::shared_ptr<ShowPicture> ShowPicture::plain(QSize frame) {
  std::promise<SlidePicture> made;
  made.set_value(SlidePicture(toBitmap(plainFrame(frame))));
  // Built on the caller's thread, so a memory failure here reaches the caller directly, not as the
  // picture's error.
  return std::make_shared<ShowPicture>(made.get_future().share());
}

PhotoReader::PhotoReader(QSize frame, int threads) : frame_(frame) {
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

PhotoReader::~PhotoReader() {
  std::deque<Read> dropped;
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
    // Taking the queue under the lock leaves the workers nothing to start; the dropped requests
    // are failed afterwards, outside the lock.
    dropped.swap(queue_);
  }
  // The token reaches slidePicture, so a read in progress stops at its next step instead of
  // running to its end.
  stop_.request_stop();
  asked_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  for (Read& read : dropped) {
    read.picture.set_exception(
        std::make_exception_ptr(MediaError(read.path.isNull() ? kMakeFrames : kRead, read.path,
                                           QStringLiteral("the reading was stopped"))));
  }
}

std::shared_ptr<ShowPicture> PhotoReader::photo(const QString& path, const SlideLook& look,
                                                Ready ready) {
  // A null path from the caller becomes an empty one, so that only plain() can ask for the plain
  // frame.
  return ask(path.isNull() ? QStringLiteral("") : path, look, std::move(ready));
}

std::shared_ptr<ShowPicture> PhotoReader::plain(Ready ready) {
  return ask(QString(), {}, std::move(ready));
}

std::shared_ptr<ShowPicture> PhotoReader::ask(QString path, const SlideLook& look, Ready ready) {
  std::promise<SlidePicture> picture;
  auto shown = std::make_shared<ShowPicture>(picture.get_future().share());
  {
    std::lock_guard lock(mutex_);
    queue_.push_back({std::move(path), look, std::move(picture), std::move(ready)});
  }
  asked_.notify_one();
  return shown;
}

// The picture, or a MediaError whatever went wrong.
SlidePicture PhotoReader::make(const QString& path, const SlideLook& look) {
  const bool plain = path.isNull();
  try {
    if (plain) return SlidePicture(toBitmap(plainFrame(frame_)));
    return slidePicture(path, look, frame_, stop_.get_token());
  } catch (const MediaError&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw MediaError(
        plain ? kMakeFrames : kRead, path,
        plain ? notEnoughMemoryFor(frame_) : QStringLiteral("not enough memory to read it"));
  } catch (const std::exception& e) {
    throw MediaError(plain ? kMakeFrames : kRead, path, QString::fromLocal8Bit(e.what()));
  } catch (...) {
    throw MediaError(plain ? kMakeFrames : kRead, path, QStringLiteral("an unknown error"));
  }
}

void PhotoReader::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    asked_.wait(lock, [this] { return closing_ || !queue_.empty(); });
    // Closing is checked before the queue, so a worker woken by the destructor leaves at once even
    // if requests remain.
    if (closing_) return;
    Read read = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    try {
      read.picture.set_value(make(read.path, read.look));
    } catch (...) {
      read.picture.set_exception(std::current_exception());
    }
    // The callback runs after the promise is set, so whoever it notifies finds ready() true, and
    // outside the lock, so it cannot hold up the other workers.
    if (read.ready) read.ready();
    lock.lock();
  }
}

}  // namespace reelcraft
