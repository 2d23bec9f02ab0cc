#include "app/preview_sound.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "media/audio_reader.h"
#include "media/media_error.h"

namespace reelcraft {

namespace {

// How far the decoder keeps ahead of what is played, and how much it
// decodes at a time.
constexpr std::int64_t kAhead = kAudioRate;
constexpr int kChunk = kAudioRate / 20;

}  // namespace

PreviewSound::PreviewSound(Soundtrack soundtrack, std::int64_t videoFrames, int frameRate)
    : soundtrack_(std::move(soundtrack)),
      length_(soundFramesFor(videoFrames, frameRate)),
      frameRate_(frameRate),
      decoder_([this](std::stop_token stop) { decode(stop); }) {}

PreviewSound::~PreviewSound() {
  decoder_.request_stop();
  changed_.notify_all();
}

void PreviewSound::playFrom(std::int64_t frame) {
  {
    std::lock_guard lock(mutex_);
    position_ = std::clamp<std::int64_t>(soundFramesFor(frame, frameRate_), 0, length_);
    decodedTo_ = position_;
    ahead_.clear();
    ++request_;
  }
  changed_.notify_all();
}

int PreviewSound::read(float* out, int count) {
  std::lock_guard lock(mutex_);
  count = int(std::clamp<std::int64_t>(length_ - position_, 0, count));
  const std::size_t samples = std::size_t(count) * kAudioChannels;
  const std::size_t ready = std::min(samples, ahead_.size());
  std::copy_n(ahead_.begin(), ready, out);
  std::fill(out + ready, out + samples, 0.0f);
  ahead_.erase(ahead_.begin(), ahead_.begin() + std::ptrdiff_t(ready));
  position_ += count;
  // What was not there in time is skipped.
  decodedTo_ = std::max(decodedTo_, position_);
  changed_.notify_all();
  return count;
}

std::int64_t PreviewSound::position() const {
  std::lock_guard lock(mutex_);
  return position_;
}

std::int64_t PreviewSound::buffered() const {
  std::lock_guard lock(mutex_);
  return std::int64_t(ahead_.size()) / kAudioChannels;
}

std::optional<QString> PreviewSound::failure() const {
  std::lock_guard lock(mutex_);
  return failure_;
}

// Decodes the mix from the position asked for: a mix already past it starts
// again from the beginning, one before it is read on to it.
void PreviewSound::decode(std::stop_token stop) {
  std::unique_ptr<SoundtrackMix> mix;
  std::int64_t mixAt = 0;  // the next stereo frame the mix gives
  std::optional<double> gain;
  std::vector<float> chunk(std::size_t(kChunk) * kAudioChannels);
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, stop, [&] {
      return !failure_ && decodedTo_ < length_ && decodedTo_ - position_ < kAhead;
    });
    if (stop.stop_requested()) return;
    const std::uint64_t request = request_;
    const std::int64_t from = decodedTo_;
    lock.unlock();
    std::optional<QString> failed;
    int count = 0;
    try {
      if (!mix || mixAt > from) {
        if (!gain) gain = soundtrack_.loudness ? soundtrackGain(soundtrack_, length_) : 1.0;
        mix = std::make_unique<SoundtrackMix>(soundtrack_, length_, *gain);
        mixAt = 0;
      }
      // Read on to the position, or a chunk from it.
      const int wanted = int(std::min<std::int64_t>(kChunk, from > mixAt ? from - mixAt : kChunk));
      count = mix->read(chunk.data(), wanted);
    } catch (const MediaError& e) {
      failed = e.message();
    }
    lock.lock();
    if (failed) {
      failure_ = failed;
      continue;
    }
    const std::int64_t chunkAt = mixAt;
    mixAt += count;
    if (count == 0 && request == request_) decodedTo_ = length_;  // nothing more comes
    // The part of the chunk from where the sound goes on, unless it was asked
    // for elsewhere meanwhile.
    const std::int64_t skipped = decodedTo_ - chunkAt;
    if (request != request_ || skipped < 0 || skipped >= count) continue;
    ahead_.insert(ahead_.end(), chunk.begin() + std::ptrdiff_t(skipped) * kAudioChannels,
                  chunk.begin() + std::ptrdiff_t(count) * kAudioChannels);
    decodedTo_ = mixAt;
  }
}

}  // namespace reelcraft
