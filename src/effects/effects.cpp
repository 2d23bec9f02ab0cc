#include "effects/effects.h"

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
  static const EffectTable t = buildTable();
  return t;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

std::span<const Effect> effects() { return table(); }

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
  if (!e.proc) return;  // not built yet: the outgoing image stays
  const Extent ext = frameExtent(screen.width, screen.height, progress);
  e.proc(screen, picture, screen.width, screen.height, ext.x, ext.y, progress);
}

}  // namespace reelcraft
