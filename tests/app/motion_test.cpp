#include "app/motion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/slide_pictures.h"

namespace reelcraft {
namespace {

struct Geometry {
  MotionKind kind;
  QSize photo;
  QRectF first, last;  // on the photo's first and last frames on screen
};

// Every kind at the default amount, for a 4:3 photo and a portrait one.
TEST(Motion, VisibleRectangleOfEachKindAtItsStartAndEnd) {
  const QSize wide(4000, 3000), tall(3000, 4000);
  const std::vector<Geometry> table = {
      {MotionKind::None, wide, {0, 0, 4000, 3000}, {0, 0, 4000, 3000}},
      {MotionKind::ZoomIn, wide, {0, 0, 4000, 3000}, {300, 225, 3400, 2550}},
      {MotionKind::ZoomOut, wide, {300, 225, 3400, 2550}, {0, 0, 4000, 3000}},
      {MotionKind::PanLeft, wide, {600, 225, 3400, 2550}, {0, 225, 3400, 2550}},
      {MotionKind::PanRight, wide, {0, 225, 3400, 2550}, {600, 225, 3400, 2550}},
      {MotionKind::PanUp, wide, {300, 450, 3400, 2550}, {300, 0, 3400, 2550}},
      {MotionKind::PanDown, wide, {300, 0, 3400, 2550}, {300, 450, 3400, 2550}},
      {MotionKind::ZoomIn, tall, {0, 0, 3000, 4000}, {225, 300, 2550, 3400}},
      {MotionKind::PanLeft, tall, {450, 300, 2550, 3400}, {0, 300, 2550, 3400}},
      {MotionKind::PanDown, tall, {225, 0, 2550, 3400}, {225, 600, 2550, 3400}},
      // Random left unsettled moves nothing.
      {MotionKind::Random, wide, {0, 0, 4000, 3000}, {0, 0, 4000, 3000}},
  };
  for (const Geometry& row : table) {
    for (const MotionEasing easing : {MotionEasing::Linear, MotionEasing::Smooth}) {
      const SlideMotion motion{row.kind, kDefaultMotionAmount, easing};
      SCOPED_TRACE(motionKindName(row.kind).toStdString() + " " +
                   std::to_string(row.photo.width()));
      for (const auto& [t, expected] : {std::pair{0.0, row.first}, std::pair{1.0, row.last}}) {
        const QRectF rect = visibleRect(motion, QSizeF(row.photo), t);
        EXPECT_NEAR(rect.x(), expected.x(), 1e-3);
        EXPECT_NEAR(rect.y(), expected.y(), 1e-3);
        EXPECT_NEAR(rect.width(), expected.width(), 1e-3);
        EXPECT_NEAR(rect.height(), expected.height(), 1e-3);
      }
    }
  }
  // The photo keeps the place fitting gives it on a 16:9 frame.
  EXPECT_EQ(photoPlace(wide, {1920, 1080}), QRect(240, 0, 1440, 1080));
  EXPECT_EQ(photoPlace(tall, {1920, 1080}), QRect(555, 0, 810, 1080));
}

TEST(Motion, SmoothEasingStartsAndEndsSlowlyAndMeetsLinearHalfway) {
  EXPECT_DOUBLE_EQ(easedTime(MotionEasing::Smooth, 0.5), 0.5);
  EXPECT_LT(easedTime(MotionEasing::Smooth, 0.05), 0.25 * easedTime(MotionEasing::Linear, 0.05));
  EXPECT_GT(easedTime(MotionEasing::Smooth, 0.95), 0.99);
  EXPECT_DOUBLE_EQ(easedTime(MotionEasing::Linear, 1.7), 1.0);
  EXPECT_DOUBLE_EQ(motionTime(0, 1), 0.0);
  EXPECT_DOUBLE_EQ(motionTime(49, 50), 1.0);
}

TEST(Motion, RandomSettlesOnceOnAMovingKindAndOthersStay) {
  std::vector<bool> drawn(8, false);
  for (int value = 0; value < 12; ++value) {
    const SlideMotion settled =
        settleMotion({MotionKind::Random, 0.2f, MotionEasing::Smooth}, [value] { return value; });
    EXPECT_TRUE(settled.moves());
    EXPECT_EQ(settled.amount, 0.2f);
    EXPECT_EQ(settled.easing, MotionEasing::Smooth);
    drawn[std::size_t(settled.kind)] = true;
    // Settled once, it stays what it is.
    EXPECT_EQ(settleMotion(settled, [] { return 3; }), settled);
  }
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), true), 6);
  EXPECT_FALSE(drawn[std::size_t(MotionKind::None)] || drawn[std::size_t(MotionKind::Random)]);
}

TEST(Motion, KindsAreNamedForTheDialogsAndTheCommandLine) {
  ASSERT_EQ(motionKindNames().size(), 8u);
  EXPECT_EQ(motionKindName(MotionKind::PanUp), "Pan up");
  EXPECT_EQ(motionKindFromKey(u"ZoomOut"), MotionKind::ZoomOut);
  EXPECT_EQ(motionKindFromKey(u"random"), MotionKind::Random);
  EXPECT_EQ(motionKindFromKey(u"zoom"), std::nullopt);
}

// The centroid of the brightness above the background, across.
double centroidX(const Bitmap& frame) {
  double sum = 0, weighted = 0;
  for (int y = 0; y < frame.height(); ++y) {
    for (int x = 0; x < frame.width(); ++x) {
      const double v = std::max(0, int(frame.at(x, y) & 0xFF) - 20);
      sum += v;
      weighted += v * (x + 0.5);
    }
  }
  return weighted / sum;
}

// A bright spot on a dark photo panned linearly: it crosses the frame in
// equal steps of a fraction of a pixel, never snapping to whole pixels.
TEST(Motion, LinearPanMovesInEqualSubPixelSteps) {
  const int width = 640, height = 480;
  Bitmap photo(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double d2 = (x + 0.5 - 320) * (x + 0.5 - 320) + (y + 0.5 - 240) * (y + 0.5 - 240);
      const int v = 20 + int(std::lround(215 * std::exp(-d2 / (2 * 6.0 * 6.0))));
      photo.at(x, y) = 0xFF000000u | Pixel(v * 0x010101);
    }
  }
  const QSize frame(160, 120);
  const SlidePicture picture(photo, photoPlace({width, height}, frame), frame,
                             {{MotionKind::PanRight, kDefaultMotionAmount, MotionEasing::Linear}});
  const int frames = 50;
  std::vector<double> centres;
  Bitmap scratch;
  for (int k = 0; k < frames; ++k)
    centres.push_back(centroidX(picture.frameAt({motionTime(k, frames)}, scratch)));
  // The view travels 15 % of 640 pixels right, seen at 160 / (0.85 x 640)
  // of their size: the spot moves left by that over 49 steps.
  const double expected = -0.15 * width * (160.0 / (0.85 * width)) / (frames - 1);
  for (int k = 1; k < frames; ++k) {
    EXPECT_NEAR(centres[std::size_t(k)] - centres[std::size_t(k) - 1], expected, 0.1) << k;
  }
  EXPECT_NEAR((centres.back() - centres.front()) / (frames - 1), expected, 0.01);
}

}  // namespace
}  // namespace reelcraft
