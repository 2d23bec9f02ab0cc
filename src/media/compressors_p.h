#pragma once

// Private to the media library: what the video writer needs to know of each
// compressor.

extern "C" {
#include <libavutil/pixfmt.h>
}

#include <QStringView>
#include <cstdint>
#include <span>

#include "media/video_format.h"

namespace reelcraft {

// How a compressor's quality levels reach its encoder.
enum class QualityControl {
  None,    // lossless: one quality only
  Qscale,  // a fixed quantiser for the MPEG-style encoders, given with each frame
  Crf,     // the encoder's constant-quality option "crf"
};

constexpr unsigned containerBit(Container container) {
  return 1u << unsigned(container);
}

struct Compressor {
  const char* code;         // four characters, lower case, as the settings hold it
  const char* description;  // shown in the output options
  const char* encoder;      // libavcodec encoder name; nullptr: raw frames, no encoder
  AVPixelFormat pixelFormat;
  std::uint32_t tag;    // the FourCC written into an AVI; 0 for raw frames (BI_RGB)
  unsigned containers;  // containerBit() of each container it may go into
  QualityControl control;
  // The setting for High, Standard and Small quality; 0 leaves the encoder's
  // own.
  int levels[3];
  // Options of the encoder ("key=value;key=value") that keep its output the
  // same on every machine and its messages off standard error; nullptr for
  // none.
  const char* fixedOptions;
  // The smallest frame width and height the encoder takes, or below which
  // it may make other bytes from the same frames; 0: any.
  int minimumSide = 0;

  int level(Quality quality) const { return levels[int(quality)]; }
};

std::span<const Compressor> compressorTable();

// The row for a code (exact, case-sensitive), or nullptr.
const Compressor* findCompressor(QStringView code);

// The linked libavcodec has the compressor's encoder.
bool isAvailable(const Compressor& compressor);

}  // namespace reelcraft
