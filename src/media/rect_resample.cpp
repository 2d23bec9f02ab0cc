#include "media/rect_resample.h"

#include <immintrin.h>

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
// 16-bit numbers into 32-bit sums, two taps at a time (pmaddwd).
constexpr int kCarryBits = 7;

// The taps of every output pixel along one axis: each reads `taps` source
// pixels from its `first`, weighed by its `taps` weights, given in pairs:
// pair p of pixel i holds the weights of its taps 2p and 2p + 1 side by side
// in each of four 32-bit lanes, ready to multiply two interleaved pixels. An
// odd last tap is paired with a weight of 0.
struct Axis {
  int taps = 0;
  int pairs = 0;
  std::vector<int> first;
  std::vector<std::int32_t> weightPairs;  // 4 lanes of each pair of each output pixel

  __m128i pair(int i, int p) const {
    return _mm_loadu_si128(
        reinterpret_cast<const __m128i*>(weightPairs.data() + (std::size_t(i) * pairs + p) * 4));
  }
};

// The tent filter along an axis of `size` source pixels, for `outSize`
// output pixels covering [start, start + length):
//   centre(i) = start + (i + 0.5) * length / outSize - 0.5   (in pixel indices)
//   w(j) = max(0, 1 - |j - centre| / radius),  radius = max(1, length / outSize)
// normalised to kOne, the rounding left over given to the heaviest tap. Taps
// past an edge count for the edge pixel, so a pixel reads at most `size`
// source pixels; each reads as many as the widest, its extra taps weighing 0.
Axis tentAxis(int size, double start, double length, int outSize) {
  const double scale = length / outSize;
  const double radius = std::max(1.0, scale);
  std::vector<int> firsts(static_cast<std::size_t>(outSize));
  std::vector<std::vector<int>> weights(static_cast<std::size_t>(outSize));
  std::vector<double> raw;
  int taps = 1;
  for (int i = 0; i < outSize; ++i) {
    const double centre = start + (i + 0.5) * scale - 0.5;
    const int lo = int(std::floor(centre - radius)) + 1;
    const int hi = int(std::ceil(centre + radius)) - 1;
    const int first = std::clamp(lo, 0, size - 1);
    const int last = std::clamp(hi, 0, size - 1);
    raw.assign(std::size_t(last - first + 1), 0.0);
    double total = 0;
    for (int j = lo; j <= hi; ++j) {
      const double w = std::max(0.0, 1.0 - std::abs(j - centre) / radius);
      raw[std::size_t(std::clamp(j, 0, size - 1) - first)] += w;
      total += w;
    }
    std::vector<int>& own = weights[std::size_t(i)];
    int sum = 0;
    for (const double w : raw) {
      own.push_back(int(std::lround(w / total * kOne)));
      sum += own.back();
    }
    *std::max_element(own.begin(), own.end()) += kOne - sum;
    firsts[std::size_t(i)] = first;
    taps = std::max(taps, int(own.size()));
  }

  Axis axis;
  axis.taps = taps;
  axis.pairs = (taps + 1) / 2;
  axis.first.resize(std::size_t(outSize));
  axis.weightPairs.reserve(std::size_t(outSize) * axis.pairs * 4);
  std::vector<int> padded(std::size_t(axis.pairs) * 2);
  for (int i = 0; i < outSize; ++i) {
    // Moved back where the widest reach would pass the far edge.
    const int first = std::min(firsts[std::size_t(i)], size - taps);
    const std::vector<int>& own = weights[std::size_t(i)];
    std::fill(padded.begin(), padded.end(), 0);
    std::copy(own.begin(), own.end(), padded.begin() + (firsts[std::size_t(i)] - first));
    axis.first[std::size_t(i)] = first;
    for (int p = 0; p < axis.pairs; ++p) {
      const std::uint32_t pair = std::uint16_t(padded[std::size_t(2 * p)]) |
                                 std::uint32_t(std::uint16_t(padded[std::size_t(2 * p + 1)])) << 16;
      axis.weightPairs.insert(axis.weightPairs.end(), 4, std::int32_t(pair));
    }
  }
  return axis;
}

