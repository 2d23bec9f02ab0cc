#include "app/slide_pictures.h"

#include <new>

#include "media/bitmap_image.h"
#include "media/image_reader.h"
#include "media/media_error.h"

namespace reelcraft {

namespace {

constexpr QRgb kBlack = 0xFF000000u;

}  // namespace

QImage fittedSlidePhoto(const QString& path, QSize frame) {
  return readFittedPhoto(path, frame, kBlack);
}

QImage plainFrame(QSize frame) {
  QImage image(frame, QImage::Format_RGB32);
  if (image.isNull()) throw std::bad_alloc();
  image.fill(kBlack);
  return image;
}

PictureReadAhead::PictureReadAhead(QStringList paths, QSize frame)
    : paths_(std::move(paths)), frame_(frame) {}

PictureReadAhead::~PictureReadAhead() = default;  // each future of std::async waits for its read

void PictureReadAhead::prefetch(int index) {
  if (index < 0 || index >= count() || reads_.contains(index)) return;
  const QString path = index < paths_.size() ? paths_[index] : QString();
  reads_[index] = std::async(std::launch::async, [path, frame = frame_] {
    Picture picture;
    if (!path.isNull()) {
      try {
        picture.bitmap = toBitmap(fittedSlidePhoto(path, frame));
        return picture;
      } catch (const MediaError& e) {
        picture.error = e.message();
      }
    }
    picture.bitmap = toBitmap(plainFrame(frame));
    return picture;
  });
}

PictureReadAhead::Picture PictureReadAhead::take(int index) {
  prefetch(index);
  auto read = reads_.find(index);
  if (read == reads_.end()) return {};
  Picture picture = read->second.get();
  reads_.erase(read);
  return picture;
}

}  // namespace reelcraft
