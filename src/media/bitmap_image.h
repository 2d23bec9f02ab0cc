#pragma once

#include <QImage>

#include "effects/bitmap.h"

namespace reelcraft {

// The media library works on QImage::Format_RGB32, whose pixels are the
// effects' 32-bit pixels (bytes blue, green, red, unused on little-endian
// machines). These are the crossings between the two worlds.

// A view of an RGB32 image's pixels, without copying. The image must be
// Format_RGB32 and outlive the view; the mutable form detaches the image first.
ConstBitmapView bitmapView(const QImage& image);
BitmapView bitmapView(QImage& image);

// An owned copy of any image as 32-bit pixels.
Bitmap toBitmap(const QImage& image);

// An RGB32 image copied from a bitmap. The unused byte becomes 0xFF, as Qt
// expects of an RGB32 image. Throws std::bad_alloc when the image cannot be
// allocated.
QImage toImage(ConstBitmapView bitmap);

}  // namespace reelcraft
