#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "app/limits.h"
#include "app/output_options.h"
#include "app/slide_list.h"

namespace reelcraft {

// The checks a conversion runs before it creates anything, against the
// bounds of limits.h. Each gives the first thing that keeps the conversion
// from running, as a sentence naming the value and its bound, or nothing.

// The frame size, rate and compressor (as the video writer would refuse them),
// the soundtrack's files (each must hold sound that can be read) and the
// output name: not a folder, in a folder that exists. The unattended
// run calls it before it scans the photos, and the output options dialog
// before it takes its fields, so that OK refuses what Convert would.
std::optional<QString> checkOutputOptions(const OutputOptions& options);

// checkOutputOptions(), then each slide's durations and effect number, and
// the total number of frames (none at all is refused too: there would be
// nothing to convert). Conversion::run calls it before it creates anything.
std::optional<QString> checkConversion(const OutputOptions& options,
                                       const std::vector<SlideValues>& slides);

// A slide's look: its motion's amount within kMotionAmountLimit, its
// caption's size within kCaptionSizeLimit. `index` counts from 0.
std::optional<QString> checkSlideLook(const SlideRow& slide, std::size_t index);

// The rule both dialogs that set a slide's durations keep to: the photo
// lasts longer than its transition. The conversion itself takes any pair
// within kDurationLimit.
std::optional<QString> checkSlideDurations(double photoTime, double transitionTime);

}  // namespace reelcraft
