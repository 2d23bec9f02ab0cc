// The player's cost on top of the effects, and its timing.
//
// manual/...: one frame of a manual-mode player at 1920x1080, as the
// conversion drives it (setProgress, with an after-frame handler), against
// the effect's own frame: the frame reset to the outgoing image and the
// effect drawn over it, the work every frame needs. The progress alternates
// between 49 and 51 in both, since the player ignores a repeated value.
//
// timed/...: a threaded timed transition at 800x600 with Delay 40 and Step 4
// in a shown widget (Qt's offscreen platform), frames cheap. Its length is
// the time from execute() to onStop: the timing model composes 25 frames
// with a delay after each but the last, 960 ms, against a nominal 1000 ms
// (25 x 40).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "effects/bitmap.h"
#include "effects/effects.h"
#include "player/player_widget.h"
#include "player/transition_player.h"

namespace reelcraft {
namespace {

constexpr int kWidth = 1920, kHeight = 1080;
// A copying effect, a stretching one, the player's default and two that
// reveal through regions.
constexpr int kEffects[] = {5, 1, 51, 88, 140};

Bitmap pattern(int w, int h, Pixel salt) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.at(x, y) = (Pixel(x * 7 + y * 3) * 2654435761u) ^ salt;
  return b;
}

const Bitmap& outgoing() {
  static const Bitmap b = pattern(kWidth, kHeight, 0x123456);
  return b;
}
const Bitmap& incoming() {
  static const Bitmap b = pattern(kWidth, kHeight, 0xABCDEF);
  return b;
}

int alternate(int i) {
  return i % 2 ? 51 : 49;
}

// The two frames are timed alternately in one loop, on the same bitmaps (the
// player's own, as its events hand them out), so that neither memory layout
// nor whatever else the machine does favours one of them.
void manualFrame(benchmark::State& state, int number) {
  TransitionPlayer player;
  player.setManual(true);
  player.setOverDraw(false);
  player.setBgMode(BackgroundMode::Centered);
  player.setBgPicture(outgoing());
  player.setPicture(incoming());
  player.setStyle(number);
  ConstBitmapView old, picture;
  player.events.onStart = [&](TransitionPlayer&, const ConstBitmapView& in, const BitmapView& out) {
    picture = in;
    old = out;
  };
  bool frameDone = false;
  player.events.onAfterNewFrame = [&](TransitionPlayer&, const ConstBitmapView&,
                                      const BitmapView& frame) {
    benchmark::DoNotOptimize(frame.bits);
    frameDone = true;
  };
  player.execute();
  player.setProgress(1);
  BitmapView screen;
  player.withScreen([&](const ConstBitmapView& s) {
    screen = {const_cast<Pixel*>(s.bits), s.stride, s.width, s.height};
  });

  using Clock = std::chrono::steady_clock;
  Clock::duration own{}, through{};
  int i = 0;
  for (auto _ : state) {
    const int progress = alternate(i++);
    const Clock::time_point t0 = Clock::now();
    std::memcpy(screen.bits, old.bits, std::size_t(kWidth) * kHeight * sizeof(Pixel));
    drawEffect(number, screen, picture, progress);
    benchmark::DoNotOptimize(screen.bits);
    benchmark::ClobberMemory();
    const Clock::time_point t1 = Clock::now();
    frameDone = false;
    player.setProgress(progress);
    benchmark::ClobberMemory();
    const Clock::time_point t2 = Clock::now();
    if (!frameDone) state.SkipWithError("no frame composed");
    own += t1 - t0;
    through += t2 - t1;
    state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
  }
  player.stop();
  const double n = double(state.iterations());
  state.counters["effect_ms"] = std::chrono::duration<double, std::milli>(own).count() / n;
  state.counters["player_ms"] = std::chrono::duration<double, std::milli>(through).count() / n;
  state.counters["extra_pct"] = (double(through.count()) / double(own.count()) - 1) * 100;
}

void timedTransition(benchmark::State& state) {
  PlayerWidget widget;
  widget.resize(800, 600);
  widget.show();
  TransitionPlayer& player = widget.player();
  player.setStyle(5);
  player.setDelay(40);
  player.setStep(4);
  player.setOverDraw(false);
  player.setBgMode(BackgroundMode::Centered);
  player.setBgPicture(pattern(800, 600, 0x123456));
  player.setPicture(pattern(800, 600, 0xABCDEF));
  QEventLoop loop;
  int frames = 0;
  player.events.onProgress = [&](TransitionPlayer&) { ++frames; };
  player.events.onStop = [&](TransitionPlayer&) { loop.quit(); };
  double worst = 0;
  for (auto _ : state) {
    frames = 0;
    const auto start = std::chrono::steady_clock::now();
    player.execute();
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (player.busy() || frames != 25) state.SkipWithError("the transition did not complete");
    state.SetIterationTime(seconds);
    worst = std::max(worst, std::abs(seconds - 1.0));
  }
  state.counters["worst_off_nominal_pct"] = worst * 100;
}

// Prints the manual frames' counters as a table at the end.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (!r.error_occurred && r.counters.count("extra_pct")) rows[r.run_name.function_name] = r;
  }
  void printTable() const {
    std::printf("\nManual frame through the player against the effect's own frame, %dx%d\n", kWidth,
                kHeight);
    std::printf("%4s  %-36s %12s %12s %8s\n", "No.", "Name", "effect (ms)", "player (ms)", "extra");
    for (int n : kEffects) {
      const auto row = rows.find("manual/" + std::to_string(n));
      if (row == rows.end()) continue;
      const auto& c = row->second.counters;
      std::printf("%4d  %-36.36s %12.3f %12.3f %+7.1f%%\n", n, effect(n).name,
                  double(c.at("effect_ms")), double(c.at("player_ms")), double(c.at("extra_pct")));
    }
  }

 private:
  std::map<std::string, Run> rows;
};

}  // namespace
}  // namespace reelcraft

int main(int argc, char** argv) {
  using namespace reelcraft;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  for (int n : kEffects)
    benchmark::RegisterBenchmark(("manual/" + std::to_string(n)).c_str(), manualFrame, n)
        ->UseManualTime()
        ->MinTime(1.0);
  benchmark::RegisterBenchmark("timed/800x600/delay40/step4", timedTransition)
      ->UseManualTime()
      ->Iterations(5)
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printTable();
  benchmark::Shutdown();
  return 0;
}
