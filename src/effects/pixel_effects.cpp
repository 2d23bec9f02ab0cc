#include "effects/pixel_effects.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <vector>

#include "effects/arith.h"
#include "effects/draw.h"
#include "effects/geometry.h"
#include "effects/lanes.h"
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

namespace {

// n steps of the effects' generator at once: as each step is linear, n of
// them take a seed s to s * multiplier + increment (mod 2^32).
struct Jump {
  std::uint32_t multiplier;
  std::uint32_t increment;
};
Jump jump(int n) {
  RandomSequence fromZero{0}, fromOne{1};
  for (int i = 0; i < n; ++i) {
    fromZero.next(1);
    fromOne.next(1);
  }
  return {fromOne.seed - fromZero.seed, fromZero.seed};
}

// The dissolve's decision per pixel: a draw Random(100) is below the
// progress exactly when the seed after the step is below
// ceil(progress 2^32 / 100), a compare that sixteen lanes, each sixteen
// steps apart, make at once. `seed` is the sequence's seed before the row's
// first draw. The lanes are four vectors, so that four multiplies are in
// flight at a time.
constexpr int kDraws = 16;

[[gnu::noinline]] void dissolveRow(Pixel* __restrict out, const Pixel* __restrict in, int w,
                                   std::uint32_t seed, Jump laneStep, std::uint32_t below) {
  U32x4 lanes[kDraws / kVectorLanes];
  RandomSequence first{seed};
  for (U32x4& v : lanes)
    for (int i = 0; i < kVectorLanes; ++i) {
      first.next(1);
      v[i] = first.seed;
    }
  int x = 0;
  for (; x + kDraws <= w; x += kDraws)
    for (int part = 0; part < kDraws / kVectorLanes; ++part) {
      U32x4& lane = lanes[part];
      const U32x4 take = U32x4(lane < below);  // all ones where the picture shows
      lane = lane * laneStep.multiplier + laneStep.increment;
      const int at = x + part * kVectorLanes;
      const auto shown = loadLanes<U32x4>(out + at), picture = loadLanes<U32x4>(in + at);
      storeLanes(out + at, (picture & take) | (shown & ~take));
    }
  for (int i = 0; x + i < w; ++i)
    if (lanes[i / kVectorLanes][i % kVectorLanes] < below) out[x + i] = in[x + i];
}

}  // namespace

void dissolve(const BitmapView& screen, const ConstBitmapView& picture, int w, int h, int /*x*/,
              int /*y*/, int progress) {
  // One draw per pixel, rows from the bottom up, each left to right; the
  // pixel shows the picture when the draw is below the progress. Each row's
  // first seed is known up front, so the rows are drawn top down, the order
  // in which the memory is read fastest.
  assert(progress >= 0 && progress < 100);
  const auto below = std::uint32_t(((std::uint64_t(progress) << 32) + 99) / 100);
  const Jump laneStep = jump(kDraws), rowStep = jump(w);
  std::vector<std::uint32_t> rowSeed(static_cast<std::size_t>(h));
  std::uint32_t seed = pictureSeed(picture);
  for (int y = h - 1; y >= 0; --y) {
    rowSeed[std::size_t(y)] = seed;
    seed = seed * rowStep.multiplier + rowStep.increment;
  }
  for (int y = 0; y < h; ++y)
    dissolveRow(screen.row(y), picture.row(y), w, rowSeed[std::size_t(y)], laneStep, below);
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

namespace {

// One stage of the channel mix: the channels under `kept` stay, those under
// `copied` become the picture's, and the one at `shift` moves weight / 256
// of the way: s + floor(weight (p - s) / 256), which is
// (s (256 - weight) + p weight) div 256 in unsigned arithmetic.
struct ChannelMix {
  Pixel kept;
  Pixel copied;
  int shift;
  Pixel weight;

  Pixel operator()(Pixel s, Pixel p) const {
    const Pixel sc = (s >> shift) & 0xFF, pc = (p >> shift) & 0xFF;
    return (s & kept) | (p & copied) | ((sc * (256 - weight) + pc * weight) >> 8) << shift;
  }
};

[[gnu::noinline]] void mixRow(Pixel* __restrict out, const Pixel* __restrict in, int w,
                              const ChannelMix mix) {
  for (int x = 0; x < w; ++x) out[x] = mix(out[x], in[x]);
}

}  // namespace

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

  const ChannelMix mix{kept, copied, shift, Pixel(a)};
  for (int y = 0; y < h; ++y) mixRow(screen.row(y), picture.row(y), w, mix);
}

}  // namespace reelcraft
