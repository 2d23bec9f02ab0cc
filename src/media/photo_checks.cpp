/*
 * Shared checks for photo readers. They refuse photos over the pixel limit and turn memory
 * failures into read errors with the photo's size. They also test whether a header can be a TGA
 * and whether the file is long enough for what that header declares.
 */
#include <cstdint>

#include "media/image_decoders_p.h"

namespace reelcraft::decoders {

void checkPhotoSize(const QString& path, QSize size) {
  // The product is taken in 64 bits, since a size such as 65535 x 65535 overflows int. The limit
  // 268435456 prints as 268 megapixels.
  if (qint64(size.width()) * size.height() <= kMaxPhotoPixels) return;
  failRead(path, QStringLiteral("it is too large: %1 x %2 pixels, the limit is %3 megapixels")
                     .arg(size.width())
                     .arg(size.height())
                     .arg(kMaxPhotoPixels / 1000000));
}

void failMemory(const QString& path, QSize size) {
  // A size that is not known gives a reason without pixel counts.
  if (!size.isValid()) failRead(path, QStringLiteral("not enough memory to read it"));
  failRead(path, QStringLiteral("not enough memory for its %1 x %2 pixels")
                     .arg(size.width())
                     .arg(size.height()));
}

// A null QImage is what a failed allocation gives, so it becomes the memory failure for `size`.
QImage allocated(QImage image, const QString& path, QSize size) {
  if (image.isNull()) failMemory(path, size);
  return image;
}

// A TGA has no signature, so the header's fields must hold values a TGA can have.
bool tgaHeaderChecksOut(QByteArrayView header, qint64 fileSize) {
  if (header.size() < 18) return false;
  const auto* h = reinterpret_cast<const std::uint8_t*>(header.data());
  const auto le16 = [&](int at) { return int(h[at]) | int(h[at + 1]) << 8; };
  const int idLength = h[0], mapType = h[1], type = h[2];
  const int mapLength = le16(5), mapDepth = h[7];
  const int width = le16(12), height = le16(14), depth = h[16], descriptor = h[17];
  // A zero dimension rules the header out, and so do the top two descriptor bits being set or more
  // than 8 attribute bits.
  if (width == 0 || height == 0 || (descriptor & 0xC0) != 0 || (descriptor & 0x0F) > 8) {
    return false;
  }
  if (mapType > 1) return false;
  const bool mapped = type == 1 || type == 9, truecolour = type == 2 || type == 10,
             grey = type == 3 || type == 11;
  if (mapped && (mapType != 1 || (depth != 8 && depth != 16))) return false;
  if (truecolour && depth != 15 && depth != 16 && depth != 24 && depth != 32) return false;
  if (grey && depth != 8 && depth != 16) return false;
  if (!mapped && !truecolour && !grey) return false;
  qint64 needed = 18 + idLength;
  if (mapType == 1) {
    if (mapLength == 0 || (mapDepth != 15 && mapDepth != 16 && mapDepth != 24 && mapDepth != 32))
      return false;
    needed += qint64(mapLength) * ((mapDepth + 7) / 8);
  }
  // Run-length data is at least a byte a pixel packet; raw data is whole.
  const bool compressed = type >= 9;
  // An uncompressed 100 x 50 at 24 bits, with no id or map, needs 18 + 100*50*3 = 15018 bytes; a
  // run-length one needs 19.
  needed += compressed ? 1 : qint64(width) * height * ((depth + 7) / 8);
  return fileSize >= needed;
}

}  // namespace reelcraft::decoders
