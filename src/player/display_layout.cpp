/*
 * Places a video frame inside the player's client area and paints the background around it.
 * displayRectFor gives the frame's rectangle inside a border. drawBackground paints a target
 * bitmap that shows a window of client coordinates starting at origin. Each piece it paints goes
 * through fillRect or drawPlaced, which clip it before any pixel is written.
 */
#include "player/display_layout.h"

#include <algorithm>
#include <cstdint>

#include "effects/arith.h"
#include "effects/draw.h"

namespace reelcraft {

Rect displayRectFor(int clientWidth, int clientHeight, int frameWidth, int frameHeight,
                    const DisplayOptions& options) {
  const int border = options.frameWidth;
  const int areaWidth = clientWidth - 2 * border;
  const int areaHeight = clientHeight - 2 * border;
  int w = frameWidth, h = frameHeight;
  // Scales only when the frame exceeds the area or stretching is asked, so a small frame keeps its
  // own size; a zero width or height never reaches mulDiv as a divisor.
  if (options.proportional && w > 0 && h > 0 &&
      (options.stretch || w > areaWidth || h > areaHeight)) {
    // areaHeight / h > areaWidth / w, compared without rounding.
    if (std::int64_t(areaHeight) * w > std::int64_t(areaWidth) * h) {
      h = mulDiv(h, areaWidth, w);
      w = areaWidth;
    } else {
      w = mulDiv(w, areaHeight, h);
      h = areaHeight;
    }
  } else if (options.stretch) {
    w = areaWidth;
    h = areaHeight;
  }
  // Integer division splits the spare room, and a frame wider than the area gets a negative
  // offset.
  const int left = options.center ? (areaWidth - w) / 2 + border : border;
  const int top = options.center ? (areaHeight - h) / 2 + border : border;
  return Rect::xywh(left, top, w, h);
}

void fillRect(const BitmapView& target, const Rect& rect, Pixel color) {
  // Clipping to the bitmap first lets callers pass rectangles that lie partly or wholly outside
  // it.
  const Rect r = rect.intersected({0, 0, target.width, target.height});
  if (r.empty()) return;
  for (int y = r.top; y < r.bottom; ++y) std::fill_n(target.row(y) + r.left, r.width(), color);
}

namespace {

// Copies the part of `picture`, placed at client rectangle `placed`, that
// lies inside `clip` into `target`, whose pixel (0, 0) shows client point
// `origin`.
void drawPlaced(const BitmapView& target, Point origin, const Rect& clip, const Bitmap& picture,
                const Rect& placed) {
  const Rect visible = placed.intersected(clip);
  if (visible.empty()) return;
  // from is the visible part in the picture's own coordinates, and subtracting origin turns client
  // points into target pixels.
  const Rect from = Rect::xywh(visible.left - placed.left, visible.top - placed.top,
                               visible.width(), visible.height());
  copyRect(target, picture.view(), from, {visible.left - origin.x, visible.top - origin.y});
}

Rect shifted(const Rect& r, int dx, int dy) {
  return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

}  // namespace

void drawBackground(const BitmapView& target, Point origin, const Background& background,
                    const Rect& client) {
  const Rect area = Rect::xywh(origin.x, origin.y, target.width, target.height);
  const Rect clip = area.intersected(client);
  // Wherever the target reaches past the client, the colour must come from here, because the modes
  // below paint only inside the client.
  if (clip != area) fillRect(target, {0, 0, target.width, target.height}, background.color);
  if (clip.empty()) return;

  const Bitmap* picture = background.picture;
  // A missing or empty picture falls back to plain colour, so the cases below can use the
  // picture's size without checking it.
  const BackgroundMode mode = picture && !picture->empty() ? background.mode : BackgroundMode::None;
  const auto fill = [&](const Rect& r) {
    fillRect(target, shifted(r.intersected(clip), -origin.x, -origin.y), background.color);
  };
  switch (mode) {
    case BackgroundMode::None:
      fill(clip);
      break;
    case BackgroundMode::Tiled: {
      // Snap the clip box to the tile grid, then visit only the tiles in it.
      const int w = picture->width(), h = picture->height();
      // The tile grid starts at the client's corner, and clip lies inside the client, so the
      // remainder is never negative: with client.left 0, clip.left 130 and w 64, left is 128.
      const int left = clip.left - (clip.left - client.left) % w;
      const int top = clip.top - (clip.top - client.top) % h;
      for (int y = top; y < clip.bottom; y += h)
        for (int x = left; x < clip.right; x += w)
          drawPlaced(target, origin, clip, *picture, Rect::xywh(x, y, w, h));
      break;
    }
    case BackgroundMode::Stretched:
      stretchRect(target, picture->view(), {0, 0, picture->width(), picture->height()},
                  client.left - origin.x, client.top - origin.y, client.width(), client.height());
      break;
    case BackgroundMode::Centered: {
      // Placed relative to the client's origin; a picture larger than the
      // client is cropped equally on both sides.
      const Rect r = Rect::xywh((client.width() - picture->width()) / 2,
                                (client.height() - picture->height()) / 2, picture->width(),
                                picture->height());
      drawPlaced(target, origin, clip, *picture, r);
      // These four bands above, below, left and right of the picture, each clipped by fill, take
      // the colour where the picture does not reach.
      fill({clip.left, clip.top, clip.right, r.top});
      fill({clip.left, r.bottom, clip.right, clip.bottom});
      fill({clip.left, r.top, r.left, r.bottom});
      fill({r.right, r.top, clip.right, r.bottom});
      break;
    }
  }
}

}  // namespace reelcraft
