#pragma once

#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringView>
#include <functional>
#include <optional>
#include <span>

namespace reelcraft {

// Pan and zoom over a slide's photo. The photo keeps the place on the frame
// that fitting gives it (black bands and all); the motion chooses which part
// of the photo that place shows, frame by frame, over the whole time the
// photo is on screen: from the first frame of the transition that brings it
// in to the last of the transition that takes it out.

enum class MotionKind {
  None,
  ZoomIn,    // the whole photo, then its centre (1 - amount) large
  ZoomOut,   // the reverse
  PanLeft,   // a part (1 - amount) large travels from the right edge to the left
  PanRight,  // from the left edge to the right
  PanUp,     // from the bottom edge to the top
  PanDown,   // from the top edge to the bottom
  Random,    // a choice only: a slide given it draws one of the six above
};

enum class MotionEasing {
  Linear,
  Smooth,  // starts and ends slowly (smoothstep)
};

// The default share of the photo that a motion travels or zooms by.
inline constexpr float kDefaultMotionAmount = 0.15f;

struct SlideMotion {
  MotionKind kind = MotionKind::None;
  float amount = kDefaultMotionAmount;  // a share of the photo, within kMotionAmountLimit
  MotionEasing easing = MotionEasing::Linear;

  // Whether frames of the slide differ from one another.
  bool moves() const {
    return kind != MotionKind::None && kind != MotionKind::Random && amount > 0;
  }
  friend bool operator==(const SlideMotion&, const SlideMotion&) = default;
};

// A kind as the dialogs list it ("Zoom in") and as the command line names
// it ("zoomin").
struct MotionKindName {
  MotionKind kind;
  const char* name;
  const char* key;
};
// Every kind in the order the dialogs list them, None first and Random last.
std::span<const MotionKindName> motionKindNames();
QString motionKindName(MotionKind kind);
// The kind a command-line key names, ignoring case.
std::optional<MotionKind> motionKindFromKey(QStringView key);

// The easings as the dialogs list them.
struct MotionEasingName {
  MotionEasing easing;
  const char* name;
};
std::span<const MotionEasingName> motionEasingNames();  // "Linear", "Smooth start and end"

// Draws a non-negative 31-bit integer.
using MotionDraw = std::function<int()>;
// The motion a slide keeps: Random becomes one of the six moving kinds, drawn
// once by `draw`, so that every later preview and video shows the same;
// every other kind stays as it is.
SlideMotion settleMotion(SlideMotion motion, const MotionDraw& draw);

// `t` (0 to 1) with the easing applied.
double easedTime(MotionEasing easing, double t);

// The part of a photo of `photo` pixels that a slide with `motion` shows
// when `t` (0 on its first frame on screen, 1 on its last) of its time has
// passed, in the photo's pixels. It always has the photo's aspect ratio
// and lies within the photo; without motion it is the whole photo.
QRectF visibleRect(const SlideMotion& motion, QSizeF photo, double t);

// The time of frame `frame` (counted from the photo's first frame on screen)
// of a photo on screen for `frames` frames: 0 on the first, 1 on the last,
// in equal steps between.
double motionTime(std::int64_t frame, std::int64_t frames);

}  // namespace reelcraft
