#pragma once

#include "effects/bitmap.h"
#include "effects/geometry.h"

// Where a player shows its frame inside its client area, and what it shows
// around it. Pure geometry and pixel work: the widget paints with it and the
// player renders the outgoing picture of a transition from the background
// with it, so both always agree.
namespace reelcraft {

enum class BackgroundMode { None, Tiled, Stretched, Centered };

struct DisplayOptions {
  bool center = false;
  bool stretch = false;
  bool proportional = false;
  int frameWidth = 0;
};

// The rectangle of a client area of clientWidth x clientHeight in which a
// frame of frameWidth x frameHeight is shown. The area reserved for the frame
// is the client area less the border on every side. `proportional` shrinks a
// frame that does not fit, keeping its aspect ratio, and with `stretch` also
// enlarges it; `stretch` alone fills the reserved area. A centred frame larger
// than the area overhangs it equally on both sides.
Rect displayRectFor(int clientWidth, int clientHeight, int frameWidth, int frameHeight,
                    const DisplayOptions& options);

// `rect` grown by `by` pixels on every side.
constexpr Rect grown(const Rect& rect, int by) {
  return {rect.left - by, rect.top - by, rect.right + by, rect.bottom + by};
}

struct Background {
  const Bitmap* picture = nullptr;  // none, or an empty one, draws as BackgroundMode::None
  BackgroundMode mode = BackgroundMode::Tiled;
  Pixel color = 0;  // fills whatever the picture leaves uncovered
};

// Draws the background of the client area `client` (top-left at (0, 0))
// into `target`, whose pixel (0, 0) shows client point `origin`. Tiles are
// anchored at the client's top-left corner and only those that reach into
// `target` are drawn; target pixels outside the client area get the colour.
void drawBackground(const BitmapView& target, Point origin, const Background& background,
                    const Rect& client);

// Fills the part of `rect` that lies inside `target` with `color`.
void fillRect(const BitmapView& target, const Rect& rect, Pixel color);

}  // namespace reelcraft
