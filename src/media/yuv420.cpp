#include "media/yuv420.h"

namespace reelcraft {

namespace {

// In integer steps the compiler vectorises (libswscale has no fast path for
// this conversion and would cost more than the encoder):
//   Y = (66 R + 129 G + 25 B + 128) / 256 + 16
//   U = (-38 R - 74 G + 112 B + 128) / 256 + 128
//   V = (112 R - 94 G - 18 B + 128) / 256 + 128
// The kernel reads whole pixels and takes the channels apart with shifts and
// masks, which vectorises better than reading interleaved bytes.
inline std::uint8_t luma(Pixel p) {
  const int b = int(p & 0xFF), g = int((p >> 8) & 0xFF), r = int((p >> 16) & 0xFF);
  return std::uint8_t(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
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
REELCRAFT_VECTOR_CLONES
void rowPair(const Pixel* __restrict top, const Pixel* __restrict bottom,
             std::uint8_t* __restrict yTop, std::uint8_t* __restrict yBottom,
             std::uint8_t* __restrict u, std::uint8_t* __restrict v, int blocks) {
  for (int x = 0; x < 2 * blocks; ++x) yTop[x] = luma(top[x]);
  for (int x = 0; x < 2 * blocks; ++x) yBottom[x] = luma(bottom[x]);
  for (int x = 0; x < blocks; ++x) {
    const Pixel p0 = top[2 * x], p1 = top[2 * x + 1], p2 = bottom[2 * x], p3 = bottom[2 * x + 1];
    // Blue and red of the four pixels summed side by side in one word each
    // (at most 1020, so they never carry into each other), green alone.
    const std::uint32_t rb = (p0 & 0xFF00FF) + (p1 & 0xFF00FF) + (p2 & 0xFF00FF) + (p3 & 0xFF00FF);
    const int b = int(rb & 0xFFFF), r = int(rb >> 16);
    const int g =
        int(((p0 >> 8) & 0xFF) + ((p1 >> 8) & 0xFF) + ((p2 >> 8) & 0xFF) + ((p3 >> 8) & 0xFF));
    // The sums are four pixels: divide by 4 * 256.
    u[x] = std::uint8_t(((-38 * r - 74 * g + 112 * b + 512) >> 10) + 128);
    v[x] = std::uint8_t(((112 * r - 94 * g - 18 * b + 512) >> 10) + 128);
  }
}

}  // namespace

void bgrxToYuv420(ConstBitmapView bitmap, const Yuv420Planes& planes) {
  for (int y = 0; y + 1 < bitmap.height; y += 2) {
    const std::ptrdiff_t half = y / 2;
    rowPair(bitmap.row(y), bitmap.row(y + 1), planes.y + y * planes.yStride,
            planes.y + (y + 1) * planes.yStride, planes.u + half * planes.uStride,
            planes.v + half * planes.vStride, bitmap.width / 2);
  }
}

}  // namespace reelcraft
