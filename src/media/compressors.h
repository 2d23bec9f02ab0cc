#pragma once

#include <QString>
#include <vector>

namespace reelcraft {

// A video compressor the AVI writer can use: its four-character code in lower
// case (what the settings store as AVICodec) and a description for the user.
struct CompressorInfo {
  QString code;
  QString description;
};

// The compressors the linked libavcodec can put into an AVI, in a fixed order,
// the default "mp42" first. A code appears only when its encoder is present.
std::vector<CompressorInfo> availableCompressors();

// The code a new installation uses.
inline constexpr const char* kDefaultCompressor = "mp42";

}  // namespace reelcraft
