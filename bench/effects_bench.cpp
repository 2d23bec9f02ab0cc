// One frame of every effect at 1920x1080 and 800x600, at progress 25, 50 and
// 75, beside a whole-frame copy, the floor of every frame. Ends with a table
// of each effect's cost as a multiple of that copy.
//
// The machines we measure on are shared, and their speed drifts over the
// minutes a run takes, so the copy is timed between every two effects and
// each effect is held against the faster of the copies just before and just
// after it (or the fastest copy that ran, when a filter left those out). A
// run of a few effects and all the copies:
//   --benchmark_filter='effect/(119|120)/1920|copy/1920'
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <span>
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

// Times `draw` on a frame reset to the outgoing image before every call, as
// the player does, outside the timing. Besides the mean that the library
// reports, it keeps the fastest call as the counter "best" (seconds): on a
// shared machine the fastest of many calls is the one nothing else disturbed.
template <class Draw>
void timeFrames(benchmark::State& state, Images& im, Draw draw) {
  double best = std::numeric_limits<double>::infinity();
  for (auto _ : state) {
    state.PauseTiming();
    copyFrame(im.outgoing, im.screen);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    draw();
    benchmark::DoNotOptimize(im.screen.data());
    benchmark::ClobberMemory();
    best = std::min(
        best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["best"] = best;
}

// The floor: the whole picture copied over the frame, timed like an effect,
// so that both meet the same three bitmaps in the same state of the caches.
void wholeFrameCopy(benchmark::State& state, Size size) {
  Images& im = images(size);
  timeFrames(state, im, [&im] { copyFrame(im.picture, im.screen); });
}

void effectFrame(benchmark::State& state, Size size, int number, int progress) {
  Images& im = images(size);
  timeFrames(state, im, [&] { drawEffect(number, im.screen.view(), im.picture.view(), progress); });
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

// Collects each benchmark's fastest call over its repetitions, keyed by its
// name.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
      const std::string& name = r.run_name.function_name;
      const double t = r.counters.at("best").value;
      const auto it = times.find(name);
      if (it == times.end() || t < it->second) times[name] = t;
    }
  }
  std::map<std::string, double> times;
};

std::string copyName(const Size& s, std::size_t index) {
  return "copy/" + sizeName(s) + "/" + std::to_string(index);
}

// The copy around the index-th effect, the faster of the one before and the
// one after it, or else the fastest that ran; negative when none ran.
double floorAround(const TableReporter& reporter, const Size& s, std::size_t index) {
  double best = -1;
  const auto consider = [&best](double t) {
    if (best < 0 || t < best) best = t;
  };
  for (std::size_t i : {index, index + 1}) {
    const auto t = reporter.times.find(copyName(s, i));
    if (t != reporter.times.end()) consider(t->second);
  }
  if (best < 0)
    for (const auto& [name, t] : reporter.times)
      if (name.starts_with("copy/" + sizeName(s) + "/")) consider(t);
  return best;
}

void printTable(const TableReporter& reporter) {
  std::printf(
      "\nCost of one effect frame as a multiple of a whole-frame copy (worst of progress "
      "25, 50, 75)\n");
  std::printf("%4s  %-52s", "No.", "Name");
  for (const Size& s : kSizes) std::printf(" %10s", sizeName(s).c_str());
  std::printf("  limit\n");
  int over = 0;
  const std::span<const Effect> all = effects();
  for (std::size_t index = 0; index < all.size(); ++index) {
    const Effect& e = all[index];
    std::printf("%4d  %-52.52s", e.number, e.name);
    const double limit = pixelWorkers().count(e.number) ? 5.0 : 3.0;
    for (const Size& s : kSizes) {
      const double copy = floorAround(reporter, s, index);
      double worst = -1;
      for (int p : kProgresses) {
        const auto t = reporter.times.find("effect/" + std::to_string(e.number) + "/" +
                                           sizeName(s) + "/" + std::to_string(p));
        if (t != reporter.times.end() && copy > 0) worst = std::max(worst, t->second / copy);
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
  const auto copy = [](const Size& s, std::size_t index) {
    benchmark::RegisterBenchmark(copyName(s, index).c_str(), wholeFrameCopy, s)
        ->MinTime(0.05)
        ->Repetitions(3);
  };
  const std::span<const Effect> all = effects();
  for (const Size& s : kSizes) {
    for (std::size_t index = 0; index < all.size(); ++index) {
      const Effect& e = all[index];
      copy(s, index);
      for (int p : kProgresses)
        benchmark::RegisterBenchmark(
            ("effect/" + std::to_string(e.number) + "/" + sizeName(s) + "/" + std::to_string(p))
                .c_str(),
            effectFrame, s, e.number, p)
            ->MinTime(0.05)
            ->Repetitions(3);
    }
    copy(s, all.size());
  }
  benchmark::Initialize(&argc, argv);
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  printTable(reporter);
  benchmark::Shutdown();
  return 0;
}
