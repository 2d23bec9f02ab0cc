/*
 * Integer scaling for the effects and their random draws. frameExtent sizes a frame with mulDiv.
 * random() draws from the calling thread's innermost ThreadRandomSequence, or else from the shared
 * atomic seed. These sequences nest per thread, so they must end in reverse order of creation.
 */
#include "effects/arith.h"

#include <atomic>
#include <cstdlib>

namespace reelcraft {

int mulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const std::int64_t num = std::int64_t(a) * b;
  // Round |num| / |c| to nearest, halves up, then restore the sign.
  const std::uint64_t an = num < 0 ? std::uint64_t(-num) : std::uint64_t(num);
  const std::uint64_t ac = c < 0 ? std::uint64_t(-std::int64_t(c)) : std::uint64_t(c);
  // For example, 7 * 1 / 2 gives (7 + 1) / 2 = 4, and -7 gives -4.
  const std::int64_t q = std::int64_t((an + ac / 2) / ac);
  return int((num < 0) != (c < 0) ? -q : q);
}

Extent frameExtent(int width, int height, int progress) {
  Extent e;
  if (width >= height) {
    e.x = mulDiv(width, progress, 100);
    // For example, 640 by 480 at progress 50 gives x = 320, y = 320 * 480 / 640 = 240.
    e.y = mulDiv(e.x, height, width);
  } else {
    e.y = mulDiv(height, progress, 100);
    e.x = mulDiv(e.y, width, height);
  }
  return e;
}

namespace {
std::atomic<std::uint32_t> g_seed{0};
thread_local RandomSequence* t_sequence = nullptr;  // the innermost ThreadRandomSequence
}  // namespace

int random(int n) {
  if (t_sequence) return t_sequence->next(n);
  std::uint32_t seed = g_seed.load(std::memory_order_relaxed);
  RandomSequence step;
  int result;
  // A failed exchange reloads seed, so the draw is redone and each concurrent draw advances the
  // seed exactly once.
  do {
    step.seed = seed;
    result = step.next(n);
  } while (!g_seed.compare_exchange_weak(seed, step.seed, std::memory_order_relaxed));
  return result;
}

std::uint32_t randomSeed() {
  return g_seed.load(std::memory_order_relaxed);
}
void setRandomSeed(std::uint32_t seed) {
  g_seed.store(seed, std::memory_order_relaxed);
}

ThreadRandomSequence::ThreadRandomSequence(std::uint32_t seed)
    : sequence_{seed}, outer_(t_sequence) {
  t_sequence = &sequence_;
}

ThreadRandomSequence::~ThreadRandomSequence() {
  // Restores the enclosing sequence, or none.
  t_sequence = outer_;
}

}  // namespace reelcraft
