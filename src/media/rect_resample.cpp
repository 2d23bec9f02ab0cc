#include "media/rect_resample.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <vector>

namespace reelcraft {

namespace {

// Weights are fixed point: they add up to 1 << kWeightBits for every pixel.
constexpr int kWeightBits = 14;
constexpr int kOne = 1 << kWeightBits;
// The vertical pass keeps this many bits below the byte for the horizontal
// one: 255 << 7 still fits a signed 16 bits, so that both passes multiply
// 16-bit numbers into 32-bit sums, which SSE2 does eight at a time.
constexpr int kCarryBits = 7;

// The taps of one output pixel along one axis: `count` source pixels from
// `first`, with their weights.
struct Taps {
  int first = 0;
  int count = 0;
  int weights = 0;  // index of the first weight in Axis::weights
};

struct Axis {
  std::vector<Taps> taps;
  std::vector<std::int16_t> weights;
};

// The tent filter along an axis of `size` source pixels, for `outSize`
// output pixels covering [start, start + length):
//   centre(i) = start + (i + 0.5) * length / outSize - 0.5   (in pixel indices)
//   w(j) = max(0, 1 - |j - centre| / radius),  radius = max(1, length / outSize)
// normalised to kOne, the rounding left over given to the heaviest tap.
Axis tentAxis(int size, double start, double length, int outSize) {
  Axis axis;
  axis.taps.resize(std::size_t(outSize));
  const double scale = length / outSize;
  const double radius = std::max(1.0, scale);
  std::vector<double> raw;
  for (int i = 0; i < outSize; ++i) {
    const double centre = start + (i + 0.5) * scale - 0.5;
    const int lo = int(std::floor(centre - radius)) + 1;
    const int hi = int(std::ceil(centre + radius)) - 1;
    // Taps past an edge count for the edge pixel.
    const int first = std::clamp(lo, 0, size - 1);
    const int last = std::clamp(hi, 0, size - 1);
    raw.assign(std::size_t(last - first + 1), 0.0);
    double total = 0;
    for (int j = lo; j <= hi; ++j) {
      const double w = std::max(0.0, 1.0 - std::abs(j - centre) / radius);
      raw[std::size_t(std::clamp(j, 0, size - 1) - first)] += w;
      total += w;
    }
    Taps& taps = axis.taps[std::size_t(i)];
    taps.first = first;
    taps.count = last - first + 1;
    taps.weights = int(axis.weights.size());
    int sum = 0, heaviest = 0;
    for (int k = 0; k < taps.count; ++k) {
      const int w = int(std::lround(raw[std::size_t(k)] / total * kOne));
      axis.weights.push_back(std::int16_t(w));
      sum += w;
      if (w > axis.weights[std::size_t(taps.weights + heaviest)]) heaviest = k;
    }
    axis.weights[std::size_t(taps.weights + heaviest)] += std::int16_t(kOne - sum);
  }
  return axis;
}

}  // namespace

void resampleRect(ConstBitmapView source, const QRectF& rect, BitmapView out) {
  assert(!source.empty() && !out.empty() && rect.width() > 0 && rect.height() > 0);
  const Axis across = tentAxis(source.width, rect.x(), rect.width(), out.width);
  const Axis down = tentAxis(source.height, rect.y(), rect.height(), out.height);
  // The source columns any output pixel reads.
  const int left = across.taps.front().first;
  const int right = across.taps.back().first + across.taps.back().count;
  const int span = (right - left) * 4;
  std::vector<std::int32_t> sums(std::size_t(span), 0);
  std::vector<std::int16_t> column(std::size_t(span), 0);

  for (int y = 0; y < out.height; ++y) {
    // Down: one row of the source columns, each byte
    //   column[x] = sum_j w_j * source[j][x], kept with kCarryBits more bits.
    const Taps& rows = down.taps[std::size_t(y)];
    std::fill(sums.begin(), sums.end(), 0);
    for (int k = 0; k < rows.count; ++k) {
      const std::int16_t w = down.weights[std::size_t(rows.weights + k)];
      const auto* in = reinterpret_cast<const std::uint8_t*>(source.row(rows.first + k) + left);
      for (int x = 0; x < span; ++x) sums[std::size_t(x)] += w * std::int16_t(in[x]);
    }
    constexpr int shift = kWeightBits - kCarryBits;
    for (int x = 0; x < span; ++x) {
      column[std::size_t(x)] = std::int16_t((sums[std::size_t(x)] + (1 << (shift - 1))) >> shift);
    }
    // Across: out[i] = sum_j w_j * column[j], rounded back to a byte.
    auto* target = reinterpret_cast<std::uint8_t*>(out.row(y));
    for (int i = 0; i < out.width; ++i) {
      const Taps& cols = across.taps[std::size_t(i)];
      const std::int16_t* w = across.weights.data() + cols.weights;
      const std::int16_t* in = column.data() + (cols.first - left) * 4;
      std::int32_t b = 0, g = 0, r = 0, a = 0;
      for (int k = 0; k < cols.count; ++k, in += 4) {
        b += w[k] * in[0];
        g += w[k] * in[1];
        r += w[k] * in[2];
        a += w[k] * in[3];
      }
      constexpr int bits = kWeightBits + kCarryBits;
      constexpr std::int32_t half = 1 << (bits - 1);
      target[4 * i + 0] = std::uint8_t((b + half) >> bits);
      target[4 * i + 1] = std::uint8_t((g + half) >> bits);
      target[4 * i + 2] = std::uint8_t((r + half) >> bits);
      target[4 * i + 3] = std::uint8_t((a + half) >> bits);
    }
  }
}

}  // namespace reelcraft
