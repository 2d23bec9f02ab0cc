#include "app/slide_pictures.h"

#include <new>

#include "media/image_reader.h"

namespace reelcraft {

namespace {

constexpr QRgb kBlack = 0xFF000000u;

}  // namespace

QImage fittedSlidePhoto(const QString& path, QSize frame, std::stop_token stop) {
  return readFittedPhoto(path, frame, kBlack, ResampleFilter::Triangle, std::move(stop));
}

QImage plainFrame(QSize frame) {
  QImage image(frame, QImage::Format_RGB32);
  if (image.isNull()) throw std::bad_alloc();
  image.fill(kBlack);
  return image;
}

}  // namespace reelcraft
