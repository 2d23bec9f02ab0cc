#pragma once

#include <QString>
#include <cstdint>
#include <memory>

namespace reelcraft {

// The sound every soundtrack is turned into: 48,000 frames a second, two
// channels, samples of -1 to 1 interleaved left, right.
inline constexpr int kAudioRate = 48000;
inline constexpr int kAudioChannels = 2;

// Reads the first audio stream of a file (MP3, AAC/M4A, Ogg Vorbis, Opus,
// FLAC, WAV, or the sound of a video file) as 48 kHz stereo, resampled and
// remixed by libswresample, a piece at a time: only what is asked for is
// decoded.
//
// Failures throw MediaError naming the file: one that cannot be opened, has
// no audio stream, or whose data cannot be decoded, even far into it.
class AudioReader {
 public:
  explicit AudioReader(const QString& path);
  ~AudioReader();
  AudioReader(const AudioReader&) = delete;
  AudioReader& operator=(const AudioReader&) = delete;

  // Fills `out` with up to `frames` frames (2 samples each); returns the
  // number read, fewer only at the end of the stream.
  int read(float* out, int frames);

  // The stream's length in seconds as the file declares it (0 when it does
  // not), without decoding it.
  double declaredSeconds() const;

  // The length of the file's sound in seconds: the declared length, or, for
  // a file that declares none, the length of its decoded sound. Throws as
  // the constructor does.
  static double seconds(const QString& path);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace reelcraft
