#pragma once

#include <optional>

#include "effects/draw.h"
#include "effects/effects.h"
#include "effects/region_builders.h"

// Effects that show the picture in place through a region built for the
// frame: the curved, elliptic, bar, criss-cross, shred, diagonal and speckle
// reveals. Each is a region shape; revealEffect turns a shape into an effect.
namespace reelcraft {

// The arguments of one frame, as a shape reads them.
struct Frame {
  int w;
  int h;
  int x;
  int y;
  int progress;
};

// A shape returns either a Region (reveal exactly that, nothing when it is
// empty) or an std::optional<Region>, where no region at all means the whole
// picture, as with the region builders.
template <auto kShape>
void revealEffect(const BitmapView& screen, const ConstBitmapView& picture, int w, int h, int x,
                  int y, int progress) {
  revealThrough(screen, picture, kShape(Frame{w, h, x, y, progress}));
}

// The bars of barsRegion() with XD = kXScale * X and YD = kYScale * Y: a scale
// of 2 fills the even bars in the first half of the transition and the odd
// ones in the second, a scale of 1 takes the whole transition.
template <int kXScale, int kYScale, Bars kHMode, Bars kVMode>
std::optional<Region> bars(const Frame& f) {
  return barsRegion(kXScale * f.x, kYScale * f.y, f.w, f.h, kHMode, kVMode);
}

template <int kXScale, int kYScale, Bars kHMode, Bars kVMode>
constexpr EffectProc barsReveal = &revealEffect<&bars<kXScale, kYScale, kHMode, kVMode>>;

// The strips of shredRegion(), horizontal ones X long and vertical ones Y
// long (plus their jitter).
template <Shreds kHMode, Shreds kVMode>
std::optional<Region> shreds(const Frame& f) {
  return shredRegion(kHMode != Shreds::None ? f.x : 0, kVMode != Shreds::None ? f.y : 0, f.w, f.h,
                     kHMode, kVMode);
}

template <Shreds kHMode, Shreds kVMode>
constexpr EffectProc shredReveal = &revealEffect<&shreds<kHMode, kVMode>>;

}  // namespace reelcraft
