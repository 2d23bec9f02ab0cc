/*
 * Reports which FFmpeg is in use from the version numbers its libraries give at run time, so the
 * text follows the libraries actually loaded.
 */
#include "media/library_versions.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
}

namespace reelcraft {

namespace {

// Splits a packed FFmpeg version number into major, minor and micro with FFmpeg's macros.
QString libraryVersion(unsigned version) {
  return QStringLiteral("%1.%2.%3")
      .arg(AV_VERSION_MAJOR(version))
      .arg(AV_VERSION_MINOR(version))
      .arg(AV_VERSION_MICRO(version));
}

}  // namespace

QString ffmpegVersion() {
  return QStringLiteral("FFmpeg %1 (libavcodec %2, libavformat %3)")
      .arg(QString::fromLatin1(av_version_info()), libraryVersion(avcodec_version()),
           libraryVersion(avformat_version()));
}

}  // namespace reelcraft
