#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "effects/arith.h"
#include "effects/bitmap.h"
#include "effects/effects.h"

// Pictures whose every pixel says where it came from, so that a test can read
// off a composed frame which picture pixel landed where.
namespace reelcraft::testing {

inline constexpr Pixel kPictureTag = 0x80000000u;
inline constexpr Pixel kOutgoingTag = 0x40000000u;

// Pixel (x, y) of a tagged bitmap: the tag in the unused byte, y and x below.
inline Pixel tagged(Pixel tag, int x, int y) {
  return tag | (Pixel(y) << 12) | Pixel(x);
}

inline Bitmap taggedBitmap(int w, int h, Pixel tag) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.at(x, y) = tagged(tag, x, y);
  return b;
}

struct Source {
  Pixel tag;
  int x;
  int y;
  friend bool operator==(const Source&, const Source&) = default;
};
inline Source sourceOf(Pixel p) {
  return {p & 0xFF000000u, int(p & 0xFFFu), int((p >> 12) & 0x3FFFu)};
}
// The picture pixel shown at (x, y) of a frame, or nothing when the frame
// shows something else there.
inline std::optional<Source> pictureAt(const Bitmap& frame, int x, int y) {
  const Source s = sourceOf(frame.at(x, y));
  if (s.tag != kPictureTag) return std::nullopt;
  return s;
}
inline bool outgoingAt(const Bitmap& frame, int x, int y) {
  return frame.at(x, y) == tagged(kOutgoingTag, x, y);
}

// Pixel (x, y) of the tagged picture and of the tagged outgoing image.
inline Pixel pic(int x, int y) {
  return tagged(kPictureTag, x, y);
}
inline Pixel out(int x, int y) {
  return tagged(kOutgoingTag, x, y);
}
// The source line under the centre of destination offset i of a stretch of
// s source lines over d destination lines.
inline int under(int i, int s, int d) {
  return int((2LL * i + 1) * s / (2LL * d));
}

// One frame of effect `number` from the tagged outgoing image to the tagged
// picture, as the player composes it.
inline Bitmap effectFrame(int number, int w, int h, int progress) {
  Bitmap screen = taggedBitmap(w, h, kOutgoingTag);
  const Bitmap picture = taggedBitmap(w, h, kPictureTag);
  drawEffect(number, screen.view(), picture.view(), progress);
  return screen;
}

}  // namespace reelcraft::testing

namespace reelcraft::testing {

// Compares every pixel of `frame` with `expected(x, y)` and reports the first
// mismatch (and how many there were).
template <typename F>
::testing::AssertionResult frameMatches(const Bitmap& frame, F expected) {
  int mismatches = 0;
  int firstX = -1, firstY = -1;
  Pixel got = 0, want = 0;
  for (int y = 0; y < frame.height(); ++y)
    for (int x = 0; x < frame.width(); ++x) {
      const Pixel e = expected(x, y);
      if (frame.at(x, y) != e && mismatches++ == 0) {
        firstX = x, firstY = y, got = frame.at(x, y), want = e;
      }
    }
  if (mismatches == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << mismatches << " pixels differ; first at (" << firstX << ", " << firstY << "): got 0x"
         << std::hex << got << ", expected 0x" << want;
}

}  // namespace reelcraft::testing
