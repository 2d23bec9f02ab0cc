#pragma once

#include "effects/effects.h"
#include "media/image_reader.h"  // kMaxPhotoPixels

namespace reelcraft {

// The bounds of a show, in one place. The settings loader warns about a
// stored value outside them and takes its default instead; the option
// dialogs give their fields these ranges and refuse OK through the checks of
// conversion_check.h; the conversion runs those checks before it creates
// anything.

// A closed range. NaN is within none.
struct Limit {
  double min;
  double max;

  constexpr bool contains(double value) const { return value >= min && value <= max; }
};

// The frame's width and height in pixels. A frame of 8192 x 8192 takes
// 256 MB, and a conversion holds several at once: the photos of the slides
// it has in hand, fitted to the frame, and on each of its threads the frame
// being composed and the encoder's copy of it. A compressor that takes less
// says so through the AVI writer's own check.
inline constexpr Limit kFrameSideLimit{1, 8192};

// Frames per second. MPEG-4 time bases end at 65535.
inline constexpr Limit kFrameRateLimit{1, 1000};

// Photo and transition durations in seconds, as the dialogs' fields allow.
// At 1000 frames a second a slide then has at most 10 million frames.
inline constexpr Limit kDurationLimit{0, 10000};

// The shortest photo the dialogs offer: the first duration with two decimals
// above the shortest transition, since a photo outlasts its transition.
inline constexpr double kMinDialogPhotoDuration = 0.01;

// Effect numbers: 1 to kEffectCount, 0 for none.
inline constexpr Limit kEffectLimit{0, kEffectCount};

// How far a slide's pan or zoom goes, as a share of its photo: at most half,
// so that the part shown is never less than half the photo across.
inline constexpr Limit kMotionAmountLimit{0, 0.5};

// A caption's height as a share of the frame's: from a hundredth (a line
// of small print) to a half (one large word).
inline constexpr Limit kCaptionSizeLimit{0.01, 0.5};

// The whole video: at most 2^31 - 1 frames, what the frame counters hold.
inline constexpr double kMaxTotalFrames = 2147483647.0;

// The music's fade-in and fade-out in seconds.
inline constexpr Limit kFadeLimit{0, 60};

// The video's quality level (0 high, 1 standard, 2 small) and its bit rate
// in kbit/s (0: the quality level decides).
inline constexpr Limit kQualityLimit{0, 2};
inline constexpr Limit kBitRateLimit{0, 200000};

// A photo: at most kMaxPhotoPixels (media/image_reader.h), 268 megapixels;
// the reader refuses a larger one before it allocates anything for it.

}  // namespace reelcraft