// Down: `count` bytes of the source rows `rows` (the rows of one output
// row's taps, each from the first column read, an odd last one given twice)
// weighed into `column`, kept with kCarryBits more bits. 16 bytes at a time,
// each two rows interleaved byte by byte so that one multiply-add takes
// both. `Pairs` is the axis's pairs, or 0 for any number of them. Starts
// at byte `x`, where a wider pass leaves off.
template <int Pairs>
void weighRows(const Axis& down, int y, const std::uint8_t* const* rows, int count,
               std::int16_t* column, int x = 0) {
  const int pairs = Pairs ? Pairs : down.pairs;
  constexpr int shift = kWeightBits - kCarryBits;
  const __m128i zero = _mm_setzero_si128();
  const __m128i half = _mm_set1_epi32(1 << (shift - 1));
  for (; x + 16 <= count; x += 16) {
    __m128i sums[4] = {half, half, half, half};
    for (int p = 0; p < pairs; ++p) {
      const __m128i weights = down.pair(y, p);
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[2 * p] + x));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[2 * p + 1] + x));
      const __m128i low = _mm_unpacklo_epi8(a, b), high = _mm_unpackhi_epi8(a, b);
      sums[0] = _mm_add_epi32(sums[0], _mm_madd_epi16(_mm_unpacklo_epi8(low, zero), weights));
      sums[1] = _mm_add_epi32(sums[1], _mm_madd_epi16(_mm_unpackhi_epi8(low, zero), weights));
      sums[2] = _mm_add_epi32(sums[2], _mm_madd_epi16(_mm_unpacklo_epi8(high, zero), weights));
      sums[3] = _mm_add_epi32(sums[3], _mm_madd_epi16(_mm_unpackhi_epi8(high, zero), weights));
    }
    for (__m128i& sum : sums) sum = _mm_srai_epi32(sum, shift);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(column + x), _mm_packs_epi32(sums[0], sums[1]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(column + x + 8), _mm_packs_epi32(sums[2], sums[3]));
  }
  // The last bytes one by one, with the same sums.
  for (; x < count; ++x) {
    std::int32_t sum = 1 << (shift - 1);
    for (int k = 0; k < 2 * pairs; ++k) {
      const std::int32_t pair = _mm_cvtsi128_si32(down.pair(y, k / 2));
      sum += std::int16_t(k % 2 ? pair >> 16 : pair) * rows[k][x];
    }
    column[x] = std::int16_t(sum >> shift);
  }
}

// weighRows() 32 bytes at a time, for processors with AVX2: each 128-bit
// half of the registers does what weighRows() does with 16 bytes, and the
// halves are put back in order when stored.
template <int Pairs>
__attribute__((target("avx2"))) void weighRowsAvx2(const Axis& down, int y,
                                                   const std::uint8_t* const* rows, int count,
                                                   std::int16_t* column) {
  const int pairs = Pairs ? Pairs : down.pairs;
  constexpr int shift = kWeightBits - kCarryBits;
  const __m256i zero = _mm256_setzero_si256();
  const __m256i half = _mm256_set1_epi32(1 << (shift - 1));
  int x = 0;
  for (; x + 32 <= count; x += 32) {
    __m256i sums[4] = {half, half, half, half};
    for (int p = 0; p < pairs; ++p) {
      const __m256i weights = _mm256_broadcastsi128_si256(down.pair(y, p));
      const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[2 * p] + x));
      const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[2 * p + 1] + x));
      const __m256i low = _mm256_unpacklo_epi8(a, b), high = _mm256_unpackhi_epi8(a, b);
      sums[0] =
          _mm256_add_epi32(sums[0], _mm256_madd_epi16(_mm256_unpacklo_epi8(low, zero), weights));
      sums[1] =
          _mm256_add_epi32(sums[1], _mm256_madd_epi16(_mm256_unpackhi_epi8(low, zero), weights));
      sums[2] =
          _mm256_add_epi32(sums[2], _mm256_madd_epi16(_mm256_unpacklo_epi8(high, zero), weights));
      sums[3] =
          _mm256_add_epi32(sums[3], _mm256_madd_epi16(_mm256_unpackhi_epi8(high, zero), weights));
    }
    for (__m256i& sum : sums) sum = _mm256_srai_epi32(sum, shift);
    const __m256i first = _mm256_packs_epi32(sums[0], sums[1]);
    const __m256i second = _mm256_packs_epi32(sums[2], sums[3]);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(column + x),
                        _mm256_permute2x128_si256(first, second, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(column + x + 16),
                        _mm256_permute2x128_si256(first, second, 0x31));
  }
  weighRows<Pairs>(down, y, rows, count, column, x);
}

// Across: each output pixel from the `column` pixels its taps read (four
// 16-bit numbers each), two pixels at a time with their channels
// interleaved, rounded back to bytes. `Pairs` as for weighRows().
// The pixel after an odd last tap, weighing 0, is read with it: `column`
// holds one pixel more than the taps read.
template <int Pairs>
void weighColumns(const Axis& across, const std::int16_t* column, std::uint32_t* target,
                  int width) {
  const int pairs = Pairs ? Pairs : across.pairs;
  constexpr int bits = kWeightBits + kCarryBits;
  const __m128i half = _mm_set1_epi32(1 << (bits - 1));
  for (int i = 0; i < width; ++i) {
    const std::int16_t* in = column + std::ptrdiff_t(across.first[std::size_t(i)]) * 4;
    __m128i sum = half;
    for (int p = 0; p < pairs; ++p, in += 8) {
      const __m128i two = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
      const __m128i paired = _mm_unpacklo_epi16(two, _mm_srli_si128(two, 8));
      sum = _mm_add_epi32(sum, _mm_madd_epi16(paired, across.pair(i, p)));
    }
    const __m128i words = _mm_packs_epi32(_mm_srai_epi32(sum, bits), sum);
    target[i] = std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
  }
}

