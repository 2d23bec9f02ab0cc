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
#include <stop_token>

#include "media/image_reader.h"
#include "media/media_error.h"

class QIODevice;

namespace reelcraft::decoders {

// A photo opened for reading. The decoders that open files themselves (LibRaw,
// FFmpeg) open `opened`, the open descriptor's own name, so that they read
// the regular file that was checked, whatever its name points to by then.
struct PhotoFile {
  QString path;       // as the user named it, for messages
  QByteArray opened;  // "/proc/self/fd/N"
  std::stop_token stop;
};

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

// Throws MediaError once the reading is to stop.
inline void checkStop(const PhotoFile& file) {
  if (file.stop.stop_requested()) failRead(file.path, QStringLiteral("the reading was stopped"));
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

// The file, read as a stream from where it stands, holds the whole structure
// of a picture of this format: a JPEG has an end-of-image marker after its
// first scan, a PNG every chunk whole (and the critical ones with their checksums) up to the end
// chunk, a GIF its first picture's data, a BMP all its rows. A file cut short fails this, where the
// decoders would quietly show grey or black for the missing part (or, for PNG, write to standard
// error). Reading stops at the format's end, so data appended after it is never read. Other formats
// pass.
bool photoEnds(const QByteArray& format, QIODevice& file);

// Camera raw files, decoded by LibRaw with the camera's white balance, turned
// by their recorded orientation. nullopt when LibRaw does not recognise the
// file; a recognised file that cannot be decoded throws MediaError.
bool rawRecognises(const PhotoFile& file);
std::optional<QImage> readRaw(const PhotoFile& file, const TargetSize& target);

// Formats FFmpeg recognises by their content (PCX, PSD, JPEG 2000, SGI and
// other still images, and AVI, MPEG and Windows Media video files, whose first
// frame is the picture). nullopt when the content is none of these.
bool ffmpegRecognises(const PhotoFile& file);
std::optional<QImage> readFirstFrame(const PhotoFile& file);

// A TGA file (whose header checks out) decoded by FFmpeg, which takes every
// kind: true colour, grey and colour-mapped, plain or run-length coded.
QImage readTga(const QString& path, QByteArrayView data);

}  // namespace reelcraft::decoders
