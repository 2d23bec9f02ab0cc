#include "app/conversion_pipeline.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <cstdlib>

#include "app/conversion.h"
#include "media/compressors.h"
#include "media/frame_encoder.h"
#include "media/media_fixtures.h"

namespace reelcraft {
namespace {

// Four frames a second: a key frame every 40 frames, so that a short show
// spans several segments.
constexpr int kFrameRate = 4;

class ConversionPipelineTest : public ::testing::Test {
 protected:
  ~ConversionPipelineTest() override { unsetenv("REELCRAFT_THREADS"); }

  // Five slides of 3 s with 1 s transitions through different effects (101
  // and 124 draw random numbers): 8 still frames each, then 3 transition
  // frames (4 stills for the slide with no effect), 56 in all.
  std::vector<SlideRow> show() {
    std::vector<SlideRow> rows;
    const int effects[] = {5, 101, 124, 0, 172};
    for (int i = 0; i < 5; ++i) {
      const QString path = dir.filePath(QStringLiteral("p%1.png").arg(i));
      EXPECT_TRUE(test::patternImage(80 + 8 * i, 48, i + 1).save(path));
      rows.push_back({{3.0f, 1.0f, effects[i]}, path});
    }
    return rows;
  }
  ConversionResult convert(const std::vector<SlideRow>& rows, const QString& compressor,
                           int threads, const QString& name, QSize size = {64, 48},
                           const ConversionControl& control = ConversionControl(),
                           const std::function<void(const ConversionProgress&)>& progress = {}) {
    setenv("REELCRAFT_THREADS", QByteArray::number(threads).constData(), 1);
    return runConversion(rows, {dir.filePath(name), compressor, kFrameRate, size}, control,
                         progress);
  }
  QByteArray contents(const QString& name) {
    QFile file(dir.filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // The key frame flag of every packet, "K" or "_".
  QString keyFlags(const QString& name) {
    const auto r =
        test::run("/usr/bin/ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                       "packet=flags", "-of", "csv=p=0", dir.filePath(name)});
    QString flags;
    for (const QString& line : QString::fromLatin1(r.out).split('\n', Qt::SkipEmptyParts))
      flags += line.startsWith('K') ? 'K' : '_';
    return flags;
  }
  std::vector<QByteArray> decodedFrames(const QString& name) {
    const auto r =
        test::ffmpeg({"-i", dir.filePath(name), "-f", "rawvideo", "-pix_fmt", "bgr24", "-"});
    std::vector<QByteArray> frames;
    const qsizetype bytes = 64 * 48 * 3;
    for (qsizetype at = 0; at + bytes <= r.out.size(); at += bytes)
      frames.push_back(r.out.mid(at, bytes));
    return frames;
  }

  QTemporaryDir dir;
};

TEST_F(ConversionPipelineTest, TheFileIsTheSameWhateverTheNumberOfThreads) {
  const std::vector<SlideRow> rows = show();
  for (const ContainerInfo& container : containers()) {
    const Container kind = container.container;
    for (const CompressorInfo& compressor : availableCompressors(kind)) {
      const std::string code = compressor.code.toStdString() + container.extension;
      QByteArray first;
      for (const int threads : {1, 2, 3}) {
        const QString name = QStringLiteral("t%1").arg(threads) + container.extension;
        // SVT-AV1 takes no frame under 64 x 64, x265 none under 96 x 96.
        const QSize size = compressor.code == QLatin1String("av01")   ? QSize(64, 64)
                           : compressor.code == QLatin1String("x265") ? QSize(96, 96)
                                                                      : QSize(64, 48);
        const auto result = convert(rows, compressor.code, threads, name, size);
        ASSERT_EQ(result.outcome, ConversionResult::Outcome::Done)
            << code << result.reason.toStdString();
        EXPECT_EQ(result.framesWritten, 56) << code;
        if (threads == 1) {
          first = contents(name);
          // Key frames where the video alone puts them: at the start of each
          // segment (and the H.264, H.265, VP9 and AV1 encoders at their scene
          // cuts too).
          const int interval = FrameEncoder::keyFrameInterval(compressor.code, kFrameRate);
          const QString flags = keyFlags(name);
          ASSERT_EQ(flags.size(), 56) << code;
          for (int i = 0; i < 56; i += interval) EXPECT_EQ(flags[i], 'K') << code << " frame " << i;
          if (code.starts_with("mp42") || code.starts_with("xvid")) {
            EXPECT_EQ(flags.count('K'), (56 + interval - 1) / interval) << code;
          }
        } else {
          EXPECT_TRUE(contents(name) == first) << code << " with " << threads << " threads";
        }
      }
    }
  }
}

// An interrupt in the middle of the show, while several segments are in
// hand: the file is playable and holds the first frames of the whole video.
TEST_F(ConversionPipelineTest, AnInterruptedConversionLeavesAPrefixOfTheVideo) {
  const std::vector<SlideRow> rows = show();
  ASSERT_EQ(convert(rows, "mp42", 1, "whole.avi").outcome, ConversionResult::Outcome::Done);
  const std::vector<QByteArray> wholeFrames = decodedFrames("whole.avi");
  ASSERT_EQ(wholeFrames.size(), 56u);

  std::atomic<bool> interrupted{false};
  const ConversionControl control(&interrupted);
  const auto result =
      convert(rows, "mp42", 3, "part.avi", {64, 48}, control, [&](const ConversionProgress& done) {
        if (done.percent >= 50) interrupted = true;
      });
  EXPECT_EQ(result.outcome, ConversionResult::Outcome::Stopped);
  EXPECT_GE(result.framesWritten, 22);  // the two slides reported
  EXPECT_LT(result.framesWritten, 56);
  const std::vector<QByteArray> frames = decodedFrames("part.avi");
  ASSERT_EQ(int(frames.size()), result.framesWritten);
  for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_TRUE(frames[i] == wholeFrames[i]) << i;
}

TEST(ConversionThreads, TheEnvironmentOverridesTheCores) {
  unsetenv("REELCRAFT_THREADS");
  const int cores = conversionThreads();
  EXPECT_GE(cores, 1);
  for (const char* text : {"0", "-2", "two", "3x", ""}) {
    setenv("REELCRAFT_THREADS", text, 1);
    EXPECT_EQ(conversionThreads(), cores) << text;
  }
  setenv("REELCRAFT_THREADS", "3", 1);
  EXPECT_EQ(conversionThreads(), 3);
  unsetenv("REELCRAFT_THREADS");
}

}  // namespace
}  // namespace reelcraft
