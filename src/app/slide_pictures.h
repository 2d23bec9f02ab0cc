#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <future>
#include <map>

#include "effects/bitmap.h"

namespace reelcraft {

// The pictures of a show, as the video and the preview both use them.

// A slide's photo fitted to the frame (FitToOutput, triangle filter) on
// black. Throws MediaError when it cannot be read.
QImage fittedSlidePhoto(const QString& path, QSize frame);

// The plain black frame that the last slide's transition leads to. Throws
// std::bad_alloc when memory cannot hold it.
QImage plainFrame(QSize frame);

// Reads the pictures of a show ahead, each on a thread of its own, so that
// the thread that shows them does not wait for a decode: picture k is photo
// k fitted, and the one after the last photo is the plain frame.
class PictureReadAhead {
 public:
  struct Picture {
    Bitmap bitmap;
    // Why the photo could not be read; its picture is then the plain frame.
    QString error;
  };

  PictureReadAhead(QStringList paths, QSize frame);
  // Waits for the reads still running.
  ~PictureReadAhead();
  PictureReadAhead(const PictureReadAhead&) = delete;
  PictureReadAhead& operator=(const PictureReadAhead&) = delete;

  // The number of pictures: one per photo, and the plain frame.
  int count() const { return int(paths_.size()) + 1; }
  // Starts reading picture `index` unless it is being read already.
  void prefetch(int index);
  // Picture `index`, waiting for it if it is still being read (reading it
  // now if nobody asked for it before). Each picture is taken once.
  Picture take(int index);

 private:
  QStringList paths_;
  QSize frame_;
  std::map<int, std::future<Picture>> reads_;
};

}  // namespace reelcraft
