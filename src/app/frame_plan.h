#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/slide_list.h"

namespace reelcraft {

// The frames of a show, worked out once from its slides and frame rate, in
// whole numbers from then on: the conversion's check counts them, the
// conversion lays them out, and both agree by construction.
//
// A slide gives its still frames, (photo - transition duration) x frame rate
// rounded up; then, with an effect, one frame a step of its transition below
// progress 99.5 (the step to 100 is the next slide's first still frame), or,
// without one, still frames for the transition's time too, rounded up
// likewise. The transition's steps are those every video has been made
// with: 100 / (frame rate x seconds) percent, added up in single precision,
// each frame showing the progress rounded to a whole percent. For odd frame
// rates and long transitions that sum drifts from the exact multiple (a
// 60-second transition at 10 frames a second has 597 frames, not 596), so
// the sequence is run once per transition duration and kept.
class FramePlan {
 public:
  struct Slide {
    std::int64_t first = 0;             // the slide's first frame in the video
    std::int64_t stills = 0;            // the photo alone
    std::int64_t transitionStills = 0;  // without an effect: the photo for the transition's time
    int effect = 0;
    // With an effect: the progress of each transition frame, 0 (the photo
    // alone) to 99; a value repeated shows the same frame again.
    std::shared_ptr<const std::vector<std::uint8_t>> steps;

    std::int64_t frames() const {
      return stills + transitionStills + (steps ? std::int64_t(steps->size()) : 0);
    }
  };

  // `slides` within the conversion's limits (checkConversion's slide checks).
  FramePlan(const std::vector<SlideValues>& slides, int frameRate);

  const std::vector<Slide>& slides() const { return slides_; }
  // The frames on which slide `k`'s photo is on screen: from the first frame
  // of the transition that brings it in (its own first frame when the slide
  // before has no effect) to the last of its own transition, `count` of them.
  struct Span {
    std::int64_t first = 0;
    std::int64_t count = 0;
  };
  Span shown(std::size_t k) const;
  std::int64_t totalFrames() const { return total_; }

 private:
  std::vector<Slide> slides_;
  std::int64_t total_ = 0;
};

}  // namespace reelcraft
