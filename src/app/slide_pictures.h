#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <stop_token>

#include "app/caption.h"
#include "app/motion.h"
#include "app/slide_list.h"
#include "effects/bitmap.h"

namespace reelcraft {

// The pictures of a show, as the video and the preview both use them (read
// ahead by a PhotoReader).

// What a slide shows beyond its photo fitted to the frame.
struct SlideLook {
  SlideMotion motion = {};
  Caption caption = {};

  // Whether its frames differ from one another.
  bool moves() const { return motion.moves() || (caption.shown() && caption.fade); }
  friend bool operator==(const SlideLook&, const SlideLook&) = default;
};

// What the slide of `row` shows beyond its photo.
SlideLook slideLook(const SlideRow& row);

// Where a frame lies in its photo's time on screen: the motion's time
// (motionTime()) and the caption's opacity (captionOpacity()).
struct FrameMoment {
  double motion = 0;
  double caption = 1;
};
// Frame `frame` of the `frames` a photo with `look` is on screen, at `frameRate`.
FrameMoment frameMoment(const SlideLook& look, std::int64_t frame, std::int64_t frames,
                        int frameRate);

// A slide's picture, ready for its frames. A still slide is one frame-sized
// picture, its caption drawn in. A moving one keeps its photo (at its full
// size, or fitted once to twice its place on the frame when it is larger)
// and its caption drawn once, and composes each frame from them.
class SlidePicture {
 public:
  SlidePicture() = default;
  // The same picture on every frame.
  explicit SlidePicture(Bitmap still) : picture_(std::move(still)) {}
  // `look` on frames of `frame`. With motion, `picture` is the photo, shown
  // within `place`; without, it is the photo fitted to the frame.
  SlidePicture(Bitmap picture, QRect place, QSize frame, const SlideLook& look);

  // The frame at `moment`: a still slide's picture itself, or a moving one's
  // composed into `scratch`, which is then what is returned.
  const Bitmap& frameAt(FrameMoment moment, Bitmap& scratch) const;

 private:
  Bitmap picture_;
  QRect place_;
  QSize frame_;
  SlideLook look_;
  CaptionLayer caption_;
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
