#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "app/conversion.h"
#include "app/slide_list.h"

namespace reelcraft {

// The bounds of a conversion, checked once before any work starts. The
// settings file keeps to them too: a stored value outside them is warned
// about and takes its default.
//
// Frame size: 1 to 8192 pixels each way. A conversion holds about eight
// frames at once (the fitted photos, the player's three bitmaps, the
// encoder's frame): at 8192 x 8192 that is already 2 GB. A compressor that
// takes less says so through the AVI writer's own check.
inline constexpr int kMaxFrameSide = 8192;
// Frame rate: 1 to 1000 frames per second. MPEG-4 time bases end at 65535,
// and the step loop keeps its percent steps well above a float's resolution.
inline constexpr int kMinFrameRate = 1;
inline constexpr int kMaxFrameRate = 1000;
// Photo and transition durations: 0 to 10,000 seconds, as the dialogs allow;
// NaN and infinities are refused. At 1000 frames a second a slide then has
// at most 10 million frames, which the float frame counters still count
// exactly (they stop advancing at 2^24).
inline constexpr double kMaxDuration = 10000.0;
// The whole video: at most 2^31 - 1 frames, what the frame counters hold.
inline constexpr double kMaxTotalFrames = 2147483647.0;

// The first thing that keeps these options and slides from becoming a
// video, as a sentence naming the value and its bound, or nothing when the
// conversion can run: the frame size, rate and compressor (as the AVI
// writer would refuse them), the output name (not a folder), each slide's
// durations and effect number, and the total number of frames (none at all is refused too:
// there would be nothing to convert). The window calls it before it starts
// a conversion; Conversion::run calls it before it creates anything.
std::optional<QString> checkConversion(const OutputOptions& options,
                                       const std::vector<SlideValues>& slides);

// The part of checkConversion() that needs no slides.
std::optional<QString> checkOutputOptions(const OutputOptions& options);

}  // namespace reelcraft
