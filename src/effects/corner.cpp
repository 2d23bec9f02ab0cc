// Corner, centre and quarter effects: the picture grows out of a corner or the
// centre, closes in on the centre, or comes in as four quarters.
#include "effects/draw.h"
#include "effects/families.h"

namespace reelcraft {

namespace {

enum class CornerKind { kExpand, kSlideIn, kReveal, kAppearAndContract };

// Corner effects, written once for the four corners. An X by Y rectangle is
// anchored in the corner: its left is W - X at the right edge and 0 at the
// left, its top likewise.
template <CornerKind kKind, bool kRight, bool kBottom>
void fromCorner(const BitmapView& screen, const ConstBitmapView& picture, int w, int h, int x,
                int y, int /*progress*/) {
  const int left = kRight ? w - x : 0;
  const int top = kBottom ? h - y : 0;
  switch (kKind) {
    case CornerKind::kExpand:
      stretchRect(screen, picture, {0, 0, w, h}, left, top, x, y);
      break;
    case CornerKind::kSlideIn:  // the picture's opposite corner shows first
      copyRect(screen, picture, {0, 0, w, h}, {kRight ? w - x : x - w, kBottom ? h - y : y - h});
      break;
    case CornerKind::kReveal:
      copyInPlace(screen, picture, Rect::xywh(left, top, x, y));
      break;
    case CornerKind::kAppearAndContract:  // the corner piece, magnified, covers the screen
      stretchRect(screen, picture, Rect::xywh(left, top, x, y), kRight ? x - w : 0,
                  kBottom ? y - h : 0, 2 * w - x, 2 * h - y);
      break;
  }
}

template <CornerKind kKind>
constexpr EffectProc topLeft = &fromCorner<kKind, false, false>;
template <CornerKind kKind>
constexpr EffectProc topRight = &fromCorner<kKind, true, false>;
template <CornerKind kKind>
constexpr EffectProc bottomLeft = &fromCorner<kKind, false, true>;
template <CornerKind kKind>
constexpr EffectProc bottomRight = &fromCorner<kKind, true, true>;

void appearAndContractToMiddle(const BitmapView& screen, const ConstBitmapView& picture, int w,
                               int h, int x, int y, int) {
  stretchRect(screen, picture, Rect::xywh((w - x) / 2, (h - y) / 2, x, y), x - w, y - h,
              3 * w - 2 * x, 3 * h - 2 * y);
}

void expandOutFromCentre(const BitmapView& screen, const ConstBitmapView& picture, int w, int h,
                         int x, int y, int) {
  stretchRect(screen, picture, {0, 0, w, h}, (w - x) / 2, (h - y) / 2, x, y);
}

void revealOutFromCentre(const BitmapView& screen, const ConstBitmapView& picture, int w, int h,
                         int x, int y, int) {
  copyInPlace(screen, picture, Rect::xywh((w - x) / 2, (h - y) / 2, x, y));
}

// The picture shows everywhere but in the shrinking central rectangle
// (X div 2, Y div 2) to (W - X div 2, H - Y div 2): the four bands around it.
void revealInToCentre(const BitmapView& screen, const ConstBitmapView& picture, int w, int h, int x,
                      int y, int) {
  const Rect hole{x / 2, y / 2, w - x / 2, h - y / 2};
  copyInPlace(screen, picture, {0, 0, w, hole.top});
  copyInPlace(screen, picture, {0, hole.bottom, w, h});
  copyInPlace(screen, picture, {0, hole.top, hole.left, hole.bottom});
  copyInPlace(screen, picture, {hole.right, hole.top, w, hole.bottom});
}

// The four corner rectangles of X div 2 by Y div 2 and the picture's four
// quarters, each top left, bottom left, bottom right, top right.
struct Quarters {
  Rect corner[4];
  Rect quarter[4];
};
Quarters quarters(int w, int h, int x, int y) {
  const int cw = x / 2, ch = y / 2, qw = w / 2, qh = h / 2;
  return {{Rect::xywh(0, 0, cw, ch), Rect::xywh(0, h - ch, cw, ch),
           Rect::xywh(w - cw, h - ch, cw, ch), Rect::xywh(w - cw, 0, cw, ch)},
          {Rect::xywh(0, 0, qw, qh), Rect::xywh(0, qh, qw, qh), Rect::xywh(qw, qh, qw, qh),
           Rect::xywh(qw, 0, qw, qh)}};
}

void quartersRevealInToMiddle(const BitmapView& screen, const ConstBitmapView& picture, int w,
                              int h, int x, int y, int) {
  for (const Rect& r : quarters(w, h, x, y).corner) copyInPlace(screen, picture, r);
}

void quartersExpandToMiddle(const BitmapView& screen, const ConstBitmapView& picture, int w, int h,
                            int x, int y, int) {
  const Quarters q = quarters(w, h, x, y);
  for (int i = 0; i < 4; ++i) {
    const Rect& d = q.corner[i];
    stretchRect(screen, picture, q.quarter[i], d.left, d.top, d.width(), d.height());
  }
}

// Each quarter slides in along its own edge, turning like a pinwheel.
void quartersSlideInToMiddle(const BitmapView& screen, const ConstBitmapView& picture, int w, int h,
                             int x, int y, int) {
  const int qw = w / 2, qh = h / 2;
  copyRect(screen, picture, Rect::xywh(0, 0, qw, qh), {x / 2 - qw, 0});    // from the left
  copyRect(screen, picture, Rect::xywh(qw, 0, qw, qh), {qw, y / 2 - qh});  // down from the top
  copyRect(screen, picture, Rect::xywh(qw, qh, qw, qh), {w - x / 2, qh});  // from the right
  copyRect(screen, picture, Rect::xywh(0, qh, qw, qh), {0, h - y / 2});    // up from the bottom
}

}  // namespace

std::span<const Effect> cornerEffects() {
  using enum CornerKind;
  static constexpr Effect kRows[] = {
      {35, "Expand from bottom right", bottomRight<kExpand>},
      {36, "Expand from top right", topRight<kExpand>},
      {37, "Expand from top left", topLeft<kExpand>},
      {38, "Expand from bottom left", bottomLeft<kExpand>},
      {39, "Slide in from bottom right", bottomRight<kSlideIn>},
      {40, "Slide in from top right", topRight<kSlideIn>},
      {41, "Slide in from top left", topLeft<kSlideIn>},
      {42, "Slide in from bottom left", bottomLeft<kSlideIn>},
      {43, "Reveal from top left", topLeft<kReveal>},
      {44, "Reveal from bottom left", bottomLeft<kReveal>},
      {45, "Reveal from bottom right", bottomRight<kReveal>},
      {46, "Reveal from top right", topRight<kReveal>},
      {47, "Appear and Contract to top left", topLeft<kAppearAndContract>},
      {48, "Appear and Contract to bottom left", bottomLeft<kAppearAndContract>},
      {49, "Appear and Contract to bottom right", bottomRight<kAppearAndContract>},
      {50, "Appear and Contract to top right", topRight<kAppearAndContract>},
      {51, "Appear and Contract to middle", appearAndContractToMiddle},
      {52, "Expand out from centre", expandOutFromCentre},
      {53, "Reveal out from centre", revealOutFromCentre},
      {54, "Reveal in to centre", revealInToCentre},
      {55, "Quarters Reveal in to middle", quartersRevealInToMiddle},
      {56, "Quarters Expand to middle", quartersExpandToMiddle},
      {57, "Quarters Slide in to middle", quartersSlideInToMiddle},
  };
  return kRows;
}

}  // namespace reelcraft
