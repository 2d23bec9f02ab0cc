/*
 * Converts between Qt RGB32 images and the program's 32-bit bitmaps: the views share the image's
 * pixels, while toBitmap and toImage copy them row by row.
 */
#include "media/bitmap_image.h"

#include <cassert>
#include <cstring>
#include <new>

namespace reelcraft {

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN,
              "RGB32 matches the bitmap's byte order only on little-endian machines");

ConstBitmapView bitmapView(const QImage& image) {
  assert(image.format() == QImage::Format_RGB32);
  // RGB32 rows hold whole 4-byte pixels, so bytes per line divided by 4 is the stride in pixels;
  // 1280 bytes give 320.
  return {reinterpret_cast<const Pixel*>(image.constBits()), image.bytesPerLine() / 4,
          image.width(), image.height()};
}

BitmapView bitmapView(QImage& image) {
  assert(image.format() == QImage::Format_RGB32);
  return {reinterpret_cast<Pixel*>(image.bits()), image.bytesPerLine() / 4, image.width(),
          image.height()};
}

Bitmap toBitmap(const QImage& image) {
  // Converting first lets any source format pass bitmapView's RGB32 assertion.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  const ConstBitmapView source = bitmapView(rgb);
  Bitmap bitmap(source.width, source.height);
  for (int y = 0; y < source.height; ++y) {
    std::memcpy(bitmap.row(y), source.row(y), sizeof(Pixel) * std::size_t(source.width));
  }
  return bitmap;
}

QImage toImage(ConstBitmapView bitmap) {
  QImage image(bitmap.width, bitmap.height, QImage::Format_RGB32);
  // A null image for a zero width or height is expected, so only a non-empty bitmap's null image
  // counts as failed allocation.
  if (image.isNull() && bitmap.width > 0 && bitmap.height > 0) throw std::bad_alloc();
  const BitmapView target = bitmapView(image);
  for (int y = 0; y < bitmap.height; ++y) {
    const Pixel* in = bitmap.row(y);
    Pixel* out = target.row(y);
    for (int x = 0; x < bitmap.width; ++x) out[x] = in[x] | 0xFF000000u;
  }
  return image;
}

}  // namespace reelcraft