// weighColumns() for processors with AVX2: the pixels of two pairs of taps
// in one register, its low half weighed as weighColumns() weighs the first
// pair, its high half the second.
template <int Pairs>
__attribute__((target("avx2"))) void weighColumnsAvx2(const Axis& across,
                                                      const std::int16_t* column,
                                                      std::uint32_t* target, int width) {
  const int pairs = Pairs ? Pairs : across.pairs;
  constexpr int bits = kWeightBits + kCarryBits;
  const __m128i half = _mm_set1_epi32(1 << (bits - 1));
  for (int i = 0; i < width; ++i) {
    const std::int16_t* in = column + std::ptrdiff_t(across.first[std::size_t(i)]) * 4;
    __m256i sums = _mm256_setzero_si256();
    int p = 0;
    for (; p + 2 <= pairs; p += 2, in += 16) {
      const __m256i four = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
      const __m256i paired = _mm256_unpacklo_epi16(four, _mm256_srli_si256(four, 8));
      const __m256i weights = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(
          across.weightPairs.data() + (std::size_t(i) * pairs + p) * 4));
      sums = _mm256_add_epi32(sums, _mm256_madd_epi16(paired, weights));
    }
    __m128i sum = _mm_add_epi32(
        half, _mm_add_epi32(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1)));
    if (p < pairs) {
      const __m128i two = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
      const __m128i paired = _mm_unpacklo_epi16(two, _mm_srli_si128(two, 8));
      sum = _mm_add_epi32(sum, _mm_madd_epi16(paired, across.pair(i, p)));
    }
    const __m128i words = _mm_packs_epi32(_mm_srai_epi32(sum, bits), sum);
    target[i] = std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
  }
}

// One output row, its loops unrolled for the usual numbers of taps.
void weighRow(const Axis& down, const Axis& across, int y, const std::uint8_t* const* rows,
              std::int16_t* column, int count, std::uint32_t* target, int width) {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  const auto weighDown = [&]<int Pairs>() {
    avx2 ? weighRowsAvx2<Pairs>(down, y, rows, count, column)
         : weighRows<Pairs>(down, y, rows, count, column);
  };
  switch (down.pairs) {
    case 1:
      weighDown.template operator()<1>();
      break;
    case 2:
      weighDown.template operator()<2>();
      break;
    case 3:
      weighDown.template operator()<3>();
      break;
    default:
      weighDown.template operator()<0>();
  }
  const auto weighAcross = [&]<int Pairs>() {
    avx2 ? weighColumnsAvx2<Pairs>(across, column, target, width)
         : weighColumns<Pairs>(across, column, target, width);
  };
  switch (across.pairs) {
    case 1:
      return weighAcross.template operator()<1>();
    case 2:
      return weighAcross.template operator()<2>();
    case 3:
      return weighAcross.template operator()<3>();
    default:
      return weighAcross.template operator()<0>();
  }
}

}  // namespace

void resampleRect(ConstBitmapView source, const QRectF& rect, BitmapView out) {
  assert(!source.empty() && !out.empty() && rect.width() > 0 && rect.height() > 0);
  Axis across = tentAxis(source.width, rect.x(), rect.width(), out.width);
  const Axis down = tentAxis(source.height, rect.y(), rect.height(), out.height);
  // The source columns any output pixel reads; the columns' pixels are
  // counted from the first of them.
  const int left = *std::min_element(across.first.begin(), across.first.end());
  const int right = *std::max_element(across.first.begin(), across.first.end()) + across.taps;
  for (int& first : across.first) first -= left;
  const int span = (right - left) * 4;
  // One pixel more, read with an odd last tap and weighed 0.
  std::vector<std::int16_t> column(static_cast<std::size_t>(span + 4));
  std::vector<const std::uint8_t*> rows(std::size_t(down.pairs) * 2);

  for (int y = 0; y < out.height; ++y) {
    for (std::size_t k = 0; k < rows.size(); ++k) {
      const int row = down.first[std::size_t(y)] + std::min(int(k), down.taps - 1);
      rows[k] = reinterpret_cast<const std::uint8_t*>(source.row(row) + left);
    }
    weighRow(down, across, y, rows.data(), column.data(), span,
             reinterpret_cast<std::uint32_t*>(out.row(y)), out.width);
  }
}

}  // namespace reelcraft
