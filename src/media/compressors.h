#pragma once

#include <QString>
#include <vector>

#include "media/video_format.h"

namespace reelcraft {

// A video compressor the video writer can use: its four-character code in
// lower case (what the settings store as AVICodec) and a description for the
// user.
struct CompressorInfo {
  QString code;
  QString description;
};

// The compressors the linked libavcodec can put into the container, the
// container's default first (defaultCompressor()), then in a fixed order. A
// code appears only when its encoder is present.
std::vector<CompressorInfo> availableCompressors(Container container = Container::Avi);

// Whether the compressor of that code can go into the container (its encoder
// present or not).
bool fitsContainer(const QString& code, Container container);

// The compressor to write into the container when `code` is asked for: the
// container's default when it cannot hold that known compressor, else `code`
// (an unknown one for the writer to refuse).
QString compressorFor(const QString& code, Container container);

// The code a new installation uses.
inline constexpr const char* kDefaultCompressor = "mp42";

// The compressor a container offers first: "mp42" for AVI, "x264" (H.264)
// for MP4, MOV and MKV, "vp09" (VP9) for WebM.
QString defaultCompressor(Container container);

}  // namespace reelcraft
