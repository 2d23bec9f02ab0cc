/*
 * Tests the helpers every effect builds on: mulDiv's rounding, frameExtent's scaling of progress
 * to pixels, the shared random sequence with its local and per-thread variants, and the effect
 * table's numbering, names and lookup by name. Both random tests save the shared seed first and
 * restore it at the end, because effects and other tests draw from that same sequence.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>

#include "effects/arith.h"
#include "effects/effects.h"

namespace reelcraft {
namespace {

TEST(MulDiv, RoundsHalvesAwayFromZero) {
  struct Case {
    int a, b, c, expected;
  };
  // Worked: 101 * 50 = 5050, and 5050 / 100 = 50.5 rounds up to 51, while -3 / 2 = -1.5 rounds to
  // -2; 2000000000 * 3 overflows int, so the product must be held wider before dividing.
  const Case cases[] = {
      {101, 50, 100, 51}, {1, 1, 2, 1},
      {-1, 1, 2, -1},     {3, 1, 2, 2},
      {-3, 1, 2, -2},     {5, 1, -2, -3},
      {-5, -1, 2, 3},     {4, 1, 3, 1},
      {5, 1, 3, 2},       {2000000000, 3, 4, 1500000000},
      {7, 0, 5, 0},       {1, 1, 0, -1},  // the platform call answered a zero divisor with -1
  };
  for (const Case& c : cases)
    EXPECT_EQ(mulDiv(c.a, c.b, c.c), c.expected) << c.a << " * " << c.b << " / " << c.c;
}

TEST(FrameExtent, FollowsTheLongerSide) {
  struct Case {
    int w, h, progress, x, y;
  };
  // The numbers fit the longer side taking a rounded share and the shorter side scaled from it:
  // 480x640 at 33 gives 640 * 0.33 = 211.2 to 211, then 211 * 480 / 640 = 158.25 to 158.
  const Case cases[] = {
      {640, 480, 50, 320, 240},  {480, 640, 33, 158, 211}, {101, 50, 50, 51, 25},
      {300, 200, 50, 150, 100},  {200, 300, 33, 66, 99},   {640, 480, 0, 0, 0},
      {640, 480, 100, 640, 480}, {1, 1, 50, 1, 1},
  };
  for (const Case& c : cases) {
    const Extent e = frameExtent(c.w, c.h, c.progress);
    EXPECT_EQ(e.x, c.x) << c.w << "x" << c.h << " at " << c.progress;
    EXPECT_EQ(e.y, c.y) << c.w << "x" << c.h << " at " << c.progress;
  }
}

TEST(Random, RunsTheSharedSequenceFromItsSeed) {
  const std::uint32_t saved = randomSeed();
  // Tracing from seed 0: the seed becomes 1, giving 1 * 100 / 2^32 = 0; then 134775814, giving
  // 3.13 to 3.
  setRandomSeed(0);
  // seed = seed * 134775813 + 1, draw = seed * n / 2^32, worked out by hand.
  EXPECT_EQ(random(100), 0);
  EXPECT_EQ(random(100), 3);
  EXPECT_EQ(random(100), 86);
  EXPECT_EQ(random(1000), 202);
  EXPECT_EQ(random(7), 1);
  EXPECT_EQ(random(0), 0);
  EXPECT_EQ(random(2147483647), 684384293);
  EXPECT_EQ(randomSeed(), 1368768587u);

  // A local sequence from the same seed draws the same numbers and leaves the
  // shared seed alone.
  RandomSequence local{0};
  setRandomSeed(0);
  for (int n : {10, 500, 3, 99999}) EXPECT_EQ(local.next(n), random(n));
  // Taken after the paired draws so that one more local draw can be shown to leave the shared seed
  // where it was.
  const std::uint32_t before = randomSeed();
  local.next(5);
  EXPECT_EQ(randomSeed(), before);
  setRandomSeed(saved);
}

TEST(Random, AThreadSequenceDrawsOnItsOwnThreadOnly) {
  const std::uint32_t saved = randomSeed();
  setRandomSeed(0);
  {
    // While this lives, random() on this thread draws from it, so the shared sequence, also seeded
    // 0, is left for the other thread.
    ThreadRandomSequence own(0);
    int elsewhere = -1;
    std::thread([&] { elsewhere = random(100); }).join();
    EXPECT_EQ(elsewhere, 0);  // the shared sequence's first draw
    EXPECT_EQ(random(100), 0);
    {
      // A nested sequence takes over; once it is gone, the outer one resumes with its second draw.
      ThreadRandomSequence inner(0);
      EXPECT_EQ(random(100), 0);
    }
    EXPECT_EQ(random(100), 3);  // the outer one goes on where it was
  }
  EXPECT_EQ(random(100), 3);  // the shared one, drawn once by the other thread
  setRandomSeed(saved);
}

TEST(EffectTable, HoldsEveryEffectInNumberOrderWithItsName) {
  ASSERT_EQ(effects().size(), std::size_t(kEffectCount));
  std::set<std::string> distinct;
  for (int n = 1; n <= kEffectCount; ++n) {
    EXPECT_EQ(effect(n).number, n);
    // Checked before the insert, since building a std::string from a null pointer is undefined.
    ASSERT_NE(effect(n).name, nullptr);
    distinct.insert(effect(n).name);
  }
  // Rows 18 and 33, and 25 and 34, share their names.
  EXPECT_EQ(distinct.size(), std::size_t(kEffectCount - 2));

  struct Row {
    int number;
    const char* name;
  };
  // Names are compared byte for byte, so each spelling here must match the table exactly as
  // stored.
  const Row rows[] = {
      {1, "Expand from right"},
      {18, "Expand from bottom"},
      {33, "Expand from bottom"},
      {25, "Expand in from top"},
      {34, "Expand in from top"},
      {57, "Quarters Slide in to middle"},
      {76, "Unven shred from bottom"},
      {116, "Starburst clockwise from center"},
      {135, "Push and sqeeze down"},
      {146, "Rectangles apear from left and disapear to right"},
      {172, "Channel Mix"},
  };
  for (const Row& r : rows) EXPECT_STREQ(effect(r.number).name, r.name);
}

TEST(EffectTable, LooksUpByNameIgnoringCaseFirstRowWins) {
  struct Case {
    const char* name;
    std::optional<int> number;
  };
  // Only whole names match, with case ignored; a shared name resolves to the lower of its numbers.
  const Case cases[] = {
      {"EXPAND FROM BOTTOM", 18}, {"Expand from bottom", 18},
      {"expand in from top", 25}, {"Channel Mix", 172},
      {"Expand", std::nullopt},   {"", std::nullopt},
      {"Custom", std::nullopt},   {"Expand from right ", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(effectByName(c.name), c.number) << c.name;
  for (const Effect& e : effects()) {
    const std::optional<int> found = effectByName(e.name);
    ASSERT_TRUE(found.has_value());
    EXPECT_STREQ(effect(*found).name, e.name);
    EXPECT_LE(*found, e.number);
  }
}

}  // namespace
}  // namespace reelcraft
