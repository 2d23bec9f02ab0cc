// One moving frame against encoding one frame, at 1920x1080: the frame of a
// zooming slide resampled from a camera-like photo (fitted once to twice its
// place, as the conversion keeps it) and its caption laid over it, beside
// "mp42" compressing the same frame. The two are timed in turns and the
// fastest call of each is kept (the machines drift in speed);
// "x_encode" is the moving frame's time as a multiple of the encoding's.
// Usage: motion_frame_bench PHOTO.jpg   (see bench/camera_photos.sh)
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "app/slide_pictures.h"
#include "media/frame_encoder.h"

namespace reelcraft {
namespace {

QString gPhoto;
const QSize kFrame(1920, 1080);

template <typename Call>
double timed(Call call) {
  const auto start = std::chrono::steady_clock::now();
  call();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void movingFrame(benchmark::State& state) {
  SlideLook look;
  look.motion = {MotionKind::ZoomIn, kDefaultMotionAmount, MotionEasing::Smooth};
  look.caption.text = QStringLiteral("Summer at the lake");
  const SlidePicture picture = slidePicture(gPhoto, look, kFrame);
  Bitmap frame;
  picture.frameAt({0.5}, frame);
  FrameEncoder encoder(VideoFormat{Container::Avi, QStringLiteral("mp42"), kFrame, 25},
                       QStringLiteral("bench.avi"));
  std::vector<EncodedFrame> encoded;
  double fastest = 1e9, fastestEncode = 1e9;
  int k = 0;
  for (auto _ : state) {
    const double t = (k++ % 200) / 199.0;
    fastest = std::min(fastest, timed([&] { picture.frameAt({t}, frame); }));
    state.PauseTiming();
    fastestEncode = std::min(fastestEncode, timed([&] { encoder.encode(frame.view(), encoded); }));
    encoded.clear();
    state.ResumeTiming();
  }
  state.counters["ms"] = fastest * 1000;
  state.counters["encode_ms"] = fastestEncode * 1000;
  state.counters["x_encode"] = fastest / fastestEncode;
}
BENCHMARK(movingFrame)->Iterations(60)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace reelcraft

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: motion_frame_bench PHOTO.jpg\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  reelcraft::gPhoto = QString::fromLocal8Bit(argv[1]);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
