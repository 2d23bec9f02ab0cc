// Curved, elliptic, bar and shred reveals: the picture shows in place through
// a region that grows with the progress.
#include "effects/families.h"
#include "effects/reveals.h"

namespace reelcraft {

namespace {

// A rectangle whose corners are cut to quarters of an ellipse ew by eh.
struct RoundRect {
  Rect r;
  int ew;
  int eh;
};

// The curved reveals move the curved end of a rounded rectangle so large that
// only that end crosses the screen. Each is written for the left edge, the
// top edge or the top-left corner and mirrored for the others.
//
// From the left: a half ellipse W across whose tip, at mid-height, is at 2X.
RoundRect curvedFromLeft(const Frame& f) {
  return {{-2 * f.w, 0, 2 * f.x, f.h + 1}, 2 * f.w, 2 * f.w};
}
RoundRect curvedFromTop(const Frame& f) {
  return {{0, -2 * f.h, f.w + 1, 2 * f.y}, 2 * f.h, 2 * f.h};
}
// From the top left: a quarter ellipse W by H whose end is at 3/2 X, 3/2 Y.
RoundRect curvedFromTopLeft(const Frame& f) {
  return {{-f.w, -f.h, (3 * f.x) / 2, (3 * f.y) / 2}, 2 * f.w, 2 * f.h};
}

template <RoundRect (*kFromNear)(const Frame&), bool kFromRight, bool kFromBottom>
Region curved(const Frame& f) {
  RoundRect s = kFromNear(f);
  if (kFromRight) s.r = {f.w - s.r.right, s.r.top, f.w - s.r.left, s.r.bottom};
  if (kFromBottom) s.r = {s.r.left, f.h - s.r.bottom, s.r.right, f.h - s.r.top};
  return Region::roundRect(s.r, s.ew, s.eh);
}

template <RoundRect (*kFromNear)(const Frame&), bool kFromRight, bool kFromBottom>
constexpr EffectProc curvedReveal = &revealEffect<&curved<kFromNear, kFromRight, kFromBottom>>;

// A rounded rectangle 2X by 2Y about the centre whose corner ellipse is nine
// tenths of its size, so that it looks almost like an ellipse.
Region ellipseOut(const Frame& f) {
  return Region::roundRect({f.w / 2 - f.x, f.h / 2 - f.y, f.w / 2 + f.x, f.h / 2 + f.y},
                           (9 * f.x) / 5, (9 * f.y) / 5);
}

// Everything outside a near-ellipse about 2 (W - X) by 2 (H - Y) about the
// centre: at first it is larger than the frame, then it shrinks to nothing.
Region ellipseIn(const Frame& f) {
  const int cx = f.w / 2, cy = f.h / 2;
  const Region hole = Region::roundRect({f.x - cx, f.y - cy, 3 * cx - f.x, 3 * cy - f.y},
                                        (9 * (f.w - f.x)) / 5, (9 * (f.h - f.y)) / 5);
  return Region::fromRect({0, 0, f.w, f.h}).xored(hole);
}

}  // namespace

std::span<const Effect> curvedEffects() {
  // Bars: barsReveal<XD per X, YD per Y, HMode, VMode>; shreds:
  // shredReveal<HMode, VMode> (the modes are in region_builders.h).
  static constexpr Effect kRows[] = {
      {58, "Curved Reveal from left", curvedReveal<curvedFromLeft, false, false>},
      {59, "Curved Reveal from right", curvedReveal<curvedFromLeft, true, false>},
      {60, "Bars in from right", barsReveal<2, 0, Bars::FromFar, Bars::None>},
      {61, "Bars in from left", barsReveal<2, 0, Bars::FromNear, Bars::None>},
      {62, "Bars left then right", barsReveal<2, 0, Bars::NearThenFar, Bars::None>},
      {63, "Bars right then left", barsReveal<2, 0, Bars::FarThenNear, Bars::None>},
      {64, "Bars from both sides", barsReveal<1, 0, Bars::FromBoth, Bars::None>},
      {65, "Uneven shred from right", shredReveal<Shreds::FromFar, Shreds::None>},
      {66, "Uneven shred from left", shredReveal<Shreds::FromNear, Shreds::None>},
      {67, "Uneven shred out from middle (horiz)",
       shredReveal<Shreds::OutFromMiddle, Shreds::None>},
      {68, "Uneven shred in to middle (horiz)", shredReveal<Shreds::InFromBoth, Shreds::None>},
      {69, "Curved Reveal from top", curvedReveal<curvedFromTop, false, false>},
      {70, "Curved Reveal from bottom", curvedReveal<curvedFromTop, false, true>},
      {71, "Bars from bottom", barsReveal<0, 2, Bars::None, Bars::FromFar>},
      {72, "Bars from top", barsReveal<0, 2, Bars::None, Bars::FromNear>},
      {73, "Bars top then bottom", barsReveal<0, 2, Bars::None, Bars::NearThenFar>},
      {74, "Bars bottom then top", barsReveal<0, 2, Bars::None, Bars::FarThenNear>},
      {75, "Bars from top and bottom", barsReveal<0, 1, Bars::None, Bars::FromBoth>},
      {76, "Unven shred from bottom", shredReveal<Shreds::None, Shreds::FromFar>},
      {77, "Uneven shred from top", shredReveal<Shreds::None, Shreds::FromNear>},
      {78, "Uneven shred from horizon", shredReveal<Shreds::None, Shreds::OutFromMiddle>},
      {79, "Uneven shred in to horizon", shredReveal<Shreds::None, Shreds::InFromBoth>},
      {80, "Curved reveal from top left", curvedReveal<curvedFromTopLeft, false, false>},
      {81, "Curved reveal from top right", curvedReveal<curvedFromTopLeft, true, false>},
      {82, "Curved reveal from bottom left", curvedReveal<curvedFromTopLeft, false, true>},
      {83, "Curved reveal from bottom right", curvedReveal<curvedFromTopLeft, true, true>},
      {84, "Elliptic reveal out from centre", &revealEffect<&ellipseOut>},
      {85, "Elliptic reveal in to centre", &revealEffect<&ellipseIn>},
      {86, "Criss Cross reveal from bottom right", barsReveal<2, 2, Bars::FromFar, Bars::FromFar>},
  };
  return kRows;
}

}  // namespace reelcraft
