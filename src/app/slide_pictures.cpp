#include "app/slide_pictures.h"

#include <algorithm>
#include <new>

#include "media/bitmap_image.h"
#include "media/image_reader.h"
#include "media/rect_resample.h"

namespace reelcraft {

namespace {

constexpr QRgb kBlack = 0xFF000000u;

// How much larger than its place on the frame a moving photo is kept at
// most: enough for a zoom of 50 % to stay sharp and for the filter to
// smooth every step.
constexpr int kMotionOversampling = 2;

}  // namespace

SlideLook slideLook(const SlideRow& row) {
  return {row.motion, row.caption};
}

FrameMoment frameMoment(const SlideLook& look, std::int64_t frame, std::int64_t frames,
                        int frameRate) {
  return {motionTime(frame, frames), captionOpacity(look.caption.fade, frame, frames, frameRate)};
}

SlidePicture::SlidePicture(Bitmap picture, QRect place, QSize frame, const SlideLook& look)
    : picture_(std::move(picture)),
      place_(place),
      frame_(frame),
      look_(look),
      caption_(look.caption, frame) {
  // A caption that neither fades nor has a photo moving under it is part
  // of the picture.
  if (!look_.moves()) caption_.drawOn(picture_.view());
}

const Bitmap& SlidePicture::frameAt(FrameMoment moment, Bitmap& scratch) const {
  if (!look_.moves()) return picture_;
  if (!look_.motion.moves()) {
    scratch = picture_;
  } else {
    if (scratch.width() != frame_.width() || scratch.height() != frame_.height()) {
      scratch = Bitmap(frame_.width(), frame_.height());
    }
    // Black around the photo's place, whatever the scratch held before.
    const BitmapView view = scratch.view();
    for (int y = 0; y < view.height; ++y) {
      Pixel* row = view.row(y);
      if (y < place_.top() || y > place_.bottom()) {
        std::fill(row, row + view.width, kBlack);
      } else {
        std::fill(row, row + place_.left(), kBlack);
        std::fill(row + place_.left() + place_.width(), row + view.width, kBlack);
      }
    }
    const BitmapView place{view.bits + place_.y() * view.stride + place_.x(), view.stride,
                           place_.width(), place_.height()};
    resampleRect(
        picture_.view(),
        visibleRect(look_.motion, QSizeF(picture_.width(), picture_.height()), moment.motion),
        place);
  }
  caption_.drawOn(scratch.view(), moment.caption);
  return scratch;
}

QRect photoPlace(QSize photo, QSize frame) {
  const QSize size = fitSize(photo, frame);
  return {QPoint((frame.width() - size.width()) / 2, (frame.height() - size.height()) / 2), size};
}

QImage fittedSlidePhoto(const QString& path, QSize frame, std::stop_token stop) {
  return readFittedPhoto(path, frame, kBlack, ResampleFilter::Triangle, std::move(stop));
}

SlidePicture slidePicture(const QString& path, const SlideLook& look, QSize frame,
                          std::stop_token stop) {
  if (!look.motion.moves()) {
    return SlidePicture(toBitmap(fittedSlidePhoto(path, frame, std::move(stop))), {}, frame, look);
  }
  QSize full;
  const QImage photo = readPhotoWithin(path, frame * kMotionOversampling, &full, std::move(stop));
  return SlidePicture(toBitmap(photo), photoPlace(full, frame), frame, look);
}

QImage plainFrame(QSize frame) {
  QImage image(frame, QImage::Format_RGB32);
  if (image.isNull()) throw std::bad_alloc();
  image.fill(kBlack);
  return image;
}

}  // namespace reelcraft
