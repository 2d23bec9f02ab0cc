#include "app/frame_plan.h"

#include <cmath>
#include <map>

namespace reelcraft {

namespace {

// `count` frames rounded up: the smallest whole number not below it, none
// for a count of zero or less (or NaN).
std::int64_t framesFor(double count) {
  return count > 0 ? std::int64_t(std::ceil(count)) : 0;
}

// The progress of each frame of a transition of `seconds` at `frameRate`.
std::vector<std::uint8_t> transitionSteps(float seconds, int frameRate) {
  std::vector<std::uint8_t> steps;
  if (!(seconds > 0.0f)) return steps;
  const float step = float(100.0 / frameRate / double(seconds));
  for (float p = step; p < 99.5f; p += step) steps.push_back(std::uint8_t(int(double(p) + 0.5)));
  return steps;
}

}  // namespace

FramePlan::FramePlan(const std::vector<SlideValues>& slides, int frameRate) {
  std::map<float, std::shared_ptr<const std::vector<std::uint8_t>>> stepsBySeconds;
  slides_.reserve(slides.size());
  for (const SlideValues& values : slides) {
    Slide slide;
    slide.first = total_;
    slide.effect = values.effect;
    slide.stills =
        framesFor((double(values.photoTime) - double(values.transitionTime)) * frameRate);
    if (values.effect == 0) {
      slide.transitionStills = framesFor(double(values.transitionTime) * frameRate);
    } else {
      auto& steps = stepsBySeconds[values.transitionTime];
      if (!steps) {
        steps = std::make_shared<const std::vector<std::uint8_t>>(
            transitionSteps(values.transitionTime, frameRate));
      }
      slide.steps = steps;
    }
    total_ += slide.frames();
    slides_.push_back(std::move(slide));
  }
}

FramePlan::Span FramePlan::shown(std::size_t k) const {
  const Slide& slide = slides_[k];
  std::int64_t first = slide.first;
  if (k > 0) {
    const Slide& before = slides_[k - 1];
    if (before.steps) first = before.first + before.stills + before.transitionStills;
  }
  return {first, slide.first + slide.frames() - first};
}

}  // namespace reelcraft
