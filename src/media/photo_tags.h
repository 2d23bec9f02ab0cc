#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QString>

namespace reelcraft {

// What a photo's EXIF data says of it, as far as captions need: its
// description and when it was taken (the original's date, else the file's
// date as the camera wrote it). Fields the photo lacks are empty or null.
struct PhotoTags {
  QString description;  // ImageDescription, trimmed
  QDateTime taken;      // DateTimeOriginal, else DateTime; local time

  friend bool operator==(const PhotoTags&, const PhotoTags&) = default;
};

// The tags in a JPEG's EXIF segment, or in a TIFF (and camera raw files
// built like one), read from the first bytes of `path`. A file without them,
// unreadable, or damaged anywhere in them gives empty tags: nothing here
// throws, and nothing outside the bytes read is followed.
PhotoTags readPhotoTags(const QString& path);
// The same from the file's first bytes.
PhotoTags parsePhotoTags(QByteArrayView head);

}  // namespace reelcraft
