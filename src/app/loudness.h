#pragma once

#include <cstdint>
#include <vector>

namespace reelcraft {

// The loudness the soundtrack is brought to when asked: what the video sites
// play their videos at, in LUFS.
inline constexpr double kTargetLoudness = -16.0;

// Measures the integrated loudness of 48 kHz stereo sound as EBU R128 (ITU-R
// BS.1770) defines it: K-weighted, in blocks of 400 ms overlapping by 300 ms,
// gated at -70 LUFS and then 10 LU under the loudness of what passed.
class LoudnessMeter {
 public:
  // Interleaved left, right.
  void add(const float* interleaved, int frames);
  // In LUFS; -inf for silence.
  double integrated() const;

 private:
  struct Biquad {
    double b0, b1, b2, a1, a2;
    double z1 = 0, z2 = 0;
    double run(double x) {
      const double y = b0 * x + z1;
      z1 = b1 * x - a1 * y + z2;
      z2 = b2 * x - a2 * y;
      return y;
    }
  };
  // The K-weighting of each channel: a high shelf, then a high pass.
  Biquad filters_[2][2] = {
      {{1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241, 0.73248077421585},
       {1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621}},
      {{1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241, 0.73248077421585},
       {1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621}},
  };
  std::vector<double> quarters_;  // the weighted energy of each 100 ms
  double energy_ = 0;             // of the quarter being filled
  int filled_ = 0;                // its frames so far
};

// The gain that brings sound of `loudness` LUFS to kTargetLoudness; 1 for
// silence.
double loudnessGain(double loudness);

}  // namespace reelcraft
