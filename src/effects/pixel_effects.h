#pragma once

#include "effects/bitmap.h"

// The effects that work on the pixels themselves rather than through
// regions: a zooming pixelation and four per-picture random patterns. Each
// has the signature of an EffectProc.
namespace reelcraft {

// Zooms into the frame centre with ever coarser pixels, cross-fading to the
// picture in the middle of the transition.
void pixelate(const BitmapView& screen, const ConstBitmapView& picture, int w, int h, int x, int y,
              int progress);

// The patterns below come from a random sequence seeded by the picture, so a
// transition shows the same pattern on every frame, growing with the
// progress.

// Every pixel shows the picture from a random progress on.
void dissolve(const BitmapView& screen, const ConstBitmapView& picture, int w, int h, int x, int y,
              int progress);
// Every row shows the picture from a random progress on.
void randomRows(const BitmapView& screen, const ConstBitmapView& picture, int w, int h, int x,
                int y, int progress);
// Every column shows the picture from a random progress on.
void randomColumns(const BitmapView& screen, const ConstBitmapView& picture, int w, int h, int x,
                   int y, int progress);
// The colour channels cross-fade one after another, a third of the
// transition each, in an order chosen per picture.
void channelMix(const BitmapView& screen, const ConstBitmapView& picture, int w, int h, int x,
                int y, int progress);

}  // namespace reelcraft
