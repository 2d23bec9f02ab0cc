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
  return {row.motion};
}

SlidePicture::SlidePicture(Bitmap photo, QRect place, QSize frame, SlideLook look)
    : photo_(std::move(photo)), place_(place), frame_(frame), look_(look) {}

const Bitmap& SlidePicture::frameAt(double t, Bitmap& scratch) const {
  if (!moves()) return still_;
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
  const QRectF shown = visibleRect(look_.motion, QSizeF(photo_.width(), photo_.height()), t);
  resampleRect(photo_.view(), shown, place);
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
  if (!look.moves()) return SlidePicture(toBitmap(fittedSlidePhoto(path, frame, std::move(stop))));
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
