// One frame of every effect at 1920x1080 and 800x600, at progress 25, 50 and
// 75, beside one whole-frame copy, the floor of every frame. Ends with a
// table of each effect's cost as a multiple of that copy.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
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
    it = cache.emplace(s.w, Images{pattern(s.w, s.h, 0x123456), pattern(s.w, s.h, 0xABCDEF),
                                   Bitmap(s.w, s.h)})
             .first;
  return it->second;
}

void copyFrame(const Bitmap& from, Bitmap& to) {
  std::memcpy(to.data(), from.data(), std::size_t(from.width()) * from.height() * sizeof(Pixel));
}

// The floor: the whole picture copied over the frame, timed like an effect
// (the frame reset to the outgoing image outside the timing), so that both
// meet the same three bitmaps in the same state of the caches.
void wholeFrameCopy(benchmark::State& state, Size size) {
  Images& im = images(size);
  for (auto _ : state) {
    state.PauseTiming();
    copyFrame(im.outgoing, im.screen);
    state.ResumeTiming();
    copyFrame(im.picture, im.screen);
    benchmark::DoNotOptimize(im.screen.data());
    benchmark::ClobberMemory();
  }
}

// The effect alone: the frame is reset to the outgoing image outside the
// timing, as the player does before every call.
void effectFrame(benchmark::State& state, Size size, int number, int progress) {
  Images& im = images(size);
  for (auto _ : state) {
    state.PauseTiming();
    copyFrame(im.outgoing, im.screen);
    state.ResumeTiming();
    drawEffect(number, im.screen.view(), im.picture.view(), progress);
    benchmark::DoNotOptimize(im.screen.data());
    benchmark::ClobberMemory();
  }
}

std::string sizeName(const Size& s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

// Effects that stretch or work on pixels may cost up to 5 copies; those that
// copy rectangles or reveal through a region up to 3.
const std::set<int>& pixelWorkers() {
  static const std::set<int> s = [] {
    std::set<int> n = {1,  2,  7,  8,  9,  10, 13, 14, 15, 16, 17, 35, 36, 37, 38, 47,
                       48, 49, 50, 51, 52, 56, 119, 120, 121, 122, 123, 131, 132, 135, 136,
                       168, 169, 170, 171, 172};
    for (int i = 1; i <= 17; ++i)
      if (n.count(i)) n.insert(i + 17);
    return n;
  }();
  return s;
}

// Collects each benchmark's best CPU time per iteration over its
// repetitions, keyed by its name. CPU time and the best of several runs keep
// out most of what other work on the machine adds.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
      const std::string& name = r.run_name.function_name;
      const double t = r.GetAdjustedCPUTime();
      const auto it = times.find(name);
      if (it == times.end() || t < it->second) times[name] = t;
    }
  }
  std::map<std::string, double> times;
};

void printTable(const TableReporter& reporter) {
  std::printf("\nCost of one effect frame as a multiple of a whole-frame copy (worst of progress "
              "25, 50, 75)\n");
  std::printf("%4s  %-52s", "No.", "Name");
  for (const Size& s : kSizes) std::printf(" %10s", sizeName(s).c_str());
  std::printf("  limit\n");
  int over = 0;
  for (const Effect& e : effects()) {
    if (!e.proc) continue;
    std::printf("%4d  %-52.52s", e.number, e.name);
    const double limit = pixelWorkers().count(e.number) ? 5.0 : 3.0;
    for (const Size& s : kSizes) {
      const auto copy = reporter.times.find("copy/" + sizeName(s));
      double worst = -1;
      for (int p : kProgresses) {
        const auto t = reporter.times.find("effect/" + std::to_string(e.number) + "/" +
                                           sizeName(s) + "/" + std::to_string(p));
        if (t != reporter.times.end() && copy != reporter.times.end())
          worst = std::max(worst, t->second / copy->second);
      }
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
  for (const Size& s : kSizes) {
    benchmark::RegisterBenchmark(("copy/" + sizeName(s)).c_str(), wholeFrameCopy, s)
        ->MinTime(0.1)
        ->Repetitions(3);
    for (const Effect& e : effects()) {
      if (!e.proc) continue;
      for (int p : kProgresses)
        benchmark::RegisterBenchmark(
            ("effect/" + std::to_string(e.number) + "/" + sizeName(s) + "/" + std::to_string(p))
                .c_str(),
            effectFrame, s, e.number, p)
            ->MinTime(0.05)
            ->Repetitions(3);
    }
  }
  benchmark::Initialize(&argc, argv);
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  printTable(reporter);
  benchmark::Shutdown();
  return 0;
}
