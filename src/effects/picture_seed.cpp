#include "effects/picture_seed.h"

namespace reelcraft {

std::uint32_t pictureSeed(const ConstBitmapView& picture) {
  // FNV-1a over the size and the colour bytes of an 8 by 8 grid of pixels.
  std::uint32_t hash = 2166136261u;
  const auto mix = [&hash](std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
      hash ^= (value >> (8 * i)) & 0xFFu;
      hash *= 16777619u;
    }
  };
  mix(std::uint32_t(picture.width));
  mix(std::uint32_t(picture.height));
  if (picture.empty()) return hash;
  constexpr int kGrid = 8;
  for (int gy = 0; gy < kGrid; ++gy) {
    const int y = int(std::int64_t(picture.height) * (2 * gy + 1) / (2 * kGrid));
    for (int gx = 0; gx < kGrid; ++gx) {
      const int x = int(std::int64_t(picture.width) * (2 * gx + 1) / (2 * kGrid));
      mix(picture.at(x, y) & 0x00FFFFFFu);
    }
  }
  return hash;
}

}  // namespace reelcraft
