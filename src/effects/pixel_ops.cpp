#include "effects/pixel_ops.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <vector>

#include "effects/arith.h"
#include "effects/lanes.h"

namespace reelcraft {

namespace {

// The pixel kernels work on the bytes of a row, four per pixel, so that the
// compiler can vectorise them; the fourth byte of every pixel (the unused one)
// gets an offset or a weight of 0 and so stays as it is. The per-byte terms
// repeat every pixel, so the kernels take them as a block of 16 bytes (four
// pixels, one vector) laid down once per call; rows are whole pixels, so a
// row's last part block ends on a pixel.
constexpr int kBlock = 16;

std::uint8_t shaded(std::uint8_t b, std::int16_t offset) {
  return std::uint8_t(std::clamp(b + offset, 0, 255));
}

// b' = clamp(b + offset[i]) for every byte i.
[[gnu::noinline]] void shadeBytes(std::uint8_t* __restrict bytes,
                                  const std::int16_t* __restrict offset, int count) {
  for (int i = 0; i < count; ++i) bytes[i] = shaded(bytes[i], offset[i]);
}

// b' = clamp(b + offset) for blue, green and red.
[[gnu::noinline]] void shadeBytes(std::uint8_t* __restrict bytes, int offset, int count) {
  std::int16_t o[kBlock];
  for (int j = 0; j < kBlock; ++j) o[j] = std::int16_t(j % 4 == 3 ? 0 : offset);
  int i = 0;
  for (; i + kBlock <= count; i += kBlock)
    for (int j = 0; j < kBlock; ++j) bytes[i + j] = shaded(bytes[i + j], o[j]);
  for (; i < count; ++i) bytes[i] = shaded(bytes[i], o[i % kBlock]);
}

// d' = d + floor((s - d) * a / 256) for blue, green and red, computed as
// (d * (256 - a) + s * a) / 256: both terms are positive and their sum stays
// below 65536, so the sums fit 16-bit lanes and the shift is the floor.
std::uint8_t blended(std::uint8_t d, std::uint8_t s, std::uint16_t keep, std::uint16_t take) {
  return std::uint8_t(std::uint16_t(d * keep + s * take) >> 8);
}

[[gnu::noinline]] void blendBytes(std::uint8_t* __restrict dest,
                                  const std::uint8_t* __restrict source, int a, int count) {
  std::uint16_t keep[kBlock], take[kBlock];
  for (int j = 0; j < kBlock; ++j) {
    take[j] = std::uint16_t(j % 4 == 3 ? 0 : a);
    keep[j] = std::uint16_t(256 - take[j]);
  }
  int i = 0;
  for (; i + kBlock <= count; i += kBlock)
    for (int j = 0; j < kBlock; ++j)
      dest[i + j] = blended(dest[i + j], source[i + j], keep[j], take[j]);
  for (; i < count; ++i) dest[i] = blended(dest[i], source[i], keep[i % kBlock], take[i % kBlock]);
}

std::uint8_t* bytesOf(Pixel* p) {
  return reinterpret_cast<std::uint8_t*>(p);
}
const std::uint8_t* bytesOf(const Pixel* p) {
  return reinterpret_cast<const std::uint8_t*>(p);
}

}  // namespace

void applyHReflect(const BitmapView& bitmap, std::uint8_t depth, int left, int width) {
  if (width < 2 || depth == 0) return;
  const int d = depth;
  const int half = width / 2;
  // The ramp, one offset per byte of the strip's pixels.
  std::vector<std::int16_t> ramp(std::size_t(width) * 4, 0);
  const auto set = [&ramp](int column, int offset) {
    for (int c = 0; c < 3; ++c) ramp[std::size_t(column) * 4 + c] = std::int16_t(offset);
  };
  if (d > half) {
    const int s = d / half;
    for (int j = 0; j < width; ++j) set(j, -d + (j <= half ? j : 2 * half - j) * s);
  } else {
    const int s = half / d;
    int v = -d;
    for (int i = 1; i <= width; ++i) {
      set(i - 1, v);
      if (i % s == 0) v += i < half ? 1 : -1;
    }
  }
  for (int y = 0; y < bitmap.height; ++y)
    shadeBytes(bytesOf(bitmap.row(y) + left), ramp.data(), width * 4);
}

void applyVReflect(const BitmapView& bitmap, std::uint8_t depth, int top, int height) {
  if (height < 2 || depth == 0) return;
  const int d = depth;
  const int half = height / 2;
  const int every = d > half ? 1 : half / d;
  const int s = d > half ? d / half : 1;
  int v = -d;
  for (int i = 1; i <= height; ++i) {
    shadeBytes(bytesOf(bitmap.row(top + height - i)), v, bitmap.width * 4);
    if (i % every == 0) v += i < half ? s : -s;
  }
}

void mergeTransparent(const BitmapView& dest, const ConstBitmapView& source, int percent,
                      const Rect& area) {
  const int a = mulDiv(256, percent, 100);
  for (int y = area.top; y < area.bottom; ++y)
    blendBytes(bytesOf(dest.row(y) + area.left), bytesOf(source.row(y) + area.left), a,
               area.width() * 4);
}

namespace {

// Asks for the cache line of pixel `index` of `bits`, which may lie outside
// the bitmap: the address is worked out as an integer, and a prefetch never
// faults.
void prefetchPixel(const Pixel* bits, std::int32_t index) {
  const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(bits) +
                            std::uintptr_t(std::intptr_t(index) * std::intptr_t(sizeof(Pixel)));
  __builtin_prefetch(reinterpret_cast<const void*>(at));
}

// The columns x (within [first, last]) for which low <= start + x * slope < high.
void narrowTo(std::int64_t start, std::int64_t slope, std::int64_t low, std::int64_t high,
              std::int64_t& first, std::int64_t& last) {
  if (slope == 0) {
    if (start < low || start >= high) last = first - 1;
    return;
  }
  // x >= (low - start) / slope and x <= (high - 1 - start) / slope, the two
  // bounds swapping when the slope is negative.
  std::int64_t lo = slope > 0 ? -floorDiv(start - low, slope) : -floorDiv(start - high + 1, slope);
  std::int64_t hi = slope > 0 ? floorDiv(high - 1 - start, slope) : floorDiv(low - start, slope);
  first = std::max(first, lo);
  last = std::min(last, hi);
}

}  // namespace

void mergeRotate(const BitmapView& dest, const ConstBitmapView& source, int cx, int cy,
                 long double angle) {
  // 16.16 fixed point factors, truncated toward zero.
  const std::int32_t sn = std::int32_t(std::sin(-angle) * 65536.0L);
  const std::int32_t cs = std::int32_t(std::cos(-angle) * 65536.0L);
  const int w = source.width, h = source.height;
  // Source pixel (sx, sy) of dest (x, y), with u = x + 1 - cx, v = h - y - cy:
  //   sx = cx + ((u cs - v sn) >> 16),  sy = cy + ((u sn + v cs) >> 16)
  // Both sums grow by a constant per column, so each row's columns that land
  // inside the source form one run, found up front; the loop has no tests.
  const std::int64_t lowX = -std::int64_t(cx) * 65536, highX = std::int64_t(w - cx) * 65536;
  const std::int64_t lowY = -std::int64_t(cy) * 65536, highY = std::int64_t(h - cy) * 65536;
  // Source rows count up from the bottom, so the source pixel lies
  // (rx >> 16) - (ry >> 16) * stride away from the pivot's own (perhaps
  // outside) position. The offsets of four pixels are worked out at once
  // and then fetched one by one. A row's walk through the source crosses
  // hundreds of source rows, a path no hardware prefetcher follows, so each
  // group also asks for what the same columns kAhead rows further down will
  // read (v smaller by kAhead), most of it not read yet.
  constexpr std::int32_t kAhead = 16;
  assert(std::int64_t(source.stride) * (h + 1) < (std::int64_t(1) << 31));
  const auto stride = std::int32_t(source.stride);
  const std::int32_t pivot = (h - 1 - cy) * stride + cx;
  const auto offset = [stride, pivot](auto rx, auto ry) {
    return pivot + (rx >> 16) - (ry >> 16) * stride;
  };
  const I32x4 lane = {0, 1, 2, 3};
  const I32x4 laneX = lane * cs, laneY = lane * sn;
  for (int y = 0; y < dest.height; ++y) {
    const std::int32_t v = h - y - cy;
    const std::int32_t u = 1 - cx;
    const std::int32_t rx0 = u * cs - v * sn;
    const std::int32_t ry0 = u * sn + v * cs;
    std::int64_t first = 0, last = dest.width - 1;
    narrowTo(rx0, cs, lowX, highX, first, last);
    narrowTo(ry0, sn, lowY, highY, first, last);
    if (first > last) continue;
    Pixel* out = dest.row(y);
    std::int32_t rx = rx0 + std::int32_t(first) * cs;
    std::int32_t ry = ry0 + std::int32_t(first) * sn;
    std::int64_t x = first;
    for (; x + kVectorLanes <= last + 1;
         x += kVectorLanes, rx += kVectorLanes * cs, ry += kVectorLanes * sn) {
      const I32x4 at = offset(rx + laneX, ry + laneY);
      const I32x4 ahead = offset(rx + laneX + kAhead * sn, ry + laneY - kAhead * cs);
      prefetchPixel(source.bits, ahead[0]);
      prefetchPixel(source.bits, ahead[2]);
      for (int k = 0; k < kVectorLanes; ++k) out[x + k] = source.bits[at[k]];
    }
    for (; x <= last; ++x, rx += cs, ry += sn) out[x] = source.bits[offset(rx, ry)];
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
