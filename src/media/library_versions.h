#pragma once

#include <QString>

namespace reelcraft {

// The FFmpeg in use, as its libraries report it at run time:
// "FFmpeg 5.1.6 (libavcodec 59.37.100, libavformat 59.27.100)".
QString ffmpegVersion();

}  // namespace reelcraft
