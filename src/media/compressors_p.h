#pragma once

// Private to the media library: what the AVI writer needs to know of each
// compressor.

extern "C" {
#include <libavutil/pixfmt.h>
}

#include <QStringView>
#include <cstdint>
#include <span>

namespace reelcraft {

struct Compressor {
  const char* code;         // four characters, lower case, as the settings hold it
  const char* description;  // shown in the output options
  const char* encoder;      // libavcodec encoder name; nullptr: raw frames, no encoder
  AVPixelFormat pixelFormat;
  std::uint32_t tag;  // the FourCC written into the AVI; 0 for raw frames (BI_RGB)
  int qscale;         // fixed quantiser for the MPEG-style encoders; 0 for the encoder's own
};

std::span<const Compressor> compressorTable();

// The row for a code (exact, case-sensitive), or nullptr.
const Compressor* findCompressor(QStringView code);

// The linked libavcodec has the compressor's encoder.
bool isAvailable(const Compressor& compressor);

}  // namespace reelcraft
