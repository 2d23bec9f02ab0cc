#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/slide_list.h"

namespace reelcraft {

class AudioReader;

// The music under a show: its tracks, played one after another, and what is
// done with them.
struct Soundtrack {
  QStringList tracks;     // audio files, or video files whose sound is taken
  bool loop = false;      // shorter than the show: start again (else silence follows)
  double fadeIn = 0;      // seconds at the start over which the sound rises; 0: none
  double fadeOut = 2;     // seconds at the end over which it falls; 0: none
  bool fitShow = false;   // the slides' photo durations made to end with the music
  bool loudness = false;  // the whole normalised to kTargetLoudness

  bool isEmpty() const { return tracks.isEmpty(); }
  friend bool operator==(const Soundtrack&, const Soundtrack&) = default;
};

// The sound frames (of kAudioRate a second) that last as long as
// `videoFrames` frames at `frameRate`, to the nearest.
std::int64_t soundFramesFor(std::int64_t videoFrames, int frameRate);

// The length of each track in seconds, as its file declares it (or as
// decoding it finds, for one that declares none). Throws MediaError naming
// the first track that cannot be read and why.
std::vector<double> trackSeconds(const Soundtrack& soundtrack);

// Sets every slide's photo duration, keeping its transition's, so that the
// show at `frameRate` lasts `seconds` (the music's length) in whole frames:
// the frames left beside the transitions are shared out evenly, the first
// slides taking one more where they do not divide. The durations are those
// the list shows (hundredths of a second) that give exactly these frames, so
// that the video's last frame meets the music's end (at frame rates above
// 100 the nearest). Nothing, or why the slides were left as they were: the
// music is too short for them.
std::optional<QString> fitToMusic(std::vector<SlideRow>& rows, double seconds, int frameRate);

// How long the show `rows` lasts at `frameRate`, its frames counted as the
// conversion counts them.
double showSeconds(const std::vector<SlideRow>& rows, int frameRate);

// A length as "m:ss", rounded to whole seconds; minutes go on past 59.
QString clockText(double seconds);

// The length of a track as its file declares it, without decoding it;
// nothing when it declares none or cannot be read.
std::optional<double> declaredTrackSeconds(const QString& path);

// Opens each track to see that its sound can be read: nothing, or the
// message naming the first that cannot and why. A conversion asks this
// before it creates anything.
std::optional<QString> checkSoundtrack(const Soundtrack& soundtrack);

// The gain that brings the sound SoundtrackMix plays over `frames` frames
// (fades left out) to kTargetLoudness (loudness.h), measured over all of it.
double soundtrackGain(const Soundtrack& soundtrack, std::int64_t frames);

// The sound of a video `frames` frames of 48 kHz long (kAudioRate): the
// tracks one after another, looped or followed by silence, cut at the end
// (what lies beyond is never decoded), scaled by `gain`, faded in and out.
// Throws MediaError when a track cannot be read, even far into it.
class SoundtrackMix {
 public:
  SoundtrackMix(const Soundtrack& soundtrack, std::int64_t frames, double gain = 1.0);
  ~SoundtrackMix();

  // Fills `out` with the next `count` frames (interleaved stereo), fewer
  // only at the end; returns how many.
  int read(float* out, int count);

 private:
  void readTracks(float* out, int count);

  Soundtrack soundtrack_;
  std::int64_t frames_;
  double gain_;
  std::int64_t position_ = 0;
  int track_ = 0;
  std::unique_ptr<AudioReader> reader_;
  bool tracksEnded_ = false;
  bool heardAny_ = false;  // since the first track: a loop of silent files ends
};

}  // namespace reelcraft
