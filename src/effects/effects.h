#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "effects/bitmap.h"

namespace reelcraft {

// One frame of a transition. `screen` holds the outgoing image on entry and
// the effect draws the incoming `picture` (read only, same size) over it.
// w, h are the size of both; x, y the frame's extents (frameExtent());
// progress is 1 to 99. An effect keeps nothing from one call to the next and
// writes nothing outside `screen`.
using EffectProc = void (*)(const BitmapView& screen, const ConstBitmapView& picture, int w, int h,
                            int x, int y, int progress);

struct Effect {
  int number;  // 1 to kEffectCount
  const char* name;
  EffectProc proc;
};

inline constexpr int kEffectCount = 172;

// All effects in table order, row 1 first.
std::span<const Effect> effects();
// Effect 1 to kEffectCount.
const Effect& effect(int number);
// The number of the first effect whose name equals `name` ignoring case.
std::optional<int> effectByName(std::string_view name);
// Names compare equal when they differ only in the case of ASCII letters.
bool equalIgnoringCase(std::string_view a, std::string_view b);

// Draws one frame of table effect `number` (1 to kEffectCount) at `progress`
// (1 to 99) into `screen`, which holds the outgoing image: computes X and Y
// from the frame size and calls the effect's procedure. Both bitmaps have
// the same size.
void drawEffect(int number, const BitmapView& screen, const ConstBitmapView& picture, int progress);

}  // namespace reelcraft
