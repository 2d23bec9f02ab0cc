/*
 * Checks resampleRect, which fills a target bitmap view from a fractional rectangle of a source,
 * against a tent filter written directly in double precision. The reference maps each output
 * pixel's centre into the source, weights every nearby source pixel by the product of two tent
 * weights, clamps coordinates at the borders and rounds each byte channel. The real resampler may
 * differ from it by at most one level in any channel. A second test checks that a uniform source
 * gives exactly its colour and that writing stays inside a view cut from a larger canvas.
 */
#include "media/rect_resample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace reelcraft {
namespace {

// The filter written straight from its definition, in double precision,
// over both axes at once.
double tentWeight(int j, double centre, double radius) {
  // Falls linearly from 1 at the centre to 0 at `radius` pixels away; with radius 2, a pixel 1
  // away weighs 0.5, and any pixel at or past the radius weighs 0.
  return std::max(0.0, 1.0 - std::abs(j - centre) / radius);
}

Bitmap reference(const Bitmap& source, const QRectF& rect, int width, int height) {
  Bitmap out(width, height);
  const double sx = rect.width() / width, sy = rect.height() / height;
  // The scale is source pixels per output pixel. The radius never drops below one, so enlarging
  // still blends neighbours, and when reducing it grows to cover the source span. A 40.5-wide
  // rectangle into 17 columns gives sx = rx ≈ 2.38.
  const double rx = std::max(1.0, sx), ry = std::max(1.0, sy);
  for (int i = 0; i < height; ++i) {
    // Pixel centres sit at half-integers, so subtracting 0.5 turns the mapped centre into a source
    // index: output row 0 of a 2× reduction from y 0 lands at 0.5, between rows 0 and 1.
    const double cy = rect.y() + (i + 0.5) * sy - 0.5;
    for (int k = 0; k < width; ++k) {
      const double cx = rect.x() + (k + 0.5) * sx - 0.5;
      double sums[4] = {}, total = 0;
      // The floor and ceil bounds hold every pixel with non-zero weight; those exactly at the
      // radius are skipped below.
      for (int y = int(std::floor(cy - ry)); y <= int(std::ceil(cy + ry)); ++y) {
        for (int x = int(std::floor(cx - rx)); x <= int(std::ceil(cx + rx)); ++x) {
          const double w = tentWeight(y, cy, ry) * tentWeight(x, cx, rx);
          if (w == 0) continue;
          // Past the border the nearest edge pixel stands in, so rectangles that reach the far
          // edges still average real colours.
          const Pixel p = source.at(std::clamp(x, 0, source.width() - 1),
                                    std::clamp(y, 0, source.height() - 1));
          for (int c = 0; c < 4; ++c) sums[c] += w * ((p >> (8 * c)) & 0xFF);
          total += w;
        }
      }
      Pixel p = 0;
      // Dividing by the summed weight normalises the kernel, so a flat source returns its own
      // value up to rounding.
      for (int c = 0; c < 4; ++c) p |= Pixel(std::lround(sums[c] / total)) << (8 * c);
      out.at(k, i) = p;
    }
  }
  return out;
}

int largestDifference(const Bitmap& a, const Bitmap& b) {
  int most = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      for (int c = 0; c < 4; ++c) {
        most = std::max(most, std::abs(int((a.at(x, y) >> (8 * c)) & 0xFF) -
                                       int((b.at(x, y) >> (8 * c)) & 0xFF)));
      }
    }
  }
  return most;
}

TEST(RectResample, MatchesTheFilterWrittenPlainlyWithinOneLevel) {
  std::mt19937 random(7);
  // Full 32-bit random pixels, so all four bytes vary, alpha included.
  Bitmap source(61, 43);
  for (int y = 0; y < source.height(); ++y)
    for (int x = 0; x < source.width(); ++x) source.at(x, y) = Pixel(random());
  struct Case {
    QRectF rect;
    int width, height;
  };
  const Case cases[] = {
      {{0, 0, 61, 43}, 61, 43},            // the same size: a copy
      {{0.25, 0.75, 40.5, 30.2}, 17, 11},  // reduced, fractional
      {{3.3, 2.1, 20, 15}, 50, 37},        // enlarged
      {{0, 0, 61, 43}, 20, 14},            // the whole, reduced
      {{50.6, 30.1, 10.4, 12.9}, 33, 5},   // at the far edges, stretched unevenly
  };
  for (const Case& c : cases) {
    Bitmap out(c.width, c.height);
    resampleRect(source.view(), c.rect, out.view());
    EXPECT_LE(largestDifference(out, reference(source, c.rect, c.width, c.height)), 1)
        << c.rect.x() << "," << c.rect.y() << " " << c.width << "x" << c.height;
  }
  // The whole at its own size is the source itself.
  Bitmap copy(61, 43);
  resampleRect(source.view(), {0, 0, 61, 43}, copy.view());
  EXPECT_EQ(copy, source);
}

TEST(RectResample, ASolidColourStaysExactlyThatColourAndOutputStaysInItsView) {
  const Bitmap source(90, 70, 0xFF3A7BC2u);
  Bitmap canvas(40, 30, 0u);
  // A view of the middle of the canvas: the rest stays untouched.
  const BitmapView inner{canvas.data() + 5 * 40 + 6, 40, 28, 20};
  resampleRect(source.view(), {11.37, 7.9, 55.5, 41.2}, inner);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      const bool inside = x >= 6 && x < 34 && y >= 5 && y < 25;
      ASSERT_EQ(canvas.at(x, y), inside ? 0xFF3A7BC2u : 0u) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace reelcraft
