#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "effect_fixture.h"

// Independent models of the reveal effects, pixel by pixel: which pixels of a
// frame show the incoming picture in place. They are written from how the
// bars and shreds are meant to look, not from the region builders' loops.
namespace reelcraft::testing {

struct FrameSize {
  int w, h;
};

inline std::string where(int effect, FrameSize s, int progress) {
  return "effect " + std::to_string(effect) + " on " + std::to_string(s.w) + "x" +
         std::to_string(s.h) + " at " + std::to_string(progress);
}

// What a model expects at one pixel. kEither is for a pixel whose centre lies
// exactly on a curved or slanted outline, where either answer is right.
enum class Shows { kOutgoing, kPicture, kEither };

// The frame shows the picture in place where `model` says so and the outgoing
// image everywhere else.
template <typename Model>
::testing::AssertionResult revealsExactly(const Bitmap& frame, Model model) {
  return frameMatches(frame, [&](int x, int y) {
    const Pixel outgoing = tagged(kOutgoingTag, x, y), picture = tagged(kPictureTag, x, y);
    switch (model(x, y)) {
      case Shows::kOutgoing:
        return outgoing;
      case Shows::kPicture:
        return picture;
      case Shows::kEither:
        break;
    }
    const Pixel got = frame.at(x, y);
    return got == picture ? picture : outgoing;
  });
}

inline Shows shows(bool picture) {
  return picture ? Shows::kPicture : Shows::kOutgoing;
}

// Alternating bars, e = min(w, h) / 50 + 1 thick. `pos` runs along a bar of
// length n (x for horizontal bars, y for vertical ones) and `bar` counts the
// bars across. Modes name the side a bar grows from in the first and in the
// second half: 1 far (right, bottom) both times, 2 near (left, top) both
// times, 4 near then far, 5 far then near; in mode 3 the even bars grow from
// the far side and the odd ones from the near side at the same time. While d
// is at most n the even bars are d long; past it they are whole and the odd
// bars are d - n long.
inline bool barCovers(int mode, int d, int n, int bar, int pos) {
  const bool even = bar % 2 == 0;
  const auto fromNear = [&](int len) { return pos < len; };
  const auto fromFar = [&](int len) { return pos >= n - len; };
  if (d <= n) {
    if (mode == 3) return even ? fromFar(d) : fromNear(d);
    if (!even) return false;
    if (mode == 1 || mode == 5) return fromFar(d);
    if (mode == 2 || mode == 4) return fromNear(d);
    return false;
  }
  if (even) return true;
  if (mode == 1 || mode == 4) return fromFar(d - n);
  if (mode == 2 || mode == 5) return fromNear(d - n);
  return false;
}

struct BarsModel {
  int w, h, xd, yd, hMode, vMode;
  int e() const { return std::min(w, h) / 50 + 1; }
  bool covers(int x, int y) const {
    return barCovers(hMode, xd, w, y / e(), x) || barCovers(vMode, yd, h, x / e(), y);
  }
  Shows operator()(int x, int y) const { return shows(covers(x, y)); }
};

// Uneven shreds replayed from the generator's seed: strips e = min(w, h) / 200
// + 1 thick (plus the remainder, so the last one reaches the edge), each
// (x or y) - j + Random(2j) long with j a tenth of the width or height, drawn
// horizontal strips top to bottom first, then vertical ones left to right.
// Mode 1 grows from the right (bottom), 2 from the left (top), 3 out from the
// centre line (half the length each way), 4 in from both sides (half from
// each). A length of zero or below shows nothing.
struct ShredModel {
  int w, h;
  std::vector<std::uint8_t> mask;
  std::uint32_t seedAfter;

  ShredModel(std::uint32_t seed, int w, int h, int x, int y, int hMode, int vMode)
      : w(w), h(h), mask(std::size_t(w) * std::size_t(h), 0) {
    RandomSequence rng{seed};
    const int e = std::min(w, h) / 200 + 1;
    // Horizontal strips: rows [s, s + e + h % e), columns set by mode.
    if (hMode != 0) {
      const int j = x < w ? w / 10 : 0;
      for (int s = 0; s < h; s += e) {
        const int len = x - j + rng.next(2 * j);
        for (int row = s; row < std::min(h, s + e + h % e); ++row)
          for (int col = 0; col < w; ++col)
            if (stripCovers(hMode, len, w, col)) mask[index(col, row)] = 1;
      }
    }
    if (vMode != 0) {
      const int j = y < h ? h / 10 : 0;
      for (int s = 0; s < w; s += e) {
        const int len = y - j + rng.next(2 * j);
        for (int col = s; col < std::min(w, s + e + w % e); ++col)
          for (int row = 0; row < h; ++row)
            if (stripCovers(vMode, len, h, row)) mask[index(col, row)] = 1;
      }
    }
    seedAfter = rng.seed;
  }

  static bool stripCovers(int mode, int len, int n, int pos) {
    const int half = len / 2;  // toward zero, like the builder's div
    switch (mode) {
      case 1:
        return pos >= n - len;
      case 2:
        return pos < len;
      case 3:
        return pos >= n / 2 - half && pos < n / 2 + half;
      default:
        return pos >= n - half || pos < half;
    }
  }
  std::size_t index(int x, int y) const { return std::size_t(y) * std::size_t(w) + std::size_t(x); }
  Shows operator()(int x, int y) const { return shows(mask[index(x, y)] != 0); }
};

// An effect that reveals barsRegion(xScale X, yScale Y, w, h, hMode, vMode).
struct BarsCase {
  int effect, xScale, yScale, hMode, vMode;
};

// Every case at every size and progress against the bars model.
inline void expectBarsCases(std::span<const BarsCase> cases, std::span<const FrameSize> sizes,
                            std::span<const int> progresses) {
  for (const BarsCase& c : cases) {
    for (FrameSize s : sizes) {
      for (int progress : progresses) {
        const Extent e = frameExtent(s.w, s.h, progress);
        const BarsModel model{s.w, s.h, c.xScale * e.x, c.yScale * e.y, c.hMode, c.vMode};
        EXPECT_TRUE(revealsExactly(effectFrame(c.effect, s.w, s.h, progress), model))
            << where(c.effect, s, progress);
      }
    }
  }
}

// An effect that reveals shredRegion(X, Y, w, h, hMode, vMode).
struct ShredCase {
  int effect, hMode, vMode;
};

// Every case against a replay of its draws from a known seed, which also
// checks that the shared generator advanced by exactly one draw per strip.
// 600x480 has strips of 3 with no remainder, 641x479 a remainder of 2 both
// ways, 50x101 strips of 1. At 1 on 600x480 (X = 6, spread 60) most
// horizontal strips work out at zero or below and show nothing.
inline void expectShredCases(std::span<const ShredCase> cases) {
  const FrameSize sizes[] = {{600, 480}, {641, 479}, {50, 101}};
  for (const ShredCase& c : cases) {
    for (FrameSize s : sizes) {
      for (int progress : {1, 10, 50, 90, 99}) {
        const std::uint32_t seed = 0x9E3779B9u * std::uint32_t(c.effect * 100 + progress);
        setRandomSeed(seed);
        const Extent e = frameExtent(s.w, s.h, progress);
        const ShredModel model(seed, s.w, s.h, e.x, e.y, c.hMode, c.vMode);
        EXPECT_TRUE(revealsExactly(effectFrame(c.effect, s.w, s.h, progress), model))
            << where(c.effect, s, progress);
        EXPECT_EQ(randomSeed(), model.seedAfter) << where(c.effect, s, progress);
      }
    }
  }
}

}  // namespace reelcraft::testing
