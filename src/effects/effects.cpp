/*
 * Builds the table of all kEffectCount effects once, on first use, by joining the seven family
 * spans in number order. It aborts if any row is out of order or the total differs. Lookups by
 * number and by case-insensitive name read that shared table, and drawEffect takes the frame
 * extents from the screen size and progress before calling the chosen procedure.
 */
#include "effects/effects.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "effects/arith.h"
#include "effects/families.h"

namespace reelcraft {

namespace {

using EffectTable = std::array<Effect, kEffectCount>;

EffectTable buildTable() {
  EffectTable table{};
  int next = 0;
  for (const auto& family : {edgeEffects(), cornerEffects(), curvedEffects(), crissCrossEffects(),
                             diagonalEffects(), pushEffects(), wedgeEffects()}) {
    for (const Effect& e : family) {
      // Families list their rows in number order without gaps.
      if (next >= kEffectCount || e.number != next + 1) std::abort();
      table[std::size_t(next++)] = e;
    }
  }
  if (next != kEffectCount) std::abort();
  return table;
}

const EffectTable& table() {
  // A function-local static is initialised once, and thread-safely, on the first call.
  static const EffectTable t = buildTable();
  return t;
}

}  // namespace

std::span<const Effect> effects() {
  return table();
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  // This four-iterator form of std::equal is false when the lengths differ.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

const Effect& effect(int number) {
  assert(number >= 1 && number <= kEffectCount);
  return table()[std::size_t(number - 1)];
}

std::optional<int> effectByName(std::string_view name) {
  for (const Effect& e : table())
    if (equalIgnoringCase(e.name, name)) return e.number;
  return std::nullopt;
}

void drawEffect(int number, const BitmapView& screen, const ConstBitmapView& picture,
                int progress) {
  const Effect& e = effect(number);
  const Extent ext = frameExtent(screen.width, screen.height, progress);
  e.proc(screen, picture, screen.width, screen.height, ext.x, ext.y, progress);
}

}  // namespace reelcraft
