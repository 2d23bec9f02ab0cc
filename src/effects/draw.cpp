#include "effects/draw.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace reelcraft {

void copyRect(const BitmapView& screen, const ConstBitmapView& picture, const Rect& from,
              Point to) {
  // Clip the source to the picture and the destination to the screen, keeping
  // the two rectangles aligned.
  int sx = from.left, sy = from.top, dx = to.x, dy = to.y;
  int w = from.width(), h = from.height();
  const auto clip = [](int& s, int& d, int& len, int sLimit, int dLimit) {
    const int skip = std::max({0, -s, -d});
    s += skip;
    d += skip;
    len = std::min({len - skip, sLimit - s, dLimit - d});
  };
  clip(sx, dx, w, picture.width, screen.width);
  clip(sy, dy, h, picture.height, screen.height);
  if (w <= 0 || h <= 0) return;
  for (int row = 0; row < h; ++row)
    std::memcpy(screen.row(dy + row) + dx, picture.row(sy + row) + sx,
                std::size_t(w) * sizeof(Pixel));
}

namespace {

// Nearest-neighbour mapping of one axis: destination offset i (0 to |d| - 1,
// counted from the anchor) takes source offset (2i + 1) * s / (2 |d|), the
// source pixel under the destination pixel's centre.
int sourceOffset(std::int64_t i, int s, int d) {
  return int(((2 * i + 1) * s) / (2 * std::int64_t(d)));
}

// The destination pixels of one axis that lie inside [0, limit), as the range
// of offsets from the anchor.
struct AxisRange {
  int first = 0;  // first offset
  int last = -1;  // last offset, inclusive
};
AxisRange visibleOffsets(int anchor, int length, int limit) {
  if (length > 0) return {std::max(0, -anchor), std::min(length, limit - anchor) - 1};
  // Mirrored: offset i lands at anchor - i.
  return {std::max(0, anchor - (limit - 1)), std::min(-length, anchor + 1) - 1};
}

}  // namespace

void stretchRect(const BitmapView& screen, const ConstBitmapView& picture, const Rect& from, int dx,
                 int dy, int dw, int dh) {
  const int sw = from.width(), sh = from.height();
  if (sw <= 0 || sh <= 0 || dw == 0 || dh == 0) return;
  const AxisRange cols = visibleOffsets(dx, dw, screen.width);
  const AxisRange rows = visibleOffsets(dy, dh, screen.height);
  if (cols.first > cols.last || rows.first > rows.last) return;
  const int colStep = dw > 0 ? 1 : -1;
  const int rowStep = dh > 0 ? 1 : -1;

  // Source column for every visible destination column that lands inside the
  // picture, computed once. The mapping never decreases, so those columns are
  // one run, from offset `inside` on; the others are left untouched.
  std::vector<int> srcCol;
  srcCol.reserve(std::size_t(cols.last - cols.first + 1));
  int inside = cols.first;
  for (int i = cols.first; i <= cols.last; ++i) {
    const int sc = from.left + sourceOffset(i, sw, std::abs(dw));
    if (sc < 0) inside = i + 1;
    if (sc < 0 || sc >= picture.width) continue;
    srcCol.push_back(sc);
  }
  if (srcCol.empty()) return;
  const int n = int(srcCol.size());
  const int firstX = dx + colStep * inside;                  // where the run starts
  const int left = colStep > 0 ? firstX : firstX - (n - 1);  // its leftmost column
  // Steps between source columns are all 0 or 1 when magnifying and all 1 or
  // more when shrinking, so a run as wide as its source is a plain copy.
  const bool identity = colStep > 0 && srcCol.back() - srcCol.front() == n - 1;

  const Pixel* lastSource = nullptr;
  Pixel* lastDest = nullptr;
  for (int r = rows.first; r <= rows.last; ++r) {
    const int sr = from.top + sourceOffset(r, sh, std::abs(dh));
    if (sr < 0 || sr >= picture.height) continue;
    const Pixel* src = picture.row(sr);
    Pixel* dst = screen.row(dy + rowStep * r);
    if (src == lastSource) {
      // Same source row as the row just drawn: copy that row.
      std::memcpy(dst + left, lastDest + left, std::size_t(n) * sizeof(Pixel));
    } else if (identity) {
      std::memcpy(dst + left, src + srcCol.front(), std::size_t(n) * sizeof(Pixel));
    } else {
      Pixel* out = dst + firstX;
      for (const int sc : srcCol) {
        *out = src[sc];
        out += colStep;
      }
    }
    lastSource = src;
    lastDest = dst;
  }
}

void revealThrough(const BitmapView& screen, const ConstBitmapView& picture, const Region& region) {
  const int width = std::min(screen.width, picture.width);
  const int height = std::min(screen.height, picture.height);
  for (const Region::Band& band : region.bands()) {
    const int top = std::max(band.top, 0), bottom = std::min(band.bottom, height);
    for (int y = top; y < bottom; ++y) {
      for (const Region::Span& span : region.spans(band)) {
        const int left = std::max(span.left, 0), right = std::min(span.right, width);
        if (left < right)
          std::memcpy(screen.row(y) + left, picture.row(y) + left,
                      std::size_t(right - left) * sizeof(Pixel));
      }
    }
  }
}

void revealThrough(const BitmapView& screen, const ConstBitmapView& picture,
                   const std::optional<Region>& region) {
  if (region) {
    revealThrough(screen, picture, *region);
  } else {
    copyInPlace(screen, picture, {0, 0, picture.width, picture.height});
  }
}

}  // namespace reelcraft
