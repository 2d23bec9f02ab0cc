// The conversion of a frame to 4:2:0 beside a copy of the same frame, the
// floor of anything that reads every pixel once, at 1920x1080 and 800x600.
// The pixels are noise, as the grain of camera photos gives.
#include <benchmark/benchmark.h>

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

void convert(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  const Bitmap frame = noise(w, h);
  std::vector<std::uint8_t> y(std::size_t(w) * h), u(y.size() / 4), v(y.size() / 4);
  for (auto _ : state) {
    bgrxToYuv420(frame.view(), {y.data(), w, u.data(), w / 2, v.data(), w / 2});
    benchmark::DoNotOptimize(y.data());
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t(w) * h * 4);
}

void copy(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  const Bitmap frame = noise(w, h);
  Bitmap target(w, h);
  for (auto _ : state) {
    std::memcpy(target.view().bits, frame.view().bits, std::size_t(w) * h * sizeof(Pixel));
    benchmark::DoNotOptimize(target.view().bits);
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t(w) * h * 4);
}

BENCHMARK(convert)->Args({1920, 1080})->Args({800, 600})->Unit(benchmark::kMicrosecond);
BENCHMARK(copy)->Args({1920, 1080})->Args({800, 600})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace reelcraft

BENCHMARK_MAIN();
