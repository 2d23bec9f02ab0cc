#include "app/preview_sound.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <chrono>
#include <thread>
#include <vector>

#include "media/audio_reader.h"
#include "media/media_fixtures.h"

namespace reelcraft {
namespace {

// Waits until `sound` holds `frames` stereo frames ahead.
bool decodedAhead(const PreviewSound& sound, std::int64_t frames) {
  for (int i = 0; i < 2000 && sound.buffered() < frames; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return sound.buffered() >= frames;
}

// What the preview plays from a frame is the video's sound from that frame:
// the mix the conversion writes, looped and faded, forwards and backwards.
TEST(PreviewSound, GivesTheVideosSoundFromTheFrameAskedFor) {
  QTemporaryDir dir;
  const QString tone = dir.filePath("tone.wav");
  ASSERT_EQ(test::ffmpeg({"-f", "lavfi", "-i", "sine=f=440:d=1", "-y", tone}).exitCode, 0);
  Soundtrack soundtrack{{tone}, true, 0.5, 1.0};
  // 3 s of video at 25 frames a second: the 1 s tone loops.
  const std::int64_t length = soundFramesFor(75, 25);
  std::vector<float> video(std::size_t(length) * kAudioChannels);
  ASSERT_EQ(SoundtrackMix(soundtrack, length).read(video.data(), int(length)), length);

  PreviewSound sound(soundtrack, 75, 25);
  constexpr int kTaken = 4800;
  for (const std::int64_t frame : {0, 40, 10, 70}) {
    sound.playFrom(frame);
    const std::int64_t at = soundFramesFor(frame, 25);
    const int expected = int(std::min<std::int64_t>(kTaken, length - at));
    ASSERT_TRUE(decodedAhead(sound, expected)) << "frame " << frame;
    std::vector<float> out(std::size_t(kTaken) * kAudioChannels);
    ASSERT_EQ(sound.read(out.data(), kTaken), expected) << "frame " << frame;
    out.resize(std::size_t(expected) * kAudioChannels);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), video.begin() + at * kAudioChannels))
        << "frame " << frame;
  }
  EXPECT_FALSE(sound.failure());
}

// A track that cannot be read: silence, and why.
TEST(PreviewSound, ATrackThatCannotBeReadGivesSilenceAndSaysWhy) {
  QTemporaryDir dir;
  PreviewSound sound({{dir.filePath("missing.mp3")}}, 25, 25);
  sound.playFrom(0);
  for (int i = 0; i < 2000 && !sound.failure(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(sound.failure());
  EXPECT_TRUE(sound.failure()->contains("missing.mp3")) << sound.failure()->toStdString();
  std::vector<float> out(200, 1.0f);
  EXPECT_EQ(sound.read(out.data(), 100), 100);
  EXPECT_EQ(out, std::vector<float>(200, 0.0f));
}

}  // namespace
}  // namespace reelcraft
