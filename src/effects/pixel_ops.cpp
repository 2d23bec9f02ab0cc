#include "effects/pixel_ops.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "effects/arith.h"

namespace reelcraft {

namespace {

// Adds `offset` to blue, green and red, each clamped to 0..255.
Pixel shade(Pixel p, int offset) {
  const auto channel = [&](int shift) {
    const int v = std::clamp(int((p >> shift) & 0xFF) + offset, 0, 255);
    return Pixel(v) << shift;
  };
  return (p & 0xFF000000u) | channel(16) | channel(8) | channel(0);
}

void shadeRow(Pixel* row, int offset, int width) {
  for (int x = 0; x < width; ++x) row[x] = shade(row[x], offset);
}

}  // namespace

void applyHReflect(const BitmapView& bitmap, std::uint8_t depth, int left, int width) {
  if (width < 2 || depth == 0) return;
  const int d = depth;
  const int half = width / 2;
  std::vector<int> ramp(std::size_t(width), 0);
  if (d > half) {
    const int s = d / half;
    for (int j = 0; j < width; ++j) ramp[std::size_t(j)] = -d + (j <= half ? j : 2 * half - j) * s;
  } else {
    const int s = half / d;
    int v = -d;
    for (int i = 1; i <= width; ++i) {
      ramp[std::size_t(i - 1)] = v;
      if (i % s == 0) v += i < half ? 1 : -1;
    }
  }
  for (int y = 0; y < bitmap.height; ++y) {
    Pixel* row = bitmap.row(y) + left;
    for (int j = 0; j < width; ++j) row[j] = shade(row[j], ramp[std::size_t(j)]);
  }
}

void applyVReflect(const BitmapView& bitmap, std::uint8_t depth, int top, int height) {
  if (height < 2 || depth == 0) return;
  const int d = depth;
  const int half = height / 2;
  const int every = d > half ? 1 : half / d;
  const int s = d > half ? d / half : 1;
  int v = -d;
  for (int i = 1; i <= height; ++i) {
    shadeRow(bitmap.row(top + height - i), v, bitmap.width);
    if (i % every == 0) v += i < half ? s : -s;
  }
}

void mergeTransparent(const BitmapView& dest, const ConstBitmapView& source, int percent,
                      const Rect& area) {
  const int a = mulDiv(256, percent, 100);
  // d' = d + floor((s - d) * a / 256) for blue, green and red; the arithmetic
  // shift is the floor division.
  for (int y = area.top; y < area.bottom; ++y) {
    std::uint8_t* d = reinterpret_cast<std::uint8_t*>(dest.row(y) + area.left);
    const std::uint8_t* s = reinterpret_cast<const std::uint8_t*>(source.row(y) + area.left);
    const int bytes = area.width() * 4;
    for (int i = 0; i < bytes; ++i) {
      if ((i & 3) == 3) continue;
      d[i] = std::uint8_t(d[i] + (((int(s[i]) - int(d[i])) * a) >> 8));
    }
  }
}

void mergeRotate(const BitmapView& dest, const ConstBitmapView& source, int cx, int cy,
                 long double angle) {
  // 16.16 fixed point factors, truncated toward zero.
  const std::int32_t sn = std::int32_t(std::sin(-angle) * 65536.0L);
  const std::int32_t cs = std::int32_t(std::cos(-angle) * 65536.0L);
  const int w = source.width, h = source.height;
  for (int y = 0; y < dest.height; ++y) {
    Pixel* out = dest.row(y);
    const std::int32_t v = h - y - cy;
    // u = x + 1 - cx grows by one per column, so both sums grow by a constant.
    std::int32_t u = 1 - cx;
    std::int32_t rx = u * cs - v * sn;
    std::int32_t ry = u * sn + v * cs;
    for (int x = 0; x < dest.width; ++x, rx += cs, ry += sn) {
      const int sx = cx + (rx >> 16);
      const int sy = cy + (ry >> 16);
      if (sx >= 0 && sx < w && sy >= 0 && sy < h) out[x] = source.row(h - 1 - sy)[sx];
    }
  }
}

void rotatePoints(std::span<Point> points, int cx, int cy, long double angle) {
  const long double c = std::cos(angle), s = std::sin(angle);
  for (Point& p : points) {
    const long double dx = p.x - cx, dy = p.y - cy;
    // nearbyint rounds halves to even in the default rounding mode.
    p = {cx + int(std::nearbyintl(dx * c - dy * s)), cy + int(std::nearbyintl(dx * s + dy * c))};
  }
}

}  // namespace reelcraft
