/*
 * Helpers for the FFmpeg code. ScalerSource gives libswscale a 32-bit picture, copying one
 * narrower than kMinWidth into zero-padded rows of kMinWidth pixels. errorText turns an FFmpeg
 * error code into text, fileUrl makes a "file:" URL from a local path, and silenceLog turns
 * FFmpeg's logging off for the whole process.
 */
#include <QFile>
#include <cstring>

#include "media/ffmpeg_p.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

namespace reelcraft::ffmpeg {

ScalerSource::ScalerSource(const void* bits, std::ptrdiff_t strideBytes, int width, int height)
    : planes_{static_cast<const std::uint8_t*>(bits)}, strides_{int(strideBytes)} {
  if (width >= kMinWidth) return;
  // Zeroed rows of kMinWidth pixels, one more row than the picture has, so the columns past the
  // width stay zero.
  copy_.assign(std::size_t(kMinWidth) * std::size_t(height + 1), 0);
  for (int y = 0; y < height; ++y) {
    std::memcpy(copy_.data() + std::ptrdiff_t(y) * kMinWidth, planes_[0] + y * strideBytes,
                sizeof(std::uint32_t) * std::size_t(width));
  }
  // The planes now point into copy_, so they hold only while this ScalerSource lives.
  planes_[0] = reinterpret_cast<const std::uint8_t*>(copy_.data());
  strides_[0] = int(sizeof(std::uint32_t)) * kMinWidth;
}

QString errorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return QString::fromLocal8Bit(text);
}

QByteArray fileUrl(const QString& path) {
  return "file:" + QFile::encodeName(path);
}

void silenceLog() {
  // A function-local static runs its initializer once, even when several threads call.
  static const bool silenced = [] {
    av_log_set_level(AV_LOG_QUIET);
    return true;
  }();
  (void)silenced;
}

}  // namespace reelcraft::ffmpeg
