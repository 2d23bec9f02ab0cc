#include "effects/move_within.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "effects/draw.h"

namespace reelcraft {

void copyWithin(const BitmapView& bitmap, const Rect& from, Point to) {
  // Clip both rectangles to the bitmap, keeping them aligned.
  const int shiftX = to.x - from.left, shiftY = to.y - from.top;
  const Rect frame{0, 0, bitmap.width, bitmap.height};
  const Rect src = from.intersected(frame).intersected(
      Rect{-shiftX, -shiftY, bitmap.width - shiftX, bitmap.height - shiftY});
  if (src.empty()) return;
  const std::size_t bytes = std::size_t(src.width()) * sizeof(Pixel);
  // Moving down, the lower rows must be written before they are read.
  const auto moveRow = [&](int y) {
    std::memmove(bitmap.row(y + shiftY) + src.left + shiftX, bitmap.row(y) + src.left, bytes);
  };
  if (shiftY > 0) {
    for (int y = src.bottom - 1; y >= src.top; --y) moveRow(y);
  } else {
    for (int y = src.top; y < src.bottom; ++y) moveRow(y);
  }
}

namespace {

// Memory for at least `count` pixels, kept by each thread from call to call:
// a fresh frame-sized block on every frame costs its page faults every time.
Pixel* scratch(std::size_t count) {
  thread_local std::vector<Pixel> pixels;
  if (pixels.size() < count) pixels.resize(count);
  return pixels.data();
}

}  // namespace

void stretchWithin(const BitmapView& bitmap, const Rect& from, const Rect& to) {
  // The source is set aside first, so that the stretch reads it unchanged
  // wherever the destination covers it.
  const Rect src = from.intersected({0, 0, bitmap.width, bitmap.height});
  if (src.empty() || to.empty()) return;
  Pixel* const pixels = scratch(std::size_t(src.width()) * std::size_t(src.height()));
  const ConstBitmapView saved{pixels, src.width(), src.width(), src.height()};
  for (int y = 0; y < src.height(); ++y)
    std::memcpy(pixels + std::ptrdiff_t(y) * src.width(), bitmap.row(src.top + y) + src.left,
                std::size_t(src.width()) * sizeof(Pixel));
  // `from` as seen in the saved copy; the part of it outside the bitmap stays
  // outside the copy and is skipped by the stretch as before.
  const Rect local{from.left - src.left, from.top - src.top, from.right - src.left,
                   from.bottom - src.top};
  stretchRect(bitmap, saved, local, to.left, to.top, to.width(), to.height());
}

}  // namespace reelcraft
