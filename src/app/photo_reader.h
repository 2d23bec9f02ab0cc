#pragma once

#include <QSize>
#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

#include "app/slide_pictures.h"

namespace reelcraft {

// A picture of the show: a slide's photo read and made ready for its frames
// by a PhotoReader (slidePicture()), or the plain frame. Its failure is
// always a MediaError: the photo's (it cannot be read, memory cannot hold
// it, the reading was stopped), or the plain frame's (memory cannot hold
// frames of the size).
class ShowPicture {
 public:
  explicit ShowPicture(std::shared_future<SlidePicture> read) : read_(std::move(read)) {}
  // The plain frame that the last transition leads to, made now.
  static std::shared_ptr<ShowPicture> plain(QSize frame);

  // Waits for the picture and throws the MediaError of its read.
  const SlidePicture& get() const { return read_.get(); }
  // Whether get() returns (or throws) at once.
  bool ready() const;

 private:
  std::shared_future<SlidePicture> read_;
};

// The one reader of photos ahead, for the conversion and the preview: it
// reads photos fitted to the frame (and makes the plain frame) on a fixed
// number of threads of its own, in the order asked, from the moment they are
// asked for; however many slides a show has, no more photos are decoded at
// once than there are readers. Every failure of a read, whatever its type,
// becomes the picture's MediaError; each caller decides what it means.
//
// Threads: the reader's owner (the conversion's run, the preview window)
// owns its threads through it. They start in the constructor; the
// destructor asks the reads running to stop, drops those not started (their
// pictures fail with "the reading was stopped") and joins the threads. A read
// never blocks (photos are opened without blocking, see readPhoto) and stops
// at its next step once asked, so the join is short.
class PhotoReader {
 public:
  // Called on a reader thread, with no lock held, once the picture it was
  // given for is ready; it must only hand the news on (post it to its
  // owner's thread).
  using Ready = std::function<void()>;

  PhotoReader(QSize frame, int threads);
  ~PhotoReader();
  PhotoReader(const PhotoReader&) = delete;
  PhotoReader& operator=(const PhotoReader&) = delete;

  std::shared_ptr<ShowPicture> photo(const QString& path, const SlideLook& look = {},
                                     Ready ready = {});
  // The plain frame, made on a reader thread like a photo, so that its
  // memory failure too arrives as the picture's error.
  std::shared_ptr<ShowPicture> plain(Ready ready = {});

 private:
  struct Read {
    QString path;  // none for the plain frame
    SlideLook look;
    std::promise<SlidePicture> picture;
    Ready ready;
  };
  std::shared_ptr<ShowPicture> ask(QString path, const SlideLook& look, Ready ready);
  void work();
  SlidePicture make(const QString& path, const SlideLook& look);

  const QSize frame_;
  std::stop_source stop_;
  std::mutex mutex_;
  std::condition_variable asked_;
  std::deque<Read> queue_;
  bool closing_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace reelcraft
