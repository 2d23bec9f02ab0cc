#pragma once

#include <cstdint>

#include "effects/bitmap.h"

namespace reelcraft {

// A value that identifies an incoming picture: the same for one picture on
// every frame, in every run, and (almost always) different for different
// pictures. Effects whose pattern must stay put while a transition runs seed
// their own RandomSequence with it. Built from the size and a sample of at
// most 64 pixels, so it costs nothing next to a frame.
std::uint32_t pictureSeed(const ConstBitmapView& picture);

}  // namespace reelcraft
