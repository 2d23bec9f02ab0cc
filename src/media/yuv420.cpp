#include "media/yuv420.h"

namespace reelcraft {

namespace {

// The weights of red, green and blue in luma and the two chroma planes, in
// units of 2^-shift, studio range folded in, each chroma row summing to 0.
// In integer steps the compiler vectorises (libswscale has no fast path for
// this conversion and would cost more than the encoder):
//   Y = (yr R + yg G + yb B + round) >> shift + 16
//   U = (ur R + ug G + ub B + round) >> shift + 128, and V alike
struct Weights {
  int yr, yg, yb, ur, ug, ub, vr, vg, vb, shift;
};

// BT.601 in eight bits, the weights the AVI compressors have always had.
constexpr Weights kBt601{66, 129, 25, -38, -74, 112, 112, -94, -18, 8};
// BT.709 in twelve bits: eight would put green's chroma weight 0.7 off.
constexpr Weights kBt709{748, 2516, 254, -412, -1387, 1799, 1799, -1634, -165, 12};

// The kernel reads whole pixels and takes the channels apart with shifts and
// masks, which vectorises better than reading interleaved bytes.
template <const Weights& W>
inline std::uint8_t luma(Pixel p) {
  const int b = int(p & 0xFF), g = int((p >> 8) & 0xFF), r = int((p >> 16) & 0xFF);
  return std::uint8_t(((W.yr * r + W.yg * g + W.yb * b + (1 << (W.shift - 1))) >> W.shift) + 16);
}

// Vector units wider than SSE2 where the processor has them, chosen when the
// program loads. The arithmetic is integer, so every choice gives the same
// bytes. Not under the sanitizers, whose instrumented code cannot run as
// early as the choice is made.
#if defined(__x86_64__) && !defined(__SANITIZE_THREAD__) && !defined(__SANITIZE_ADDRESS__)
#define REELCRAFT_VECTOR_CLONES [[gnu::target_clones("arch=x86-64-v4", "avx2", "default")]]
#else
#define REELCRAFT_VECTOR_CLONES
#endif

// Two rows of luma and the one row of chroma between them. Each loop is
// plain enough for the compiler to vectorise.
template <const Weights& W>
REELCRAFT_VECTOR_CLONES void rowPair(const Pixel* __restrict top, const Pixel* __restrict bottom,
                                     std::uint8_t* __restrict yTop,
                                     std::uint8_t* __restrict yBottom, std::uint8_t* __restrict u,
                                     std::uint8_t* __restrict v, int blocks) {
  for (int x = 0; x < 2 * blocks; ++x) yTop[x] = luma<W>(top[x]);
  for (int x = 0; x < 2 * blocks; ++x) yBottom[x] = luma<W>(bottom[x]);
  // The sums are four pixels: divide by 4 * 2^shift.
  constexpr int shift = W.shift + 2, round = 1 << (shift - 1);
  for (int x = 0; x < blocks; ++x) {
    const Pixel p0 = top[2 * x], p1 = top[2 * x + 1], p2 = bottom[2 * x], p3 = bottom[2 * x + 1];
    // Blue and red of the four pixels summed side by side in one word each
    // (at most 1020, so they never carry into each other), green alone.
    const std::uint32_t rb = (p0 & 0xFF00FF) + (p1 & 0xFF00FF) + (p2 & 0xFF00FF) + (p3 & 0xFF00FF);
    const int b = int(rb & 0xFFFF), r = int(rb >> 16);
    const int g =
        int(((p0 >> 8) & 0xFF) + ((p1 >> 8) & 0xFF) + ((p2 >> 8) & 0xFF) + ((p3 >> 8) & 0xFF));
    u[x] = std::uint8_t(((W.ur * r + W.ug * g + W.ub * b + round) >> shift) + 128);
    v[x] = std::uint8_t(((W.vr * r + W.vg * g + W.vb * b + round) >> shift) + 128);
  }
}

template <const Weights& W>
void convert(ConstBitmapView bitmap, const Yuv420Planes& planes) {
  for (int y = 0; y + 1 < bitmap.height; y += 2) {
    const std::ptrdiff_t half = y / 2;
    rowPair<W>(bitmap.row(y), bitmap.row(y + 1), planes.y + y * planes.yStride,
               planes.y + (y + 1) * planes.yStride, planes.u + half * planes.uStride,
               planes.v + half * planes.vStride, bitmap.width / 2);
  }
}

}  // namespace

void bgrxToYuv420(ConstBitmapView bitmap, const Yuv420Planes& planes, YuvMatrix matrix) {
  if (matrix == YuvMatrix::Bt709)
    convert<kBt709>(bitmap, planes);
  else
    convert<kBt601>(bitmap, planes);
}

}  // namespace reelcraft
