// The soundtrack under a show: its length, loop or silence, the fade, bad
// audio files, the same bytes for any number of threads, and a show fitted
// to a track of clicks.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/conversion.h"
#include "app/conversion_check.h"
#include "app/frame_plan.h"
#include "media/audio_reader.h"
#include "slide_fixtures.h"

namespace reelcraft {
namespace {

class MusicTest : public ::testing::Test {
 protected:
  ~MusicTest() override { unsetenv("REELCRAFT_THREADS"); }

  // A file made by ffmpeg from one of its sources ("sine=f=440:d=1").
  QString audio(const QString& name, const QString& source) {
    const QString path = dir.filePath(name);
    const auto made = test::ffmpeg({"-f", "lavfi", "-i", source, "-y", path});
    EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
    return path;
  }
  // Three slides of 2 s with 1 s transitions at 10 frames a second, about
  // 6 seconds.
  std::vector<SlideRow> show() {
    std::vector<SlideRow> rows;
    for (int i = 0; i < 3; ++i) {
      rows.push_back(test::slideRow(
          test::patternPhoto(dir, QStringLiteral("p%1.png").arg(i), 64, 48, i), 2.0, 5, 1.0));
    }
    return rows;
  }
  ConversionResult convert(const QString& name, const Soundtrack& soundtrack,
                           const QString& compressor = QStringLiteral("mp42")) {
    OutputOptions options{dir.filePath(name), compressor, 10, {64, 48}};
    options.soundtrack = soundtrack;
    return runConversion(show(), options, ConversionControl());
  }
  // The video's sound as ffmpeg decodes it: 48 kHz, left and right averaged.
  std::vector<float> decodedSound(const QString& name) {
    const auto r = test::ffmpeg(
        {"-i", dir.filePath(name), "-vn", "-f", "f32le", "-ac", "1", "-ar", "48000", "-"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    std::vector<float> samples(std::size_t(r.out.size()) / sizeof(float));
    std::memcpy(samples.data(), r.out.constData(), samples.size() * sizeof(float));
    return samples;
  }
  // A stream's duration in seconds as ffprobe reads it from its packets.
  double streamSeconds(const QString& name, const char* stream) {
    const auto r = test::run("/usr/bin/ffprobe", {"-v", "error", "-select_streams", stream,
                                                  "-show_entries", "packet=pts_time,duration_time",
                                                  "-of", "csv=p=0", dir.filePath(name)});
    double end = 0;
    for (const QByteArray& line : r.out.split('\n')) {
      const QList<QByteArray> fields = line.split(',');
      if (fields.size() == 2) end = std::max(end, fields[0].toDouble() + fields[1].toDouble());
    }
    return end;
  }

  QTemporaryDir dir;
};

// Root mean square in decibels of the samples from `from` to `to` seconds.
double rmsDb(const std::vector<float>& samples, double from, double to) {
  double sum = 0;
  const auto first = std::size_t(from * kAudioRate), last = std::size_t(to * kAudioRate);
  for (std::size_t i = first; i < last && i < samples.size(); ++i) sum += samples[i] * samples[i];
  return 10 * std::log10(sum / double(last - first) + 1e-20);
}

TEST_F(MusicTest, TheSoundLastsAsLongAsTheVideoInEachContainer) {
  const QString tone = audio("tone.flac", "sine=f=440:d=20");
  struct Case {
    const char* name;
    const char* codec;
    double frame;  // seconds of one encoder frame
  };
  const Case cases[] = {
      {"show.mp4", "aac", 1024.0 / 48000},    {"show.mov", "aac", 1024.0 / 48000},
      {"show.webm", "opus", 960.0 / 48000},   {"show.mkv", "opus", 960.0 / 48000},
      {"show.avi", "pcm_s16le", 1.0 / 48000},
  };
  for (const Case& c : cases) {
    const auto result = convert(c.name, {{tone}});
    ASSERT_EQ(result.outcome, ConversionResult::Outcome::Done)
        << c.name << result.reason.toStdString();
    const auto probe =
        test::run("/usr/bin/ffprobe", {"-v", "error", "-select_streams", "a", "-show_entries",
                                       "stream=codec_name,sample_rate,channels", "-of", "csv=p=0",
                                       dir.filePath(c.name)});
    EXPECT_EQ(probe.out.trimmed(), QByteArray(c.codec) + ",48000,2") << c.name;
    // A twenty-second track cut at the video's end.
    const double video = double(result.framesWritten) / 10;
    EXPECT_NEAR(streamSeconds(c.name, "a"), video, c.frame) << c.name;
    const std::vector<float> sound = decodedSound(c.name);
    EXPECT_NEAR(double(sound.size()) / kAudioRate, video, c.frame) << c.name;
  }
}

TEST_F(MusicTest, AShortTrackLoopsOrIsFollowedBySilenceAndTheEndFades) {
  const QString tone = audio("tone.wav", "sine=f=440:d=1.5");
  for (const bool loop : {false, true}) {
    Soundtrack soundtrack{{tone}};
    soundtrack.loop = loop;
    soundtrack.fadeOut = 0;
    ASSERT_EQ(convert("show.mp4", soundtrack).outcome, ConversionResult::Outcome::Done);
    const std::vector<float> sound = decodedSound("show.mp4");
    EXPECT_GT(rmsDb(sound, 0.5, 1.0), -30) << loop;
    if (loop)
      EXPECT_GT(rmsDb(sound, 3.5, 4.0), -30);
    else
      EXPECT_LT(rmsDb(sound, 3.5, 4.0), -80);
  }
  // The default fade: the last half second at least 12 dB under the middle.
  Soundtrack faded{{tone}};
  faded.loop = true;
  ASSERT_EQ(convert("faded.mp4", faded).outcome, ConversionResult::Outcome::Done);
  const std::vector<float> sound = decodedSound("faded.mp4");
  EXPECT_LT(rmsDb(sound, 5.5, 6.0), rmsDb(sound, 2.5, 3.0) - 12);
  // A fade-in starts from silence.
  faded.fadeIn = 2;
  ASSERT_EQ(convert("faded.mp4", faded).outcome, ConversionResult::Outcome::Done);
  EXPECT_LT(rmsDb(decodedSound("faded.mp4"), 0.05, 0.25), rmsDb(sound, 2.5, 3.0) - 12);
}

TEST_F(MusicTest, AnAudioFileThatCannotBeReadIsNamedAndTheOldVideoStays) {
  const QString old = dir.filePath("show.mp4");
  {
    QFile file(old);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("the old video");
  }
  const QString text = dir.filePath("notes.mp3");
  {
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no sound in here, only words");
  }
  const QString silentVideo = dir.filePath("silent.avi");
  ASSERT_EQ(convert("silent.avi", {}).outcome, ConversionResult::Outcome::Done);
  // Damaged part-way: a WAV whose data is cut short decodes to its end; an
  // MP3 whose middle is garbage is found out only while decoding.
  struct Case {
    QString file;
    const char* reason;
  };
  const Case cases[] = {
      {dir.filePath("missing.ogg"), "does not exist"},
      {text, "Cannot read the audio file"},
      {silentVideo, "it has no audio stream"},
  };
  for (const Case& c : cases) {
    const auto result = convert("show.mp4", {{c.file}});
    EXPECT_EQ(result.outcome, ConversionResult::Outcome::Failed);
    EXPECT_TRUE(result.refused) << c.reason;
    EXPECT_TRUE(result.reason.contains(c.file)) << result.reason.toStdString();
    EXPECT_TRUE(result.reason.contains(QLatin1String(c.reason))) << result.reason.toStdString();
    QFile file(old);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("the old video"));
  }
}

TEST_F(MusicTest, TheFileIsTheSameWhateverTheNumberOfThreads) {
  const QString tone = audio("tone.mp3", "sine=f=330:d=3");
  const Soundtrack soundtrack{{tone}, true};
  for (const auto& [name, compressor] :
       {std::pair{"show.webm", "vp09"}, std::pair{"show.mp4", "x264"}}) {
    QByteArray first;
    for (const int threads : {1, 2, 3}) {
      setenv("REELCRAFT_THREADS", QByteArray::number(threads).constData(), 1);
      ASSERT_EQ(convert(name, soundtrack, compressor).outcome, ConversionResult::Outcome::Done);
      QFile file(dir.filePath(name));
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      const QByteArray bytes = file.readAll();
      if (threads == 1)
        first = bytes;
      else
        EXPECT_TRUE(bytes == first) << name << " with " << threads << " threads";
    }
  }
}

// A track with a click on every beat, the show fitted to it: in the written
// MP4, as ffmpeg decodes it, each slide's first frame comes within a frame of
// its beat's click.
TEST_F(MusicTest, TheClicksOfTheMusicLandOnTheFirstFramesOfTheFittedSlides) {
  constexpr int kRate = 25, kSlides = 4;
  constexpr double kBeat = 1.64;
  const QString clicks =
      audio("clicks.wav", QStringLiteral("aevalsrc=0.9*lt(mod(t\\,%1)\\,0.002):s=48000:d=%2")
                              .arg(kBeat)
                              .arg(kBeat * kSlides));
  std::vector<SlideRow> rows;
  for (int i = 0; i < kSlides; ++i) {
    rows.push_back(test::slideRow(
        test::patternPhoto(dir, QStringLiteral("c%1.png").arg(i), 64, 48, i), 3.0, 5, 0.5));
  }
  ASSERT_EQ(fitToMusic(rows, trackSeconds(Soundtrack{{clicks}}).front(), kRate), std::nullopt);
  OutputOptions options{dir.filePath("clicks.mp4"), QStringLiteral("x264"), kRate, {64, 48}};
  options.soundtrack = Soundtrack{{clicks}};
  options.soundtrack.fadeOut = 0;
  ASSERT_EQ(runConversion(rows, options, ConversionControl()).outcome,
            ConversionResult::Outcome::Done);

  // A click is where the sound first passes 0.3, half a second or more
  // after the last one.
  const std::vector<float> sound = decodedSound("clicks.mp4");
  std::vector<double> heard;
  for (std::size_t i = 0; i < sound.size(); ++i) {
    const double at = double(i) / kAudioRate;
    if (std::abs(sound[i]) > 0.3f && (heard.empty() || at - heard.back() > 0.5))
      heard.push_back(at);
  }
  const std::vector<SlideValues> values(rows.begin(), rows.end());
  const FramePlan plan(values, kRate);
  ASSERT_EQ(heard.size(), plan.slides().size());
  for (std::size_t k = 0; k < heard.size(); ++k) {
    EXPECT_NEAR(heard[k], double(plan.slides()[k].first) / kRate, 1.0 / kRate) << "slide " << k;
    EXPECT_NEAR(heard[k], k * kBeat, 0.01) << "the click of beat " << k;
  }
}

TEST_F(MusicTest, LoudnessIsBroughtToMinus16Lufs) {
  // A quiet tone and a loud one: both end within 1 LU of -16 as ffmpeg's own
  // EBU R128 meter measures the video's sound.
  for (const char* volume : {"0.05", "0.9"}) {
    const QString tone = audio(QStringLiteral("tone%1.wav").arg(volume),
                               QStringLiteral("sine=f=1000:d=8,volume=%1").arg(volume));
    Soundtrack soundtrack{{tone}};
    soundtrack.loudness = true;
    soundtrack.fadeOut = 0;
    ASSERT_EQ(convert("loud.mkv", soundtrack).outcome, ConversionResult::Outcome::Done);
    const auto r = test::run("/usr/bin/ffmpeg", {"-nostdin", "-i", dir.filePath("loud.mkv"), "-vn",
                                                 "-af", "ebur128", "-f", "null", "-"});
    const qsizetype at = r.err.lastIndexOf("I:");
    ASSERT_GE(at, 0) << r.err.toStdString();
    const double measured = r.err.mid(at + 2).trimmed().split(' ').front().toDouble();
    EXPECT_NEAR(measured, -16.0, 1.0) << volume;
  }
}

// A show fitted to a music of 7.3 s: its frames end with the music, and the
// slides start at even steps of it, within a frame, whatever their photo
// durations were.
TEST(FitToMusic, TheShowEndsWithTheMusicAndItsSlidesShareItEvenly) {
  for (const int rate : {10, 25, 30, 60}) {
    std::vector<SlideRow> rows(5);
    const int effects[] = {5, 0, 101, 7, 3};
    for (int i = 0; i < 5; ++i) {
      rows[i].path = QStringLiteral("/p%1.jpg").arg(i);
      rows[i].photoTime = float(3 + i);
      rows[i].transitionTime = i == 2 ? 0.5f : 1.0f;
      rows[i].effect = effects[i];
    }
    ASSERT_EQ(fitToMusic(rows, 7.3 * 5, rate), std::nullopt);
    const std::vector<SlideValues> values(rows.begin(), rows.end());
    const FramePlan plan(values, rate);
    EXPECT_EQ(plan.totalFrames(), std::llround(7.3 * 5 * rate)) << rate;
    for (const SlideRow& row : rows) {
      EXPECT_GT(row.photoTime, row.transitionTime);
      EXPECT_EQ(row.photoTime, listedValues(row).photoTime) << "as the list shows it";
    }
    // Each slide's stills differ from the others' by at most one frame.
    std::int64_t fewest = INT64_MAX, most = 0;
    for (const FramePlan::Slide& slide : plan.slides()) {
      fewest = std::min(fewest, slide.stills);
      most = std::max(most, slide.stills);
    }
    EXPECT_LE(most - fewest, 1) << rate;
  }
  // Music too short for the transitions alone.
  std::vector<SlideRow> rows(3);
  for (SlideRow& row : rows) row.photoTime = 5, row.transitionTime = 2, row.effect = 5;
  const std::vector<SlideRow> before = rows;
  EXPECT_TRUE(fitToMusic(rows, 5.0, 25)->contains(QStringLiteral("too short")));
  EXPECT_EQ(rows, before);
}

}  // namespace
}  // namespace reelcraft
