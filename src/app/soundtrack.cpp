/*
 * Turns video lengths into sound frames, measures and checks tracks, fits photo durations to the
 * music through FramePlan, and streams the mixed soundtrack. SoundtrackMix::read() clips each
 * request to the frames left, readTracks() pulls samples from one AudioReader at a time, moving to
 * the next track, looping or padding with silence, and read() then applies the gain and the fades
 * frame by frame.
 */
#include "app/soundtrack.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/frame_plan.h"
#include "app/loudness.h"
#include "media/audio_reader.h"
#include "media/media_error.h"

namespace reelcraft {

std::int64_t soundFramesFor(std::int64_t videoFrames, int frameRate) {
  // Rounds to the nearest: 30 video frames at 25 fps give (30 × 48000 + 12) / 25 = 57600 sound
  // frames.
  return (videoFrames * kAudioRate + frameRate / 2) / frameRate;
}

std::vector<double> trackSeconds(const Soundtrack& soundtrack) {
  std::vector<double> seconds;
  for (const QString& track : soundtrack.tracks) seconds.push_back(AudioReader::seconds(track));
  return seconds;
}

std::optional<double> declaredTrackSeconds(const QString& path) {
  try {
    const double seconds = AudioReader(path).declaredSeconds();
    // A declared length of zero or less counts as none, as does a reader that throws.
    if (seconds > 0) return seconds;
  } catch (const MediaError&) {
  }
  return std::nullopt;
}

std::optional<QString> checkSoundtrack(const Soundtrack& soundtrack) {
  try {
    // Constructing each reader is the check; the first one that throws ends the loop with its
    // message.
    for (const QString& track : soundtrack.tracks) AudioReader reader(track);
  } catch (const MediaError& e) {
    return e.message();
  }
  return std::nullopt;
}

namespace {

// The stills a photo duration gives, as the frame plan counts them.
std::int64_t stillsOf(float photoTime, float transitionTime, int frameRate) {
  const double count = (double(photoTime) - double(transitionTime)) * frameRate;
  // Rounds up, and a photo no longer than its transition gives no stills: 8 s with a 4 s
  // transition at 25 fps gives 100.
  return count > 0 ? std::int64_t(std::ceil(count)) : 0;
}

// The duration in hundredths of a second that gives `stills` still frames
// before a transition of `transitionTime`, or the nearest above.
float photoTimeFor(std::int64_t stills, float transitionTime, int frameRate) {
  const double exact = double(transitionTime) + double(stills) / frameRate;
  // A hundredth in single precision may lie a little above itself, and give
  // a frame more: the steps down find the one that does not.
  const auto stillsAt = [&](std::int64_t hundredths) {
    return stillsOf(float(double(hundredths) / 100), transitionTime, frameRate);
  };
  // Starts from the nearest hundredth, steps down while it gives too many stills, then up until it
  // gives enough: 100 stills, 4 s transition, 25 fps start at 800.
  auto hundredths = std::int64_t(std::llround(exact * 100));
  while (hundredths > 0 && stillsAt(hundredths) > stills) --hundredths;
  while (stillsAt(hundredths) < stills) ++hundredths;
  return float(double(hundredths) / 100);
}

}  // namespace

std::optional<QString> fitToMusic(std::vector<SlideRow>& rows, double seconds, int frameRate) {
  if (rows.empty()) return std::nullopt;
  std::vector<SlideValues> values(rows.begin(), rows.end());
  const FramePlan plan(values, frameRate);
  std::int64_t transitions = 0;
  // The transition frames stay fixed; only the stills are shared out.
  for (const FramePlan::Slide& slide : plan.slides()) transitions += slide.frames() - slide.stills;
  const auto count = std::int64_t(rows.size());
  // Example: 60 s at 25 fps with 300 transition frames leaves 1200 stills.
  const std::int64_t stills = std::llround(seconds * frameRate) - transitions;
  // Every slide needs at least one still frame.
  if (stills < count) {
    return QStringLiteral(
               "The music lasts %1 seconds: too short for %2 slides with their transitions.")
        .arg(QString::number(seconds, 'f', 2))
        .arg(count);
  }
  for (std::int64_t i = 0; i < count; ++i) {
    SlideRow& row = rows[std::size_t(i)];
    // 1201 stills over 3 slides give 401, 400, 400.
    const std::int64_t share = stills / count + (i < stills % count ? 1 : 0);
    row.photoTime = photoTimeFor(share, row.transitionTime, frameRate);
  }
  return std::nullopt;
}

double showSeconds(const std::vector<SlideRow>& rows, int frameRate) {
  if (rows.empty()) return 0;
  return double(FramePlan(std::vector<SlideValues>(rows.begin(), rows.end()), frameRate)
                    .totalFrames()) /
         frameRate;
}

QString clockText(double seconds) {
  // Negative lengths count as zero; 125.4 s gives "2:05".
  const auto whole = std::llround(std::max(seconds, 0.0));
  return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

double soundtrackGain(const Soundtrack& soundtrack, std::int64_t frames) {
  Soundtrack unfaded = soundtrack;
  // Fades are left out so the measured loudness is that of the whole unfaded mix.
  unfaded.fadeIn = unfaded.fadeOut = 0;
  SoundtrackMix mix(unfaded, frames);
  LoudnessMeter meter;
  std::vector<float> buffer(std::size_t(kAudioRate) * kAudioChannels);
  while (const int count = mix.read(buffer.data(), kAudioRate)) meter.add(buffer.data(), count);
  return loudnessGain(meter.integrated());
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
    // Leaves the reader open, so the next call continues the same track.
    if (done == count) break;
    // This track has ended: the next, or the first again.
    reader_.reset();
    if (++track_ == soundtrack_.tracks.size()) {
      track_ = 0;
      // Ends unless looping, and also ends once a whole pass has produced no frame at all, so a
      // loop of silent files cannot spin forever.
      tracksEnded_ = !soundtrack_.loop || !heardAny_;
    }
  }
  std::fill(out + std::size_t(done) * kAudioChannels, out + std::size_t(count) * kAudioChannels,
            0.0f);
}

int SoundtrackMix::read(float* out, int count) {
  // Requests past the end are cut; once the position reaches frames_, read() returns 0.
  count = int(std::min<std::int64_t>(count, frames_ - position_));
  if (count <= 0) return 0;
  readTracks(out, count);
  const double fadeIn = soundtrack_.fadeIn * kAudioRate, fadeOut = soundtrack_.fadeOut * kAudioRate;
  for (int i = 0; i < count; ++i) {
    const std::int64_t at = position_ + i;
    double gain = gain_;
    // A linear rise from zero: with a 1 s fade-in, sound frame 24000 plays at half gain.
    if (at < fadeIn) gain *= double(at) / fadeIn;
    // frames_ - at falls to 1 on the last frame, so the sound nearly reaches silence there.
    if (double(frames_ - at) < fadeOut) gain *= double(frames_ - at) / fadeOut;
    out[2 * i] = float(out[2 * i] * gain);
    out[2 * i + 1] = float(out[2 * i + 1] * gain);
  }
  position_ += count;
  return count;
}

}  // namespace reelcraft
