#include <QFile>

#include "media/ffmpeg_p.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

namespace reelcraft::ffmpeg {

QString errorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return QString::fromLocal8Bit(text);
}

QByteArray fileUrl(const QString& path) {
  return "file:" + QFile::encodeName(path);
}

void silenceLog() {
  static const bool silenced = [] {
    av_log_set_level(AV_LOG_QUIET);
    return true;
  }();
  (void)silenced;
}

}  // namespace reelcraft::ffmpeg
