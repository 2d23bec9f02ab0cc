/*
 * Converts images to RGB32 and scales them with libswscale, places them uncropped or cropped on a
 * fixed canvas, and combines the two to fit an image into a frame with bands. resample() fills a
 * -1 dimension from the other's scale and returns the converted source as it is when the size
 * already matches. Otherwise it runs one swscale pass from the source's QImage memory into a
 * freshly allocated QImage. fitToOutput() chains fitSize(), resample() and imageResize(). Every
 * allocation passes through allocatedOrThrow(), so a null QImage surfaces as std::bad_alloc.
 */
#include "media/resample.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <new>

#include "media/ffmpeg_p.h"
#include "media/media_error.h"

namespace reelcraft {

namespace {

// The size in one dimension that follows the other's scale, rounded down.
int followingSize(int size, int otherTarget, int otherSize) {
  // The product is taken in 64 bits so that large sizes do not overflow. The floor of 1 keeps an
  // extreme ratio from giving a zero size: 2000 scaled by 800/3000 gives 533.
  return int(std::max<std::int64_t>(1, std::int64_t(size) * otherTarget / otherSize));
}

int swscaleFlags(ResampleFilter filter) {
  // Full-resolution colour in and out, so that scaling an RGB image does not
  // pass through subsampled chroma: a solid colour stays exactly that colour.
  const int exactColour = SWS_FULL_CHR_H_INT | SWS_FULL_CHR_H_INP | SWS_ACCURATE_RND;
  // Triangle selects SWS_BILINEAR and FastLinear selects SWS_FAST_BILINEAR; both add the
  // exact-colour flags.
  return (filter == ResampleFilter::Triangle ? SWS_BILINEAR : SWS_FAST_BILINEAR) | exactColour;
}

// When the image is larger than the canvas the offset is negative, which crops the image. A
// 150-wide image centred on a 100-wide canvas starts at -25, losing 25 columns on each side.
int offset(int canvas, int image, int alignment) {
  // alignment 0: start, 1: centre, 2: end.
  return alignment == 0 ? 0 : alignment == 1 ? (canvas - image) / 2 : canvas - image;
}

// An image that could not be allocated is null; the reader reports it.
QImage allocatedOrThrow(QImage image) {
  if (image.isNull()) throw std::bad_alloc();
  return image;
}

}  // namespace

QImage resample(const QImage& image, int width, int height, ResampleFilter filter) {
  const QImage source = allocatedOrThrow(image.convertToFormat(QImage::Format_RGB32));
  // With both dimensions at -1 nothing is scaled; only the RGB32 conversion is returned.
  if (width == -1 && height == -1) return source;
  if (width == -1) width = followingSize(source.width(), height, source.height());
  // Width is filled first, so a lone -1 height follows the width the caller gave. The case where
  // both are -1 already returned above.
  if (height == -1) height = followingSize(source.height(), width, source.width());
  assert(width > 0 && height > 0 && !source.isNull());
  // A matching size skips swscale entirely.
  if (source.size() == QSize(width, height)) return source;

  // BGR0 reads each RGB32 pixel's bytes as blue, green, red and an ignored byte. That is the
  // pixel's byte layout on little-endian machines, so input and output need no conversion.
  ffmpeg::ScalerPtr scaler(sws_getContext(source.width(), source.height(), AV_PIX_FMT_BGR0, width,
                                          height, AV_PIX_FMT_BGR0, swscaleFlags(filter), nullptr,
                                          nullptr, nullptr));
  if (!scaler) {
    throw MediaError(QStringLiteral("resample an image"), QString(),
                     QStringLiteral("%1 x %2 cannot be scaled to %3 x %4")
                         .arg(source.width())
                         .arg(source.height())
                         .arg(width)
                         .arg(height));
  }
  // The target is allocated before scaling. sws_scale writes its rows through the QImage's own
  // bytesPerLine stride.
  QImage result = allocatedOrThrow(QImage(width, height, QImage::Format_RGB32));
  const ffmpeg::ScalerSource input(source.constBits(), source.bytesPerLine(), source.width(),
                                   source.height());
  const ffmpeg::PackedTarget target(result.bits(), int(result.bytesPerLine()));
  // One slice covers every source row, starting at row 0.
  sws_scale(scaler.get(), input.planes(), input.strides(), 0, source.height(), target.planes,
            target.strides);
  return result;
}

QImage imageResize(const QImage& image, int width, int height, HorizontalAlign horizontal,
                   VerticalAlign vertical, QRgb background) {
  const QImage source = allocatedOrThrow(image.convertToFormat(QImage::Format_RGB32));
  QImage canvas = allocatedOrThrow(QImage(width, height, QImage::Format_RGB32));
  // The OR forces the alpha byte to 0xFF, so a background given with alpha 0 still comes out
  // opaque.
  canvas.fill(background | 0xFF000000u);

  const int left = offset(width, source.width(), int(horizontal));
  const int top = offset(height, source.height(), int(vertical));
  // [x0, x1) and [y0, y1) are the canvas columns and rows the placed image covers, clipped to the
  // canvas.
  const int x0 = std::max(0, left), x1 = std::min(width, left + source.width());
  const int y0 = std::max(0, top), y1 = std::min(height, top + source.height());
  // Without horizontal overlap the canvas is returned as pure background. Without vertical overlap
  // the loop below simply runs zero times.
  if (x0 >= x1) return canvas;
  for (int y = y0; y < y1; ++y) {
    // Canvas row y maps to source row y - top. The first copied pixel is source column x0 - left,
    // which skips the columns cropped off on the left.
    const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(y - top)) + (x0 - left);
    QRgb* out = reinterpret_cast<QRgb*>(canvas.scanLine(y)) + x0;
    std::memcpy(out, in, sizeof(QRgb) * std::size_t(x1 - x0));
  }
  return canvas;
}

QSize fitSize(QSize image, QSize frame) {
  // These preconditions are checked only in debug builds; empty sizes would reach a division by
  // zero in followingSize().
  assert(!image.isEmpty() && !frame.isEmpty());
  // frame.width / frame.height >= image.width / image.height, compared exactly.
  if (std::int64_t(frame.width()) * image.height() >=
      std::int64_t(image.width()) * frame.height()) {
    // Rounding down keeps the fitted size within the frame. fitToOutput therefore only ever adds
    // bands and never crops.
    return {followingSize(image.width(), frame.height(), image.height()), frame.height()};
  }
  return {frame.width(), followingSize(image.height(), frame.width(), image.width())};
}

// Fitting 3000 x 2000 into 800 x 600 scales to 800 x 533. imageResize then centres it at top =
// (600 - 533) / 2 = 33, leaving 33 background rows above and 34 below.
QImage fitToOutput(const QImage& image, QSize frame, QRgb background, ResampleFilter filter) {
  const QSize fitted = fitSize(image.size(), frame);
  return imageResize(resample(image, fitted.width(), fitted.height(), filter), frame.width(),
                     frame.height(), HorizontalAlign::Center, VerticalAlign::Center, background);
}

}  // namespace reelcraft
