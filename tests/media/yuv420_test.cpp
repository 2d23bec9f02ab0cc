#include "media/yuv420.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace reelcraft {
namespace {

// The conversion written out plainly in real numbers: the matrix's luma
// weights, luma scaled to 16..235 and chroma to 16..240 around 128, the
// chroma of a 2 by 2 block from its four pixels' average.
struct Reference {
  double kr, kb;

  double luma(double r, double g, double b) const { return kr * r + (1 - kr - kb) * g + kb * b; }
  double y(double r, double g, double b) const { return 16.0 + 219.0 / 255.0 * luma(r, g, b); }
  double u(double r, double g, double b) const {
    return 128.0 + 224.0 / 255.0 * (b - luma(r, g, b)) / (2 * (1 - kb));
  }
  double v(double r, double g, double b) const {
    return 128.0 + 224.0 / 255.0 * (r - luma(r, g, b)) / (2 * (1 - kr));
  }
};

constexpr Reference kBt601{0.299, 0.114};
constexpr Reference kBt709{0.2126, 0.0722};

double red(Pixel p) {
  return (p >> 16) & 0xFF;
}
double green(Pixel p) {
  return (p >> 8) & 0xFF;
}
double blue(Pixel p) {
  return p & 0xFF;
}

// A picture converted by bgrxToYuv420, every row and plane padded so that a
// stride mixed up with a width shows.
struct Converted {
  int width, height;
  std::vector<Pixel> pixels;
  std::vector<std::uint8_t> y, u, v;
  static constexpr int kPad = 7;

  Converted(int width, int height, const std::vector<Pixel>& source,
            YuvMatrix matrix = YuvMatrix::Bt601)
      : width(width), height(height), pixels(std::size_t(width + kPad) * height, 0xDEADBEEF) {
    for (int row = 0; row < height; ++row)
      for (int x = 0; x < width; ++x) pixels[row * (width + kPad) + x] = source[row * width + x];
    y.assign(std::size_t(yStride()) * height, 0);
    u.assign(std::size_t(cStride()) * height / 2, 0);
    v.assign(std::size_t(cStride()) * height / 2, 0);
    bgrxToYuv420({pixels.data(), width + kPad, width, height},
                 {y.data(), yStride(), u.data(), cStride(), v.data(), cStride()}, matrix);
  }
  int yStride() const { return width + kPad; }
  int cStride() const { return width / 2 + kPad; }
  Pixel at(int x, int row) const { return pixels[row * (width + kPad) + x]; }
  int lumaAt(int x, int row) const { return y[row * yStride() + x]; }
  int uAt(int x, int row) const { return u[row * cStride() + x]; }
  int vAt(int x, int row) const { return v[row * cStride() + x]; }
};

TEST(Yuv420, EachMatrixFollowsThePlainConversionWithinRounding) {
  // Noise: every pixel differs from its neighbours, so that chroma taken from
  // the wrong pixels, U and V swapped, the full range instead of the studio
  // range or the other matrix all land far from the reference.
  const int w = 38, h = 22;
  std::mt19937 random(12);
  std::vector<Pixel> source(std::size_t(w) * h);
  for (Pixel& p : source) p = random();
  for (const auto& [matrix, reference] :
       {std::pair{YuvMatrix::Bt601, kBt601}, std::pair{YuvMatrix::Bt709, kBt709}}) {
    const Converted out(w, h, source, matrix);
    const int which = int(matrix);
    for (int row = 0; row < h; ++row) {
      for (int x = 0; x < w; ++x) {
        const Pixel p = out.at(x, row);
        EXPECT_NEAR(out.lumaAt(x, row), reference.y(red(p), green(p), blue(p)), 1.0)
            << which << ": " << x << "," << row;
      }
    }
    for (int row = 0; row < h / 2; ++row) {
      for (int x = 0; x < w / 2; ++x) {
        double r = 0, g = 0, b = 0;
        for (const Pixel p : {out.at(2 * x, 2 * row), out.at(2 * x + 1, 2 * row),
                              out.at(2 * x, 2 * row + 1), out.at(2 * x + 1, 2 * row + 1)}) {
          r += red(p) / 4;
          g += green(p) / 4;
          b += blue(p) / 4;
        }
        EXPECT_NEAR(out.uAt(x, row), reference.u(r, g, b), 1.0) << which << ": " << x << "," << row;
        EXPECT_NEAR(out.vAt(x, row), reference.v(r, g, b), 1.0) << which << ": " << x << "," << row;
      }
    }
  }
}

TEST(Yuv420, PrimaryColoursGiveTheirStudioRangeValues) {
  // Saturated colours, where a weight slightly off shows most; the values
  // the standards' own tables give.
  struct Case {
    YuvMatrix matrix;
    Pixel colour;
    int y, u, v;
  };
  const Case cases[] = {
      {YuvMatrix::Bt601, 0x000000, 16, 128, 128}, {YuvMatrix::Bt601, 0xFFFFFF, 235, 128, 128},
      {YuvMatrix::Bt601, 0xFF0000, 82, 90, 240},  {YuvMatrix::Bt601, 0x00FF00, 145, 54, 34},
      {YuvMatrix::Bt601, 0x0000FF, 41, 240, 110}, {YuvMatrix::Bt601, 0x808080, 126, 128, 128},
      {YuvMatrix::Bt709, 0x000000, 16, 128, 128}, {YuvMatrix::Bt709, 0xFFFFFF, 235, 128, 128},
      {YuvMatrix::Bt709, 0xFF0000, 63, 102, 240}, {YuvMatrix::Bt709, 0x00FF00, 173, 42, 26},
      {YuvMatrix::Bt709, 0x0000FF, 32, 240, 118}, {YuvMatrix::Bt709, 0x808080, 126, 128, 128},
  };
  for (const Case& c : cases) {
    const Converted out(4, 2, std::vector<Pixel>(8, c.colour), c.matrix);
    EXPECT_NEAR(out.lumaAt(3, 1), c.y, 1) << int(c.matrix) << std::hex << c.colour;
    EXPECT_NEAR(out.uAt(1, 0), c.u, 1) << int(c.matrix) << std::hex << c.colour;
    EXPECT_NEAR(out.vAt(1, 0), c.v, 1) << int(c.matrix) << std::hex << c.colour;
  }
}

}  // namespace
}  // namespace reelcraft
