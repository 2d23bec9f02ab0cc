#pragma once

// Private to the media library: the decoders behind the photo reader, for the
// files Qt's image reader cannot take (camera raw through LibRaw, and the
// formats and video files FFmpeg reads).

#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

#include "media/image_reader.h"
#include "media/media_error.h"

namespace reelcraft::decoders {

// Given a photo's full size (as shown, after its orientation), the size its
// reader will scale it to, or an invalid size when it wants the full size.
// A decoder that can decode at a reduced size may stop at any size not below
// this one.
using TargetSize = std::function<QSize(QSize full)>;

// The reduced size is worth decoding when it is at most half of the full size.
inline bool worthReducing(QSize target, QSize full) {
  return target.isValid() && target.width() * 2 <= full.width() &&
         target.height() * 2 <= full.height();
}

[[noreturn]] inline void failRead(const QString& path, const QString& reason) {
  throw MediaError(QStringLiteral("read the photo"), path, reason);
}

// Refuses a photo whose header claims more than kMaxPhotoPixels.
void checkPhotoSize(const QString& path, QSize size);

// A picture that could not be allocated: the machine's memory ends below it.
[[noreturn]] void failMemory(const QString& path, QSize size);

// The picture, unless it is null because it could not be allocated.
QImage allocated(QImage image, const QString& path, QSize size);

// The 18-byte header of a TGA file checks out: a known image type whose pixel
// depth, colour map and size agree, and a file of `fileSize` bytes long
// enough for it (TGA has no signature, so this is how its content is
// recognised).
bool tgaHeaderChecksOut(QByteArrayView header, qint64 fileSize);

// The JPEG data has an end-of-image marker after its first scan: a file cut
// short fails this, where the JPEG decoder would quietly show grey instead of
// the missing part.
bool jpegIsComplete(QByteArrayView data);

// Camera raw files, decoded by LibRaw with the camera's white balance, turned
// by their recorded orientation. nullopt when LibRaw does not recognise the
// file; a recognised file that cannot be decoded throws MediaError.
bool rawRecognises(const QString& path);
std::optional<QImage> readRaw(const QString& path, const TargetSize& target);

// Formats FFmpeg recognises by their content (PCX, PSD, JPEG 2000, SGI and
// other still images, and AVI, MPEG and Windows Media video files, whose first
// frame is the picture). nullopt when the content is none of these.
bool ffmpegRecognises(const QString& path);
std::optional<QImage> readFirstFrame(const QString& path);

// A TGA file (whose header checks out) decoded by FFmpeg, which takes every
// kind: true colour, grey and colour-mapped, plain or run-length coded.
QImage readTga(const QString& path, QByteArrayView data);

}  // namespace reelcraft::decoders
