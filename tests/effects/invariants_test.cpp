// What every effect must respect, whatever it draws: it writes only inside
// the frame, reads nothing outside either bitmap, and leaves the incoming
// picture as it was. Checked for every effect at every progress on odd and
// tiny sizes, with the bitmaps set inside larger buffers whose margins hold a
// guard value that must neither change nor show up in the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "effect_fixture.h"

namespace reelcraft {
namespace {

using namespace testing;

constexpr Pixel kGuard = 0x20DEAD20u;
constexpr int kMargin = 3;

// A w by h bitmap inside a buffer with kMargin guard pixels on every side.
struct Guarded {
  int w, h;
  std::vector<Pixel> buffer;

  Guarded(int width, int height, Pixel tag)
      : w(width), h(height), buffer(std::size_t(stride() * (h + 2 * kMargin)), kGuard) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) view().at(x, y) = tagged(tag, x, y);
  }
  std::ptrdiff_t stride() const { return w + 2 * kMargin; }
  BitmapView view() { return {buffer.data() + kMargin * stride() + kMargin, stride(), w, h}; }

  bool guardsIntact() {
    const BitmapView v = view();
    const auto guard = [](const Pixel* p, std::ptrdiff_t n) {
      return std::all_of(p, p + n, [](Pixel q) { return q == kGuard; });
    };
    for (int y = -kMargin; y < h + kMargin; ++y) {
      const Pixel* row = v.row(y) - kMargin;
      const bool outside = y < 0 || y >= h;
      if (outside ? !guard(row, stride())
                  : !guard(row, kMargin) || !guard(row + kMargin + w, kMargin))
        return false;
    }
    return true;
  }
};

class EveryEffect : public ::testing::TestWithParam<int> {};

TEST_P(EveryEffect, StaysInsideTheFrameAndLeavesThePictureAlone) {
  const int number = GetParam();
  const std::pair<int, int> sizes[] = {{1, 1}, {2, 3}, {17, 9}, {641, 479}, {479, 641}};
  for (auto [w, h] : sizes) {
    Guarded picture(w, h, kPictureTag);
    const std::vector<Pixel> pictureBefore = picture.buffer;
    const Guarded outgoing(w, h, kOutgoingTag);
    for (int progress = 1; progress <= 99; ++progress) {
      Guarded screen = outgoing;
      drawEffect(number, screen.view(), picture.view(), progress);
      ASSERT_TRUE(screen.guardsIntact())
          << "effect " << number << " wrote outside " << w << "x" << h << " at " << progress;
      ASSERT_TRUE(picture.buffer == pictureBefore)
          << "effect " << number << " changed the picture at " << progress;
      ASSERT_EQ(std::count(screen.buffer.begin(), screen.buffer.end(), kGuard),
                std::ptrdiff_t(screen.buffer.size()) - std::ptrdiff_t(w) * h)
          << "effect " << number << " read outside a bitmap on " << w << "x" << h << " at "
          << progress;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, EveryEffect, ::testing::Range(1, kEffectCount + 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Effect" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace reelcraft
