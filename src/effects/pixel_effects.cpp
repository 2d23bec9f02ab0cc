#include "effects/pixel_effects.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "effects/arith.h"
#include "effects/draw.h"
#include "effects/geometry.h"
#include "effects/move_within.h"
#include "effects/picture_seed.h"
#include "effects/pixel_ops.h"

namespace reelcraft {

void pixelate(const BitmapView& screen, const ConstBitmapView& picture, int w, int h, int x, int y,
              int progress) {
  // The first half zooms into the outgoing image, the second out of the
  // picture; the margins bx, by of the source rectangle grow with the zoom z
  // (percent of the extents) and the source, magnified, reaches twice the
  // margins past every edge, so the frame centre stays put.
  const bool intoOutgoing = progress <= 50;
  const int baseX = intoOutgoing ? x : w - x;
  const int baseY = intoOutgoing ? y : h - y;
  const int z =
      intoOutgoing ? 180 - mulDiv(progress, 82, 50) : mulDiv(progress - 100, 82, 50) + 180;
  const int bx = mulDiv(baseX, z, 100), by = mulDiv(baseY, z, 100);
  const Rect from = Rect::xywh(bx, by, std::max(w - 2 * bx, 2), std::max(h - 2 * by, 2));
  const Rect to = Rect::xywh(-2 * bx, -2 * by, w + 4 * bx, h + 4 * by);
  if (progress >= 60) {
    stretchRect(screen, picture, from, to.left, to.top, to.width(), to.height());
    return;
  }
  // In the middle the source first moves from 5 to 95 percent of the way
  // to the picture.
  if (progress >= 41)
    mergeTransparent(screen, picture, 5 * progress - 200, from.intersected({0, 0, w, h}));
  stretchWithin(screen, from, to);
}

void dissolve(const BitmapView& screen, const ConstBitmapView& picture, int w, int h, int /*x*/,
              int /*y*/, int progress) {
  RandomSequence draws{pictureSeed(picture)};
  // One draw per pixel: rows from the bottom up, each left to right.
  for (int y = h - 1; y >= 0; --y) {
    Pixel* out = screen.row(y);
    const Pixel* in = picture.row(y);
    for (int x = 0; x < w; ++x) out[x] = draws.next(100) < progress ? in[x] : out[x];
  }
}

void randomRows(const BitmapView& screen, const ConstBitmapView& picture, int w, int h, int /*x*/,
                int /*y*/, int progress) {
  RandomSequence draws{pictureSeed(picture)};
  // One draw per row, from the bottom up.
  for (int y = h - 1; y >= 0; --y)
    if (draws.next(100) < progress)
      std::memcpy(screen.row(y), picture.row(y), std::size_t(w) * sizeof(Pixel));
}

void randomColumns(const BitmapView& screen, const ConstBitmapView& picture, int w, int h,
                   int /*x*/, int /*y*/, int progress) {
  RandomSequence draws{pictureSeed(picture)};
  // One draw per column, left to right, decided before any row is touched.
  std::vector<Pixel> take(std::size_t(w), 0);
  for (Pixel& t : take) t = draws.next(100) < progress ? ~Pixel(0) : 0;
  for (int y = 0; y < h; ++y) {
    Pixel* out = screen.row(y);
    const Pixel* in = picture.row(y);
    for (int x = 0; x < w; ++x)
      out[x] = (in[x] & take[std::size_t(x)]) | (out[x] & ~take[std::size_t(x)]);
  }
}

void channelMix(const BitmapView& screen, const ConstBitmapView& picture, int w, int h, int /*x*/,
                int /*y*/, int progress) {
  // The order of the channels (0 blue, 1 green, 2 red): the first at random,
  // the second drawn until it differs, the third the one left.
  RandomSequence draws{pictureSeed(picture)};
  int order[3];
  order[0] = draws.next(3);
  do order[1] = draws.next(3);
  while (order[1] == order[0]);
  order[2] = 3 - order[0] - order[1];

  // Each third of the transition blends one channel; the ones before it are
  // the picture's already.
  const int stage = progress <= 33 ? 0 : progress <= 66 ? 1 : 2;
  const int a = mulDiv(256, progress - 33 * stage, 33);
  Pixel copied = 0;
  for (int i = 0; i < stage; ++i) copied |= Pixel(0xFF) << (8 * order[i]);
  const int shift = 8 * order[stage];
  const Pixel blended = Pixel(0xFF) << shift;
  const Pixel kept = ~(copied | blended);

  // s' = s + floor(a * (p - s) / 256) on the blended channel; the arithmetic
  // shift is the floor division.
  for (int y = 0; y < h; ++y) {
    Pixel* out = screen.row(y);
    const Pixel* in = picture.row(y);
    for (int x = 0; x < w; ++x) {
      const int s = int((out[x] >> shift) & 0xFF);
      const int p = int((in[x] >> shift) & 0xFF);
      const Pixel mixed = Pixel(s + ((a * (p - s)) >> 8)) << shift;
      out[x] = (out[x] & kept) | (in[x] & copied) | mixed;
    }
  }
}

}  // namespace reelcraft
