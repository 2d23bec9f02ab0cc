#pragma once

#include <cstdint>

namespace reelcraft {

// a * b / c with a 64-bit intermediate, rounded to the nearest integer with
// halves away from zero. c == 0 yields -1, as the platform call it replaces did.
int mulDiv(int a, int b, int c);

// a / b rounded toward minus infinity, for either sign of b.
constexpr std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The extents of one transition frame: X across the width and Y down the
// height, taken from the longer side so that X / Y keeps the aspect ratio.
struct Extent {
  int x = 0;
  int y = 0;
};
Extent frameExtent(int width, int height, int progress);

// One step of the effects' random generator: a 32-bit linear congruential
// generator whose draw is the unsigned product seed * n / 2^32.
struct RandomSequence {
  std::uint32_t seed = 0;
  int next(int n) {
    seed = seed * 134775813u + 1u;
    return int((std::uint64_t(seed) * std::uint32_t(n)) >> 32);
  }
};

// The program-wide random generator of the effects: a 32-bit linear
// congruential generator, seed 0 at start and never reseeded, so that the
// sequence runs on across transitions. random(n) yields 0 to n - 1, and 0 for
// n == 0. The seed is atomic: players on worker threads may draw at once.
int random(int n);
std::uint32_t randomSeed();
void setRandomSeed(std::uint32_t seed);

// While it lives, random() on the thread that made it draws from a sequence
// of its own, started at `seed`, and the program-wide one is left alone. A
// video composes each frame in one, so that a frame's draws depend on the
// frame alone, whichever thread composes it and whatever runs beside it.
class ThreadRandomSequence {
 public:
  explicit ThreadRandomSequence(std::uint32_t seed);
  ~ThreadRandomSequence();
  ThreadRandomSequence(const ThreadRandomSequence&) = delete;
  ThreadRandomSequence& operator=(const ThreadRandomSequence&) = delete;

 private:
  RandomSequence sequence_;
  RandomSequence* outer_;
};

}  // namespace reelcraft
