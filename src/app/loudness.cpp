/*
 * Passes each stereo frame through its channel's two K-weighting filters and adds the squared
 * output of both channels into the energy of the current 100 ms quarter. When all frames are in,
 * integrated() builds 400 ms blocks from every run of four consecutive quarters, gates them twice
 * and gives the mean of what passed in LUFS. add() may be called with chunks of any size, since
 * energy_ and filled_ carry a partial quarter over to the next call. A partial quarter at the end
 * is never counted.
 */
#include "app/loudness.h"

#include <cmath>
#include <limits>

#include "media/audio_reader.h"

namespace reelcraft {

namespace {

// At the 48 kHz the meter measures, a quarter is 4800 frames.
constexpr int kQuarter = kAudioRate / 10;  // 100 ms: a block is four of them

double blockLoudness(double meanSquare) {
  return -0.691 + 10 * std::log10(meanSquare);
}

}  // namespace

void LoudnessMeter::add(const float* interleaved, int frames) {
  for (int i = 0; i < frames; ++i) {
    for (int channel = 0; channel < 2; ++channel) {
      const double y =
          filters_[channel][1].run(filters_[channel][0].run(interleaved[2 * i + channel]));
      energy_ += y * y;
    }
    // A quarter closes on its frame count alone, whatever chunk boundaries add() was called with.
    if (++filled_ == kQuarter) {
      quarters_.push_back(energy_);
      energy_ = 0;
      filled_ = 0;
    }
  }
}

double LoudnessMeter::integrated() const {
  // Each block's mean square, summed over the two channels.
  std::vector<double> blocks;
  // Starting at the fourth quarter means under 400 ms of sound gives no blocks and so -inf; 10
  // quarters give 7 blocks, each sharing three quarters with the next.
  for (std::size_t i = 3; i < quarters_.size(); ++i) {
    blocks.push_back((quarters_[i - 3] + quarters_[i - 2] + quarters_[i - 1] + quarters_[i]) /
                     (4.0 * kQuarter));
  }
  const auto gatedMean = [&](double gate) {
    double sum = 0;
    int count = 0;
    for (const double block : blocks) {
      // The block > 0 test keeps log10 away from silent blocks.
      if (block > 0 && blockLoudness(block) > gate) {
        sum += block;
        ++count;
      }
    }
    return count > 0 ? sum / count : 0.0;
  };
  const double absolute = gatedMean(-70);
  // No block louder than -70 LUFS: the sound counts as silence.
  if (absolute <= 0) return -std::numeric_limits<double>::infinity();
  // The relative gate is 10 LU under the loudness of the blocks that passed the absolute gate.
  const double relative = gatedMean(blockLoudness(absolute) - 10);
  return blockLoudness(relative);
}

double loudnessGain(double loudness) {
  // Example: -26 LUFS gives 10^((-16 + 26) / 20) = 10^0.5, about 3.16; -inf is not finite and
  // gives 1.
  return std::isfinite(loudness) ? std::pow(10.0, (kTargetLoudness - loudness) / 20) : 1.0;
}

}  // namespace reelcraft
