#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/frame_plan.h"
#include "app/slide_pictures.h"

namespace reelcraft {

// What frame `frame` of a show holds, as its frame plan lays the frames out:
// slide `slide`'s picture at its moment, alone or at `progress` of the
// transition through `effect` to the next slide's picture (the plain frame
// after the last slide). The video and the preview both compose their
// frames from it, so that they agree by construction.
struct FrameRecipe {
  std::size_t slide = 0;
  bool toNext = false;  // a transition frame; otherwise the picture alone
  int effect = 0;
  int progress = 0;
  bool sameAsPrevious = false;  // the frame before it shows the same
  FrameMoment fromAt, toAt;
};

// The slide whose frames (its stills and its transition onward) hold
// `frame`, a frame of the plan's video.
std::size_t slideOfFrame(const FramePlan& plan, std::int64_t frame);

// Frame `frame` (0 to plan.totalFrames() - 1) of a show whose slides look as
// `looks` (one per slide of the plan) at `frameRate`.
FrameRecipe frameRecipe(const FramePlan& plan, const std::vector<SlideLook>& looks, int frameRate,
                        std::int64_t frame);

}  // namespace reelcraft
