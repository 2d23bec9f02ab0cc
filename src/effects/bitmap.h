#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace reelcraft {

// One pixel of a 32-bit bitmap: in memory the bytes are blue, green, red and
// an unused byte, so on a little-endian machine the value reads 0xUURRGGBB.
using Pixel = std::uint32_t;

// A non-owning view of a 32-bit bitmap with rows top-down. The stride counts
// pixels from the start of one row to the start of the next.
template <typename P>
struct BasicBitmapView {
  P* bits = nullptr;
  std::ptrdiff_t stride = 0;
  int width = 0;
  int height = 0;

  P* row(int y) const { return bits + y * stride; }
  P& at(int x, int y) const { return row(y)[x]; }
  bool empty() const { return width <= 0 || height <= 0; }

  // A writable view reads as a read-only one.
  operator BasicBitmapView<const P>() const requires(!std::is_const_v<P>) {
    return {bits, stride, width, height};
  }
};

using BitmapView = BasicBitmapView<Pixel>;
using ConstBitmapView = BasicBitmapView<const Pixel>;

// An owning 32-bit bitmap whose rows follow each other without padding.
class Bitmap {
 public:
  Bitmap() = default;
  Bitmap(int width, int height, Pixel fill = 0)
      : width_(width), height_(height), pixels_(std::size_t(width) * std::size_t(height), fill) {}

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return pixels_.empty(); }

  Pixel* row(int y) { return pixels_.data() + std::ptrdiff_t(y) * width_; }
  const Pixel* row(int y) const { return pixels_.data() + std::ptrdiff_t(y) * width_; }
  Pixel& at(int x, int y) { return row(y)[x]; }
  Pixel at(int x, int y) const { return row(y)[x]; }
  Pixel* data() { return pixels_.data(); }
  const Pixel* data() const { return pixels_.data(); }

  BitmapView view() { return {pixels_.data(), width_, width_, height_}; }
  ConstBitmapView view() const { return {pixels_.data(), width_, width_, height_}; }

  friend bool operator==(const Bitmap&, const Bitmap&) = default;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<Pixel> pixels_;
};

}  // namespace reelcraft
