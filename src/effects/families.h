#pragma once

#include <span>

#include "effects/effects.h"

// The effect families, one source file each; the table in effects.cpp puts
// them together in number order.
namespace reelcraft {

std::span<const Effect> edgeEffects();        // 1 to 34
std::span<const Effect> cornerEffects();      // 35 to 57
std::span<const Effect> curvedEffects();      // 58 to 86
std::span<const Effect> crissCrossEffects();  // 87 to 109
std::span<const Effect> diagonalEffects();    // 110 to 128
std::span<const Effect> pushEffects();        // 129 to 153
std::span<const Effect> wedgeEffects();       // 154 to 172

}  // namespace reelcraft
