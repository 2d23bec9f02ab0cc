#pragma once

#include <QSize>
#include <QString>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "app/conversion_pipeline.h"
#include "app/frame_plan.h"
#include "app/photo_reader.h"
#include "app/slide_list.h"

namespace reelcraft {

// The video's frames for the preview, composed as the conversion composes
// them (frameRecipe(), composeFrame()), from photos read ahead. Frame
// totalFrames() and on is the plain frame the last transition leads to.
// A photo that cannot be read shows as the plain frame. Frames are composed
// one at a time on a thread of their own, so the owner's thread only ever
// shows finished frames; the next one can be composed ahead while one shows.
//
// Threads: lives on its owner's thread (the preview window's), which alone
// calls it; it owns its photo reader's threads and its composer thread,
// which call `arrived` once a picture is ready or a frame composed. The
// composer hands its frame over through a mutex-guarded slot; the
// destructor waits for the frame in hand (one composition at most).
class PreviewFrames {
 public:
  PreviewFrames(const std::vector<SlideRow>& rows, QSize frame, int frameRate,
                PhotoReader::Ready arrived);
  ~PreviewFrames();
  PreviewFrames(const PreviewFrames&) = delete;
  PreviewFrames& operator=(const PreviewFrames&) = delete;

  const FramePlan& plan() const { return plan_; }
  int frameRate() const { return frameRate_; }
  std::int64_t totalFrames() const { return plan_.totalFrames(); }
  int slideCount() const { return int(paths_.size()); }
  // The slide whose frames hold `frame` (the last one for the plain frame).
  int slideOf(std::int64_t frame) const;

  // Asks for the pictures of frame `frame` and of the slide after its own,
  // and lets go of those of slides further away.
  void readAround(std::int64_t frame);
  // Whether frame `frame` can be composed at once (its pictures are read).
  bool ready(std::int64_t frame) const;
  // The photo frame `frame` still waits for, if any.
  QString reading(std::int64_t frame) const;
  // Frame `frame` once it is composed, valid until the next call; until
  // then null, and it is composed as soon as it is ready() and the composer
  // is free (`arrived` tells when it is done). `error` gets why a photo it
  // shows could not be read, or is cleared. Throws MediaError when not even
  // the plain frame fits in memory.
  const Bitmap* frame(std::int64_t frame, QString* error);
  // Composes frame `frame` ahead when it is ready() and the composer free.
  void composeAhead(std::int64_t frame);

 private:
  struct Composed {
    std::int64_t frame = -1;
    Bitmap pixels;
    QString error;               // a photo it shows could not be read
    std::exception_ptr failure;  // what composing it threw
  };

  struct Job {
    PlannedFrame planned;
    Composed composed;
  };

  // Takes the composer's finished frame, if any.
  void collect();
  // The composer thread: composes each job given until the destructor.
  void composeJobs();
  // Starts composing frame `frame` (ready()) when the composer is free.
  void compose(std::int64_t frame);
  // The picture of slide `k`, or the plain frame for the slide after the
  // last; asked for now unless it is already.
  std::shared_ptr<ShowPicture> picture(std::size_t k);
  // Slides whose pictures frame `frame` shows.
  std::pair<std::size_t, std::size_t> slidesShown(std::int64_t frame) const;

  std::vector<QString> paths_;
  std::vector<SlideLook> looks_;
  int frameRate_;
  FramePlan plan_;
  PhotoReader::Ready arrived_;
  PhotoReader reader_;
  std::shared_ptr<ShowPicture> plain_;
  std::map<std::size_t, std::shared_ptr<ShowPicture>> pictures_;
  Composed held_;             // the last frame collected
  bool composing_ = false;    // a frame is in the composer's hands
  Bitmap canvas_, incoming_;  // the composer's alone
  std::mutex lock_;
  std::condition_variable asked_;
  std::optional<Job> job_;            // guarded by lock_
  std::optional<Composed> finished_;  // guarded by lock_
  bool stopping_ = false;             // guarded by lock_
  std::thread composer_;
};

}  // namespace reelcraft
