// The conversion of a frame to 4:2:0 against a copy of the same frame, the
// floor of anything that reads every pixel once, at 1920x1080 and 800x600.
// The two are timed in turns and the fastest call of each is kept, since the
// machines we measure on drift in speed; "x_copy" is the conversion's time as
// a multiple of the copy's. The pixels are noise, as the grain of camera
// photos gives (the kernel does the same work whatever the pixels).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "effects/bitmap.h"
#include "media/yuv420.h"

namespace reelcraft {
namespace {

Bitmap noise(int w, int h) {
  Bitmap b(w, h);
  std::mt19937 draws(1);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.at(x, y) = Pixel(draws()) | 0xFF000000u;
  return b;
}

// Seconds the call took.
template <typename Call>
double timed(Call call) {
  const auto start = std::chrono::steady_clock::now();
  call();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void convert(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  const Bitmap frame = noise(w, h);
  Bitmap copy(w, h);
  std::vector<std::uint8_t> y(std::size_t(w) * h), u(y.size() / 4), v(y.size() / 4);
  double fastest = 1e9, fastestCopy = 1e9;
  for (auto _ : state) {
    fastest =
        std::min(fastest, timed([&] {
                   bgrxToYuv420(frame.view(), {y.data(), w, u.data(), w / 2, v.data(), w / 2});
                 }));
    benchmark::DoNotOptimize(y.data());
    state.PauseTiming();
    fastestCopy = std::min(fastestCopy, timed([&] {
                             std::memcpy(copy.view().bits, frame.view().bits,
                                         std::size_t(w) * h * sizeof(Pixel));
                           }));
    benchmark::DoNotOptimize(copy.view().bits);
    state.ResumeTiming();
  }
  state.counters["fastest_us"] = fastest * 1e6;
  state.counters["x_copy"] = fastest / fastestCopy;
}

BENCHMARK(convert)->Args({1920, 1080})->Args({800, 600})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace reelcraft

BENCHMARK_MAIN();
