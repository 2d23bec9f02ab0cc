#pragma once

#include <QImage>
#include <QSize>

namespace reelcraft {

enum class ResampleFilter {
  Triangle,    // a tent scaled to the reduction: the quality filter of the video
  FastLinear,  // plain bilinear: the quick filter of the thumbnails
};

// Every function here throws std::bad_alloc when the image it makes cannot be
// allocated (Qt gives a null image instead).

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Center, Bottom };

// The image scaled to width by height pixels, as RGB32. A dimension of -1
// follows the aspect ratio: the image's size in that dimension times the scale
// of the other, rounded down, at least 1.
QImage resample(const QImage& image, int width, int height, ResampleFilter filter);

// The image on a canvas of width by height pixels without scaling, placed as
// aligned (centring rounds toward the top left); the rest of the canvas is the
// background colour, opaque. A canvas smaller than the image crops it.
QImage imageResize(const QImage& image, int width, int height, HorizontalAlign horizontal,
                   VerticalAlign vertical, QRgb background);

// The size an image takes when fitted into a frame keeping its aspect ratio:
// the full frame height when the frame is relatively wider than the image (or
// as wide), else the full frame width; the other dimension follows as in
// resample(). 3000 x 2000 into 800 x 600 gives 800 x 533.
QSize fitSize(QSize image, QSize frame);

// FitToOutput: the image scaled to fitSize() and centred on a canvas of
// exactly the frame's size, the bands in the background colour.
QImage fitToOutput(const QImage& image, QSize frame, QRgb background = qRgb(0, 0, 0),
                   ResampleFilter filter = ResampleFilter::Triangle);

}  // namespace reelcraft
