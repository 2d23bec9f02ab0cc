#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <stop_token>

#include "app/motion.h"
#include "app/slide_list.h"
#include "effects/bitmap.h"

namespace reelcraft {

// The pictures of a show, as the video and the preview both use them (read
// ahead by a PhotoReader).

// What a slide shows beyond its photo fitted to the frame.
struct SlideLook {
  SlideMotion motion;

  // Whether its frames differ from one another.
  bool moves() const { return motion.moves(); }
  friend bool operator==(const SlideLook&, const SlideLook&) = default;
};

// What the slide of `row` shows beyond its photo.
SlideLook slideLook(const SlideRow& row);

// A slide's picture, ready for its frames: a still slide is one frame-sized
// picture; a moving one keeps its photo (at its full size, or fitted once
// to twice its place on the frame when it is larger) and composes each
// frame from it.
class SlidePicture {
 public:
  SlidePicture() = default;
  // The same picture on every frame.
  explicit SlidePicture(Bitmap still) : still_(std::move(still)) {}
  // A moving slide: `photo` shown within `place` on a black frame of `frame`.
  SlidePicture(Bitmap photo, QRect place, QSize frame, SlideLook look);

  bool moves() const { return !photo_.empty(); }
  // The frame at time `t` of the photo's time on screen (motionTime()): a
  // still slide's picture itself, or a moving one's composed into `scratch`,
  // which is then what is returned.
  const Bitmap& frameAt(double t, Bitmap& scratch) const;

 private:
  Bitmap still_;
  Bitmap photo_;
  QRect place_;
  QSize frame_;
  SlideLook look_;
};

// Where FitToOutput puts a photo of `photo` pixels on a frame: scaled to
// fitSize() and centred, rounding toward the top left.
QRect photoPlace(QSize photo, QSize frame);

// A slide's photo fitted to the frame (FitToOutput, triangle filter) on
// black. Throws MediaError when it cannot be read, or once `stop` is asked
// for.
QImage fittedSlidePhoto(const QString& path, QSize frame, std::stop_token stop = {});

// The picture of a slide with `look` on frames of `frame`: without motion the
// fitted photo. Throws as fittedSlidePhoto().
SlidePicture slidePicture(const QString& path, const SlideLook& look, QSize frame,
                          std::stop_token stop = {});

// The plain black frame that the last slide's transition leads to. Throws
// std::bad_alloc when memory cannot hold it.
QImage plainFrame(QSize frame);

}  // namespace reelcraft
