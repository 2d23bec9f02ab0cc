#include "media/yuv420.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace reelcraft {
namespace {

// The conversion written out plainly in real numbers: BT.601 weights, luma
// scaled to 16..235 and chroma to 16..240 around 128, the chroma of a 2 by 2
// block from its four pixels' average.
struct Reference {
  static double y(double r, double g, double b) {
    return 16.0 + 219.0 / 255.0 * (0.299 * r + 0.587 * g + 0.114 * b);
  }
  static double u(double r, double g, double b) {
    return 128.0 + 224.0 / 255.0 * (-0.168736 * r - 0.331264 * g + 0.5 * b);
  }
  static double v(double r, double g, double b) {
    return 128.0 + 224.0 / 255.0 * (0.5 * r - 0.418688 * g - 0.081312 * b);
  }
};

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

  Converted(int width, int height, const std::vector<Pixel>& source)
      : width(width), height(height), pixels(std::size_t(width + kPad) * height, 0xDEADBEEF) {
    for (int row = 0; row < height; ++row)
      for (int x = 0; x < width; ++x) pixels[row * (width + kPad) + x] = source[row * width + x];
    y.assign(std::size_t(yStride()) * height, 0);
    u.assign(std::size_t(cStride()) * height / 2, 0);
    v.assign(std::size_t(cStride()) * height / 2, 0);
    bgrxToYuv420({pixels.data(), width + kPad, width, height},
                 {y.data(), yStride(), u.data(), cStride(), v.data(), cStride()});
  }
  int yStride() const { return width + kPad; }
  int cStride() const { return width / 2 + kPad; }
  Pixel at(int x, int row) const { return pixels[row * (width + kPad) + x]; }
  int lumaAt(int x, int row) const { return y[row * yStride() + x]; }
  int uAt(int x, int row) const { return u[row * cStride() + x]; }
  int vAt(int x, int row) const { return v[row * cStride() + x]; }
};

TEST(Yuv420, FollowsThePlainConversionWithinRounding) {
  // Noise: every pixel differs from its neighbours, so that chroma taken from
  // the wrong pixels, U and V swapped or the full range instead of the studio
  // range all land far from the reference.
  const int w = 38, h = 22;
  std::mt19937 random(12);
  std::vector<Pixel> source(std::size_t(w) * h);
  for (Pixel& p : source) p = random();
  const Converted out(w, h, source);
  for (int row = 0; row < h; ++row) {
    for (int x = 0; x < w; ++x) {
      const Pixel p = out.at(x, row);
      EXPECT_NEAR(out.lumaAt(x, row), Reference::y(red(p), green(p), blue(p)), 1.0)
          << x << "," << row;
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
      EXPECT_NEAR(out.uAt(x, row), Reference::u(r, g, b), 1.0) << x << "," << row;
      EXPECT_NEAR(out.vAt(x, row), Reference::v(r, g, b), 1.0) << x << "," << row;
    }
  }
}

TEST(Yuv420, PrimaryColoursGiveTheirStudioRangeValues) {
  struct Case {
    Pixel colour;
    int y, u, v;
  };
  const Case cases[] = {
      {0x000000, 16, 128, 128}, {0xFFFFFF, 235, 128, 128}, {0xFF0000, 82, 90, 240},
      {0x00FF00, 145, 54, 34},  {0x0000FF, 41, 240, 110},  {0x808080, 126, 128, 128},
  };
  for (const Case& c : cases) {
    const Converted out(4, 2, std::vector<Pixel>(8, c.colour));
    EXPECT_NEAR(out.lumaAt(3, 1), c.y, 1) << std::hex << c.colour;
    EXPECT_NEAR(out.uAt(1, 0), c.u, 1) << std::hex << c.colour;
    EXPECT_NEAR(out.vAt(1, 0), c.v, 1) << std::hex << c.colour;
  }
}

}  // namespace
}  // namespace reelcraft
