#pragma once

#include <QImage>
#include <QPoint>
#include <QRgb>
#include <QSize>
#include <QString>
#include <span>

#include "effects/bitmap.h"

namespace reelcraft {

// Words over a slide's photo: a title, a date, a line or two. Drawn on the
// slide's frame (not on the photo), so the photo may move beneath it while it
// stays, and a transition carries it off with its slide.

enum class CaptionVertical { Top, Middle, Bottom };
enum class CaptionHorizontal { Left, Centre, Right };

enum class CaptionEdge {
  Outline,  // a rim of the contrasting colour all round each letter
  Shadow,   // a soft drop of the contrasting colour below and to the right
  None,
};

// The caption's height is a share of the frame's; these are the defaults.
inline constexpr float kDefaultCaptionSize = 0.06f;
// How long a fading caption takes to appear and to go, at most a third of
// its photo's time on screen each.
inline constexpr double kCaptionFadeSeconds = 1.0;

struct Caption {
  QString text;  // none when empty; "\n" breaks a line
  CaptionVertical vertical = CaptionVertical::Bottom;
  CaptionHorizontal horizontal = CaptionHorizontal::Centre;
  float size = kDefaultCaptionSize;  // the font's height, within kCaptionSizeLimit
  QRgb colour = 0xFFFFFFFFu;
  CaptionEdge edge = CaptionEdge::Outline;
  bool fade = false;  // fades in over its first kCaptionFadeSeconds on screen and out over its last

  bool shown() const { return !text.isEmpty(); }
  friend bool operator==(const Caption&, const Caption&) = default;
};

// The positions and edges as the dialogs name them.
struct CaptionVerticalName {
  CaptionVertical value;
  const char* name;
};
struct CaptionHorizontalName {
  CaptionHorizontal value;
  const char* name;
};
struct CaptionEdgeName {
  CaptionEdge value;
  const char* name;
};
std::span<const CaptionVerticalName> captionVerticalNames();      // "Top", "Middle", "Bottom"
std::span<const CaptionHorizontalName> captionHorizontalNames();  // "Left", "Centre", "Right"
std::span<const CaptionEdgeName> captionEdgeNames();              // "Outline", "Shadow", "None"

// A caption drawn once for frames of a given size: its pixels, premultiplied,
// and where they go on the frame. It lies within the frame's margins
// (a twentieth of each side): text too long for them wraps at words (or
// anywhere in a word longer than a line), and what still does not fit in
// the lines there is room for ends with an ellipsis. Letters a font lacks
// come from another font that has them (fontconfig's fallback). Lines
// align to the side their text starts at (the right for Arabic and
// Hebrew) when the caption stands at the left or right, and centre
// otherwise. Drawing needs a QGuiApplication, on any thread.
class CaptionLayer {
 public:
  CaptionLayer() = default;
  CaptionLayer(const Caption& caption, QSize frame);

  bool empty() const { return image_.isNull(); }
  // Where its pixels lie on the frame.
  QRect rect() const { return {position_, image_.size()}; }

  // Lays the caption over `frame` at `opacity` (0 to 1).
  void drawOn(BitmapView frame, double opacity = 1.0) const;

 private:
  QImage image_;  // ARGB32 premultiplied
  QPoint position_;
};

// The opacity of a caption on frame `frame` of the `frames` its photo is on
// screen, at `frameRate`: 1 throughout, or with `fade`, rising from 0 on
// the first frame and falling to 0 on the last.
double captionOpacity(bool fade, std::int64_t frame, std::int64_t frames, int frameRate);

}  // namespace reelcraft
