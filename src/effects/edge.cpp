// Edge effects: the picture comes in from one edge, from two opposite edges or
// from the centre line. Each is written once along an axis; effects 1 to 17
// run it across the width and 18 to 34 down the height.
#include <algorithm>

#include "effects/draw.h"
#include "effects/families.h"
#include "effects/pixel_ops.h"

namespace reelcraft {

namespace {

// The transition seen along one axis: positions and lengths run along it,
// every band covers the whole other axis.
struct Strip {
  BitmapView screen;
  ConstBitmapView picture;
  bool vertical;
  int n;  // W, or H for the vertical effects
  int e;  // X, or Y

  Rect band(int pos, int len) const {
    return vertical ? Rect::xywh(0, pos, picture.width, len)
                    : Rect::xywh(pos, 0, len, picture.height);
  }
  // copy the picture's band (from, len) to position `to`
  void copy(int from, int len, int to) const {
    copyRect(screen, picture, band(from, len), vertical ? Point{0, to} : Point{to, 0});
  }
  // stretch the picture's band (from, len) over (to, toLen); a negative
  // toLen mirrors, its first picture line landing on `to`
  void stretch(int from, int len, int to, int toLen) const {
    const int across = vertical ? picture.width : picture.height;
    if (vertical)
      stretchRect(screen, picture, band(from, len), 0, to, across, toLen);
    else
      stretchRect(screen, picture, band(from, len), to, 0, toLen, across);
  }
  // the shading of a rolled sheet's curl
  void shade(int pos, int len) const {
    if (vertical)
      applyVReflect(screen, 64, pos, len);
    else
      applyHReflect(screen, 64, pos, len);
  }
  // The curl of the unroll effects grows to a tenth of the length and shrinks
  // again as it reaches the far edge.
  int curl() const {
    int c = n / 10;
    if (e < c)
      c = e;
    else if (n - e < 2 * c)
      c = (n - e) / 2;
    return c;
  }
};

using StripEffect = void (*)(const Strip&);

void expandFromFar(const Strip& s) {
  s.stretch(0, s.n, s.n - s.e, s.e);
}
void expandFromNear(const Strip& s) {
  s.stretch(0, s.n, 0, s.e);
}
void slideInFromFar(const Strip& s) {
  s.copy(0, s.n, s.n - s.e);
}
void slideInFromNear(const Strip& s) {
  s.copy(0, s.n, s.e - s.n);
}
void revealFromNear(const Strip& s) {
  s.copy(0, s.e, 0);
}
void revealFromFar(const Strip& s) {
  s.copy(s.n - s.e, s.e, s.n - s.e);
}
void expandInFromFar(const Strip& s) {
  s.stretch(0, s.e, 0, 2 * s.n - s.e);
}
void expandInFromNear(const Strip& s) {
  s.stretch(s.n - s.e, s.e, s.e - s.n, 2 * s.n - s.e);
}
void expandInToMiddle(const Strip& s) {
  s.stretch((s.n - s.e) / 2, s.e, s.e - s.n, 3 * s.n - 2 * s.e);
}
void expandOutFromMiddle(const Strip& s) {
  s.stretch(0, s.n, (s.n - s.e) / 2, s.e);
}
void revealOutFromMiddle(const Strip& s) {
  s.copy((s.n - s.e) / 2, s.e, (s.n - s.e) / 2);
}

void revealInFromSides(const Strip& s) {
  s.copy(0, s.e / 2, 0);
  s.copy(s.n - s.e / 2, s.e / 2, s.n - s.e / 2);
}

void expandInFromSides(const Strip& s) {
  s.stretch(0, s.n / 2, 0, s.e / 2);
  s.stretch(s.n / 2, s.n / 2, s.n - s.e / 2, s.e / 2);
}

// The sheet unrolls from the near edge: past the unrolled part its curl shows
// the next lines of the picture from behind, mirrored and shaded.
void unrollFromNear(const Strip& s) {
  const int c = s.curl();
  s.stretch(s.e + c, c, s.e + c - 1, -c);
  s.copy(0, s.e, 0);
  s.shade(s.e, c);
}

void unrollFromFar(const Strip& s) {
  const int c = s.curl();
  s.stretch(s.n - s.e - 2 * c, c, s.n - s.e - 1, -c);
  s.copy(s.n - s.e, s.e, s.n - s.e);
  s.shade(s.n - s.e - c, c);
}

// The part not yet revealed shows the picture's next lines (at most a tenth
// of the length) stretched across it.
void buildUpFromFar(const Strip& s) {
  s.copy(0, s.e, 0);
  s.stretch(s.e, std::min(s.n - s.e, s.n / 10), s.e, s.n - s.e);
}

void buildUpFromNear(const Strip& s) {
  s.copy(s.n - s.e, s.e, s.n - s.e);
  const int m = std::max(s.n - s.n / 10 - s.e, 0);
  s.stretch(m, s.n - s.e - m, 0, s.n - s.e);
}

template <StripEffect kEffect, bool kVertical>
void alongAxis(const BitmapView& screen, const ConstBitmapView& picture, int w, int h, int x, int y,
               int /*progress*/) {
  kEffect(Strip{screen, picture, kVertical, kVertical ? h : w, kVertical ? y : x});
}

template <StripEffect kEffect>
constexpr EffectProc across = &alongAxis<kEffect, false>;
template <StripEffect kEffect>
constexpr EffectProc down = &alongAxis<kEffect, true>;

}  // namespace

std::span<const Effect> edgeEffects() {
  static constexpr Effect kRows[] = {
      {1, "Expand from right", across<expandFromFar>},
      {2, "Expand from left", across<expandFromNear>},
      {3, "Slide in from right", across<slideInFromFar>},
      {4, "Slide in from left", across<slideInFromNear>},
      {5, "Reveal from left", across<revealFromNear>},
      {6, "Reveal from right", across<revealFromFar>},
      {7, "Expand in from right", across<expandInFromFar>},
      {8, "Expand in from left", across<expandInFromNear>},
      {9, "Expand in to middle", across<expandInToMiddle>},
      {10, "Expand out from middle", across<expandOutFromMiddle>},
      {11, "Reveal out from middle", across<revealOutFromMiddle>},
      {12, "Reveal in from sides", across<revealInFromSides>},
      {13, "Expand in from sides", across<expandInFromSides>},
      {14, "Unroll from left", across<unrollFromNear>},
      {15, "Unroll from right", across<unrollFromFar>},
      {16, "Build up from right", across<buildUpFromFar>},
      {17, "Build up from left", across<buildUpFromNear>},
      {18, "Expand from bottom", down<expandFromFar>},
      {19, "Expand from top", down<expandFromNear>},
      {20, "Slide in from bottom", down<slideInFromFar>},
      {21, "Slide in from top", down<slideInFromNear>},
      {22, "Reveal from top", down<revealFromNear>},
      {23, "Reveal from bottom", down<revealFromFar>},
      {24, "Expand in from bottom", down<expandInFromFar>},
      {25, "Expand in from top", down<expandInFromNear>},
      {26, "Expand in to middle (horiz)", down<expandInToMiddle>},
      {27, "Expand out from middle (horiz)", down<expandOutFromMiddle>},
      {28, "Reveal from middle (horiz)", down<revealOutFromMiddle>},
      {29, "Slide in from top / bottom", down<revealInFromSides>},
      {30, "Expand in from top / bottom", down<expandInFromSides>},
      {31, "Unroll from top", down<unrollFromNear>},
      {32, "Unroll from bottom", down<unrollFromFar>},
      {33, "Expand from bottom", down<buildUpFromFar>},
      {34, "Expand in from top", down<buildUpFromNear>},
  };
  return kRows;
}

}  // namespace reelcraft
