#include "app/frame_plan.h"

#include <gtest/gtest.h>

#include <vector>

namespace reelcraft {
namespace {

// One frame as the conversion lays it out: the photo alone (progress 0), or
// the transition at a progress; `same` when the frame before shows the same.
struct Frame {
  int progress;
  bool same;
  friend bool operator==(const Frame&, const Frame&) = default;
};

// The frames of a slide as the conversion counted them before the plan: a
// float counter for the still frames, the transition's float steps added up.
std::vector<Frame> referenceFrames(const SlideValues& slide, int frameRate) {
  std::vector<Frame> frames;
  const auto stills = [&](double count) {
    for (float k = 0.0f; count > k; k += 1.0f) frames.push_back({0, k > 0.0f});
  };
  stills((double(slide.photoTime) - double(slide.transitionTime)) * frameRate);
  if (slide.effect == 0) {
    stills(double(slide.transitionTime) * frameRate);
    return frames;
  }
  if (slide.transitionTime <= 0.0f) return frames;
  const float step = float(100.0 / frameRate / double(slide.transitionTime));
  int shown = 0;
  for (float p = step; p <= 100.0f; p += step) {
    const int value = p >= 100.0f ? 100 : int(double(p) + 0.5);
    if (value != shown) {
      shown = value;
      if (value < 100) frames.push_back({value, false});
    } else if (value == 0) {
      frames.push_back({0, false});
    } else if (value < 100) {
      frames.push_back({value, true});
    }
  }
  return frames;
}

// The same slide from the plan, as the conversion lays it out now.
std::vector<Frame> plannedFrames(const FramePlan::Slide& slide) {
  std::vector<Frame> frames;
  for (std::int64_t k = 0; k < slide.stills; ++k) frames.push_back({0, k > 0});
  for (std::int64_t k = 0; k < slide.transitionStills; ++k) frames.push_back({0, k > 0});
  int previous = 0;
  if (slide.steps) {
    for (const int progress : *slide.steps) {
      frames.push_back({progress, progress != 0 && progress == previous});
      previous = progress;
    }
  }
  return frames;
}

void expectSameFrames(const std::vector<SlideValues>& slides, int frameRate) {
  const FramePlan plan(slides, frameRate);
  std::int64_t total = 0;
  for (std::size_t i = 0; i < slides.size(); ++i) {
    const std::vector<Frame> reference = referenceFrames(slides[i], frameRate);
    total += std::int64_t(reference.size());
    ASSERT_TRUE(plannedFrames(plan.slides()[i]) == reference)
        << frameRate << " frames/s, photo " << slides[i].photoTime << " s, transition "
        << slides[i].transitionTime << " s, effect " << slides[i].effect;
  }
  EXPECT_EQ(plan.totalFrames(), total);
}

// Every frame rate with the durations the dialogs' defaults and tests use,
// and the rates people choose with every transition duration to a minute,
// in tenths as the slide list keeps them: the plan gives the very frames
// the step loop gave, drift included.
TEST(FramePlan, GivesTheFramesOfTheStepLoop) {
  const std::vector<SlideValues> some = {{8.0f, 4.0f, 5},   {8.0f, 4.0f, 0},  {5.3f, 1.2f, 12},
                                         {2.0f, 0.0f, 5},   {1.0f, 2.0f, 5},  {1.0f, 6.0f, 5},
                                         {0.0f, 0.0f, 5},   {3.0f, 1.0f, 0},  {0.08f, 0.0f, 0},
                                         {60.0f, 60.0f, 7}, {12.34f, 7.3f, 9}};
  for (int rate = 1; rate <= 1000; ++rate) expectSameFrames(some, rate);
  std::vector<SlideValues> everyTenth;
  for (int tenths = 0; tenths <= 600; ++tenths) {
    const float seconds = float(tenths / 10.0);
    everyTenth.push_back({seconds + 1.5f, seconds, 1 + tenths % 172});
  }
  for (const int rate : {1, 2, 3, 7, 10, 12, 15, 24, 25, 29, 30, 48, 50, 60, 100, 120, 1000})
    expectSameFrames(everyTenth, rate);
}

// A 60-second transition at 10 frames a second has 597 frames: the step
// sum drifts past 99.5 one step late; the exact count would be 596.
TEST(FramePlan, KeepsTheDriftOfTheStepSum) {
  const FramePlan plan({{60.0f, 60.0f, 5}}, 10);
  ASSERT_TRUE(plan.slides()[0].steps);
  EXPECT_EQ(plan.slides()[0].steps->size(), 597u);
  EXPECT_EQ(plan.totalFrames(), 597);
}

}  // namespace
}  // namespace reelcraft
