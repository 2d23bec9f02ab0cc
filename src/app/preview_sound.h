#pragma once

#include <QString>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "app/soundtrack.h"

namespace reelcraft {

// The soundtrack of a show exactly as its video has it (the same tracks,
// loop, fades and loudness, SoundtrackMix), for the preview: decoded ahead
// from the position asked for, and handed out without ever waiting for the
// decoder.
//
// Threads: the owner (the preview window) makes it, which starts its decoder
// thread, and destroys it, which stops and joins that thread at its next
// step. read() may be called from any one thread (the audio device's), the
// rest from the owner's. No lock is held while a track is decoded.
class PreviewSound {
 public:
  // The sound of a video of `videoFrames` frames at `frameRate`.
  PreviewSound(Soundtrack soundtrack, std::int64_t videoFrames, int frameRate);
  ~PreviewSound();
  PreviewSound(const PreviewSound&) = delete;
  PreviewSound& operator=(const PreviewSound&) = delete;

  // The sound from the start of video frame `frame` on; what was decoded
  // for another position is dropped.
  void playFrom(std::int64_t frame);
  // Fills `out` with the next `count` stereo frames (interleaved), silence
  // for those not decoded yet, which are then skipped so that the sound
  // keeps its time; fewer only at the end. Returns how many.
  int read(float* out, int count);
  // The stereo frame read() hands out next.
  std::int64_t position() const;
  // Stereo frames decoded ahead of what read() has taken.
  std::int64_t buffered() const;
  // Why the sound stopped early: a track could not be read.
  std::optional<QString> failure() const;

 private:
  void decode(std::stop_token stop);

  const Soundtrack soundtrack_;
  const std::int64_t length_;  // stereo frames of the whole sound
  const int frameRate_;

  mutable std::mutex mutex_;
  std::condition_variable_any changed_;
  std::deque<float> ahead_;     // decoded, from position_ on
  std::int64_t position_ = 0;   // the next stereo frame read() hands out
  std::int64_t decodedTo_ = 0;  // the stereo frame the decoder goes on from
  std::uint64_t request_ = 0;   // counts playFrom() calls
  std::optional<QString> failure_;
  std::jthread decoder_;
};

}  // namespace reelcraft
