/*
 * Holds the tables of names and keys for motion kinds and easings, and the geometry that turns a
 * slide's motion and its elapsed time into the part of its photo to show. motionKindName indexes
 * kKinds by the enum's value, so the table's order must follow the enum's. A caller settles Random
 * once with settleMotion. For each frame it turns the frame's index into a time with motionTime
 * and passes that to visibleRect, which eases it with easedTime.
 */
#include "app/motion.h"

#include <algorithm>
#include <array>

namespace reelcraft {

namespace {

constexpr std::array<MotionKindName, 8> kKinds{{
    {MotionKind::None, "None", "none"},
    {MotionKind::ZoomIn, "Zoom in", "zoomin"},
    {MotionKind::ZoomOut, "Zoom out", "zoomout"},
    {MotionKind::PanLeft, "Pan left", "panleft"},
    {MotionKind::PanRight, "Pan right", "panright"},
    {MotionKind::PanUp, "Pan up", "panup"},
    {MotionKind::PanDown, "Pan down", "pandown"},
    {MotionKind::Random, "Random", "random"},
}};

constexpr std::array<MotionEasingName, 2> kEasings{{
    {MotionEasing::Linear, "Linear"},
    {MotionEasing::Smooth, "Smooth start and end"},
}};

// The kinds Random draws from: every one that moves.
constexpr int kFirstMoving = int(MotionKind::ZoomIn);
constexpr int kMovingKinds = int(MotionKind::PanDown) - kFirstMoving + 1;

}  // namespace

std::span<const MotionKindName> motionKindNames() {
  return kKinds;
}

std::span<const MotionEasingName> motionEasingNames() {
  return kEasings;
}

QString motionKindName(MotionKind kind) {
  return QString::fromLatin1(kKinds[std::size_t(kind)].name);
}

std::optional<MotionKind> motionKindFromKey(QStringView key) {
  for (const MotionKindName& entry : kKinds) {
    if (key.compare(QLatin1String(entry.key), Qt::CaseInsensitive) == 0) return entry.kind;
  }
  return std::nullopt;
}

SlideMotion settleMotion(SlideMotion motion, const MotionDraw& draw) {
  if (motion.kind == MotionKind::Random) {
    // Example: a draw of 10 gives 1 + 10 % 6 = 5, PanUp. The draw must be non-negative, or the
    // remainder would be negative and name no kind.
    motion.kind = MotionKind(kFirstMoving + draw() % kMovingKinds);
  }
  return motion;
}

double easedTime(MotionEasing easing, double t) {
  t = std::clamp(t, 0.0, 1.0);
  // Smooth: 3t^2 - 2t^3, whose speed is 0 at both ends.
  return easing == MotionEasing::Smooth ? t * t * (3.0 - 2.0 * t) : t;
}

QRectF visibleRect(const SlideMotion& motion, QSizeF photo, double t) {
  if (!motion.moves()) return {{0, 0}, photo};
  const double e = easedTime(motion.easing, t);
  // Pans keep this scale all along and only move the corner; zooms keep the corner centred and
  // change the scale. Example: amount 0.15 gives 0.85, and ZoomIn halfway (e = 0.5) shows 0.925 of
  // a 1000 x 800 photo, 925 x 740 at (37.5, 30).
  const double smallest = 1.0 - std::clamp(double(motion.amount), 0.0, 1.0);
  // The share of the photo shown, and where its top left corner lies as a
  // share of the room left around it.
  double scale = smallest, across = 0.5, down = 0.5;
  switch (motion.kind) {
    case MotionKind::ZoomIn:
      scale = 1.0 + (smallest - 1.0) * e;
      break;
    case MotionKind::ZoomOut:
      scale = smallest + (1.0 - smallest) * e;
      break;
    case MotionKind::PanLeft:
      // A corner share of 1 puts the shown part against the right edge, 0 against the left.
      across = 1.0 - e;
      break;
    case MotionKind::PanRight:
      across = e;
      break;
    case MotionKind::PanUp:
      down = 1.0 - e;
      break;
    case MotionKind::PanDown:
      down = e;
      break;
    case MotionKind::None:
    case MotionKind::Random:
      break;
  }
  const double width = photo.width() * scale, height = photo.height() * scale;
  return {(photo.width() - width) * across, (photo.height() - height) * down, width, height};
}

double motionTime(std::int64_t frame, std::int64_t frames) {
  // Example: a photo on screen for 5 frames gives frame 2 the time 2 / 4 = 0.5; a single frame
  // gets 0, so no division by zero.
  return frames > 1 ? double(frame) / double(frames - 1) : 0.0;
}

}  // namespace reelcraft
