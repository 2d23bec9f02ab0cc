#include "app/soundtrack.h"

#include <algorithm>
#include <cstring>

#include "media/audio_reader.h"
#include "media/media_error.h"

namespace reelcraft {

std::vector<double> trackSeconds(const Soundtrack& soundtrack) {
  std::vector<double> seconds;
  for (const QString& track : soundtrack.tracks) seconds.push_back(AudioReader::seconds(track));
  return seconds;
}

std::optional<QString> checkSoundtrack(const Soundtrack& soundtrack) {
  try {
    for (const QString& track : soundtrack.tracks) AudioReader reader(track);
  } catch (const MediaError& e) {
    return e.message();
  }
  return std::nullopt;
}

SoundtrackMix::SoundtrackMix(const Soundtrack& soundtrack, std::int64_t frames, double gain)
    : soundtrack_(soundtrack), frames_(frames), gain_(gain), tracksEnded_(soundtrack.isEmpty()) {}

SoundtrackMix::~SoundtrackMix() = default;

void SoundtrackMix::readTracks(float* out, int count) {
  int done = 0;
  while (done < count && !tracksEnded_) {
    if (!reader_) reader_ = std::make_unique<AudioReader>(soundtrack_.tracks[track_]);
    const int got = reader_->read(out + std::size_t(done) * kAudioChannels, count - done);
    done += got;
    heardAny_ = heardAny_ || got > 0;
    if (done == count) break;
    // This track has ended: the next, or the first again.
    reader_.reset();
    if (++track_ == soundtrack_.tracks.size()) {
      track_ = 0;
      tracksEnded_ = !soundtrack_.loop || !heardAny_;
    }
  }
  std::fill(out + std::size_t(done) * kAudioChannels, out + std::size_t(count) * kAudioChannels,
            0.0f);
}

int SoundtrackMix::read(float* out, int count) {
  count = int(std::min<std::int64_t>(count, frames_ - position_));
  if (count <= 0) return 0;
  readTracks(out, count);
  const double fadeIn = soundtrack_.fadeIn * kAudioRate, fadeOut = soundtrack_.fadeOut * kAudioRate;
  for (int i = 0; i < count; ++i) {
    const std::int64_t at = position_ + i;
    double gain = gain_;
    if (at < fadeIn) gain *= double(at) / fadeIn;
    if (double(frames_ - at) < fadeOut) gain *= double(frames_ - at) / fadeOut;
    out[2 * i] = float(out[2 * i] * gain);
    out[2 * i + 1] = float(out[2 * i + 1] * gain);
  }
  position_ += count;
  return count;
}

}  // namespace reelcraft
