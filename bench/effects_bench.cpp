// One frame of every effect at 1920x1080 and 800x600, at progress 25, 50 and
// 75, beside a whole-frame copy, the floor of every frame. Ends with a table
// of each effect's cost as a multiple of that copy.
//
// The machines we measure on are shared, and their speed drifts by a third
// within seconds. So every benchmark times the effect and the copy in turns,
// and the table holds the effect's fastest call against the copy's fastest
// call of the same benchmark; the fastest of many calls is the one nothing
// else disturbed. A run of a few effects:
//   --benchmark_filter='effect/(119|120)/1920'
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "effects/bitmap.h"
#include "effects/effects.h"

namespace reelcraft {
namespace {

struct Size {
  int w, h;
};
constexpr Size kSizes[] = {{1920, 1080}, {800, 600}};
constexpr int kProgresses[] = {25, 50, 75};

// Pictures with some structure, so that nothing is accidentally uniform.
Bitmap pattern(int w, int h, Pixel salt) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.at(x, y) = (Pixel(x * 7 + y * 3) * 2654435761u) ^ salt;
  return b;
}

struct Images {
  Bitmap outgoing, picture, screen;
};
Images& images(const Size& s) {
  static std::map<int, Images> cache;
  auto it = cache.find(s.w);
  if (it == cache.end())
    it = cache
             .emplace(s.w, Images{pattern(s.w, s.h, 0x123456), pattern(s.w, s.h, 0xABCDEF),
                                  Bitmap(s.w, s.h)})
             .first;
  return it->second;
}

void copyFrame(const Bitmap& from, Bitmap& to) {
  std::memcpy(to.data(), from.data(), std::size_t(from.width()) * from.height() * sizeof(Pixel));
}

// The time of one call of `draw` on a frame reset to the outgoing image (as
// the player does before every call), the reset not timed.
template <class Draw>
double timedOnFreshFrame(Images& im, Draw draw) {
  copyFrame(im.outgoing, im.screen);
  const auto start = std::chrono::steady_clock::now();
  draw();
  benchmark::DoNotOptimize(im.screen.data());
  benchmark::ClobberMemory();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The effect and, in turns with it, the floor: the whole picture copied over
// the frame, timed the same way, so that both meet the same three bitmaps in
// the same state of the caches and of the machine. The library reports the
// effect's mean; the counters "best" and "copy" are the fastest calls of the
// two, in seconds.
void effectFrame(benchmark::State& state, Size size, int number, int progress) {
  Images& im = images(size);
  double best = std::numeric_limits<double>::infinity(), copyBest = best;
  for (auto _ : state) {
    copyBest =
        std::min(copyBest, timedOnFreshFrame(im, [&im] { copyFrame(im.picture, im.screen); }));
    const double t = timedOnFreshFrame(
        im, [&] { drawEffect(number, im.screen.view(), im.picture.view(), progress); });
    best = std::min(best, t);
    state.SetIterationTime(t);
  }
  state.counters["best"] = best;
  state.counters["copy"] = copyBest;
}

std::string sizeName(const Size& s) {
  return std::to_string(s.w) + "x" + std::to_string(s.h);
}

// Effects that stretch or work on pixels may cost up to 5 copies; those that
// copy rectangles or reveal through a region up to 3.
const std::set<int>& pixelWorkers() {
  static const std::set<int> s = [] {
    std::set<int> n = {1,   2,   7,   8,   9,   10,  13,  14,  15,  16,  17,  35,
                       36,  37,  38,  47,  48,  49,  50,  51,  52,  56,  119, 120,
                       121, 122, 123, 131, 132, 135, 136, 168, 169, 170, 171, 172};
    for (int i = 1; i <= 17; ++i)
      if (n.count(i)) n.insert(i + 17);
    return n;
  }();
  return s;
}

// Collects each benchmark's cost, its fastest call over its repetitions as a
// multiple of the fastest copy, keyed by its name.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
      Fastest& f = fastest[r.run_name.function_name];
      f.effect = std::min(f.effect, r.counters.at("best").value);
      f.copy = std::min(f.copy, r.counters.at("copy").value);
    }
  }
  // Negative when the benchmark did not run.
  double cost(const std::string& name) const {
    const auto it = fastest.find(name);
    return it == fastest.end() ? -1 : it->second.effect / it->second.copy;
  }

 private:
  struct Fastest {
    double effect = std::numeric_limits<double>::infinity();
    double copy = std::numeric_limits<double>::infinity();
  };
  std::map<std::string, Fastest> fastest;
};

std::string benchmarkName(const Effect& e, const Size& s, int progress) {
  return "effect/" + std::to_string(e.number) + "/" + sizeName(s) + "/" + std::to_string(progress);
}

void printTable(const TableReporter& reporter) {
  std::printf(
      "\nCost of one effect frame as a multiple of a whole-frame copy (worst of progress "
      "25, 50, 75)\n");
  std::printf("%4s  %-52s", "No.", "Name");
  for (const Size& s : kSizes) std::printf(" %10s", sizeName(s).c_str());
  std::printf("  limit\n");
  int over = 0;
  for (const Effect& e : effects()) {
    std::printf("%4d  %-52.52s", e.number, e.name);
    const double limit = pixelWorkers().count(e.number) ? 5.0 : 3.0;
    for (const Size& s : kSizes) {
      double worst = -1;
      for (int p : kProgresses) worst = std::max(worst, reporter.cost(benchmarkName(e, s, p)));
      if (worst < 0)
        std::printf(" %10s", "-");
      else
        std::printf(" %10.2f", worst);
      if (&s == &kSizes[0] && worst > limit) ++over;
    }
    std::printf("  %4.0fx\n", limit);
  }
  std::printf("%d effect(s) over their limit at %s\n", over, sizeName(kSizes[0]).c_str());
}

}  // namespace
}  // namespace reelcraft

int main(int argc, char** argv) {
  using namespace reelcraft;
  for (const Size& s : kSizes)
    for (const Effect& e : effects())
      for (int p : kProgresses)
        benchmark::RegisterBenchmark(benchmarkName(e, s, p).c_str(), effectFrame, s, e.number, p)
            ->UseManualTime()
            ->MinTime(0.05)
            ->Repetitions(3);
  benchmark::Initialize(&argc, argv);
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  printTable(reporter);
  benchmark::Shutdown();
  return 0;
}
