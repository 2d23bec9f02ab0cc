#include "app/show_frames.h"

#include <algorithm>

namespace reelcraft {

std::size_t slideOfFrame(const FramePlan& plan, std::int64_t frame) {
  const std::vector<FramePlan::Slide>& slides = plan.slides();
  const auto after = std::upper_bound(
      slides.begin(), slides.end(), frame,
      [](std::int64_t f, const FramePlan::Slide& slide) { return f < slide.first; });
  return after == slides.begin() ? 0 : std::size_t(after - slides.begin()) - 1;
}

FrameRecipe frameRecipe(const FramePlan& plan, const std::vector<SlideLook>& looks, int frameRate,
                        std::int64_t frame) {
  const std::size_t k = slideOfFrame(plan, frame);
  const FramePlan::Slide& slide = plan.slides()[k];
  const bool last = k + 1 == plan.slides().size();
  const auto momentOf = [&](std::size_t s) {
    const FramePlan::Span shown = plan.shown(s);
    return frameMoment(looks[s], frame - shown.first, shown.count, frameRate);
  };
  FrameRecipe recipe;
  recipe.slide = k;
  recipe.fromAt = momentOf(k);
  const bool still = !looks[k].moves();
  // The stills, then the stills of a transition without an effect: each run
  // starts with a frame of its own.
  std::int64_t j = frame - slide.first;
  if (j < slide.stills) {
    recipe.sameAsPrevious = still && j > 0;
    return recipe;
  }
  j -= slide.stills;
  if (j < slide.transitionStills || !slide.steps) {
    recipe.sameAsPrevious = still && j > 0;
    return recipe;
  }
  j -= slide.transitionStills;
  // Progress 0 is the outgoing picture alone; a progress repeated is its
  // frame once more, so that the transition keeps its length.
  const std::vector<std::uint8_t>& steps = *slide.steps;
  const int progress = steps[std::size_t(j)];
  if (progress == 0) return recipe;
  const int previous = j > 0 ? steps[std::size_t(j) - 1] : 0;
  recipe.toNext = true;
  recipe.effect = slide.effect;
  recipe.progress = progress;
  recipe.sameAsPrevious = still && (last || !looks[k + 1].moves()) && progress == previous;
  if (!last) recipe.toAt = momentOf(k + 1);
  return recipe;
}

}  // namespace reelcraft
