#pragma once

#include <cstddef>
#include <cstdint>

#include "effects/bitmap.h"

namespace reelcraft {

// The three planes of a 4:2:0 picture: full-size luma, chroma at half the
// width and half the height. Strides count bytes.
struct Yuv420Planes {
  std::uint8_t* y;
  std::ptrdiff_t yStride;
  std::uint8_t* u;
  std::ptrdiff_t uStride;
  std::uint8_t* v;
  std::ptrdiff_t vStride;
};

// The colour matrices: BT.601 for standard-definition video, BT.709 for
// 720 lines and more.
enum class YuvMatrix { Bt601, Bt709 };

// 32-bit BGRX to planar 4:2:0 in the matrix at studio range (luma 16 to 235,
// chroma 16 to 240), what the MPEG-style compressors take. The chroma of
// each 2 by 2 block comes from its average colour (centred siting). The
// width and height are even.
void bgrxToYuv420(ConstBitmapView bitmap, const Yuv420Planes& planes,
                  YuvMatrix matrix = YuvMatrix::Bt601);

}  // namespace reelcraft
