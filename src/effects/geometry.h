#pragma once

#include <algorithm>

namespace reelcraft {

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// A rectangle as (left, top, right, bottom) with right and bottom exclusive.
// It is not normalised: one whose right is not past its left, or whose
// bottom is not past its top, holds no pixel.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  // (left, top, width, height), the form in which effect geometry is written.
  static constexpr Rect xywh(int x, int y, int w, int h) { return {x, y, x + w, y + h}; }

  constexpr int width() const { return right - left; }
  constexpr int height() const { return bottom - top; }
  constexpr bool empty() const { return right <= left || bottom <= top; }
  constexpr Rect intersected(const Rect& o) const {
    return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
            std::min(bottom, o.bottom)};
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace reelcraft
