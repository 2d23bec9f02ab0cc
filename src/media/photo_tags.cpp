#include "media/photo_tags.h"

#include <QFile>
#include <cstdint>
#include <optional>

namespace reelcraft {

namespace {

// EXIF lies in the first segment of a JPEG (at most 64 KB) or at the start
// of a TIFF.
constexpr qint64 kHeadBytes = 128 * 1024;

enum Tag : std::uint16_t {
  kImageDescription = 0x010E,
  kDateTime = 0x0132,
  kExifIfd = 0x8769,
  kDateTimeOriginal = 0x9003,
};
constexpr std::uint16_t kAscii = 2;
constexpr std::uint16_t kLong = 4;

// A TIFF structure (the EXIF block is one), every read checked against its
// bounds.
class Tiff {
 public:
  explicit Tiff(QByteArrayView data) : data_(data) {}

  // The byte order and the first directory's offset.
  std::optional<std::uint32_t> open() {
    if (data_.size() < 8) return std::nullopt;
    if (data_.startsWith("II")) {
      little_ = true;
    } else if (!data_.startsWith("MM")) {
      return std::nullopt;
    }
    if (read16(2) != 42) return std::nullopt;
    return read32(4);
  }

  // The entry `tag` of the directory at `ifd`: its type, count and the
  // offset of its value (inline when it fits four bytes).
  struct Entry {
    std::uint16_t type;
    std::uint32_t count;
    std::uint32_t valueAt;
  };
  std::optional<Entry> find(std::uint32_t ifd, std::uint16_t tag) const {
    const std::optional<std::uint16_t> count = read16(ifd);
    if (!count) return std::nullopt;
    for (std::uint32_t i = 0; i < *count; ++i) {
      const std::uint32_t at = ifd + 2 + 12 * i;
      const auto id = read16(at), type = read16(at + 2);
      const auto values = read32(at + 4), offset = read32(at + 8);
      if (!id || !type || !values || !offset) return std::nullopt;
      if (*id != tag) continue;
      const std::uint32_t bytes = *type == kAscii ? *values : 4;
      return Entry{*type, *values, bytes <= 4 ? at + 8 : *offset};
    }
    return std::nullopt;
  }

  // An ASCII value, up to its first NUL.
  QString text(std::uint32_t ifd, std::uint16_t tag) const {
    const std::optional<Entry> entry = find(ifd, tag);
    if (!entry || entry->type != kAscii || !fits(entry->valueAt, entry->count)) return {};
    QByteArrayView bytes = data_.sliced(entry->valueAt, entry->count);
    if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0) bytes = bytes.first(nul);
    return QString::fromUtf8(bytes).trimmed();
  }

  std::optional<std::uint32_t> pointer(std::uint32_t ifd, std::uint16_t tag) const {
    const std::optional<Entry> entry = find(ifd, tag);
    if (!entry || entry->type != kLong || entry->count != 1) return std::nullopt;
    return read32(entry->valueAt);
  }

 private:
  bool fits(std::uint32_t at, std::uint32_t size) const {
    return std::uint64_t(at) + size <= std::uint64_t(data_.size());
  }
  std::optional<std::uint16_t> read16(std::uint32_t at) const {
    if (!fits(at, 2)) return std::nullopt;
    const auto b = [&](int i) { return std::uint16_t(std::uint8_t(data_[at + i])); };
    return little_ ? std::uint16_t(b(0) | b(1) << 8) : std::uint16_t(b(0) << 8 | b(1));
  }
  std::optional<std::uint32_t> read32(std::uint32_t at) const {
    const auto low = read16(at + (little_ ? 0 : 2)), high = read16(at + (little_ ? 2 : 0));
    if (!low || !high) return std::nullopt;
    return std::uint32_t(*high) << 16 | *low;
  }

  QByteArrayView data_;
  bool little_ = false;
};

// The TIFF structure in a JPEG's EXIF segment: the segments before the
// picture's data, each FF, a marker and a big-endian length.
QByteArrayView exifOfJpeg(QByteArrayView head) {
  qsizetype at = 2;
  while (at + 4 <= head.size() && std::uint8_t(head[at]) == 0xFF) {
    const std::uint8_t marker = std::uint8_t(head[at + 1]);
    if (marker == 0xDA || marker == 0xD9) break;  // the picture's data, or the end
    const qsizetype length = std::uint8_t(head[at + 2]) << 8 | std::uint8_t(head[at + 3]);
    if (length < 2) break;
    const QByteArrayView segment =
        head.sliced(at + 4).first(std::min(length - 2, head.size() - at - 4));
    if (marker == 0xE1 && segment.startsWith(QByteArrayView("Exif\0\0", 6)))
      return segment.sliced(6);
    at += 2 + length;
  }
  return {};
}

QDateTime exifDate(const QString& text) {
  QDateTime date = QDateTime::fromString(text, QStringLiteral("yyyy:MM:dd HH:mm:ss"));
  return date.isValid() ? date : QDateTime();
}

}  // namespace

PhotoTags parsePhotoTags(QByteArrayView head) {
  const bool jpeg = head.startsWith("\xFF\xD8");
  Tiff tiff(jpeg ? exifOfJpeg(head) : head);
  const std::optional<std::uint32_t> ifd0 = tiff.open();
  if (!ifd0) return {};
  PhotoTags tags;
  tags.description = tiff.text(*ifd0, kImageDescription);
  if (const auto exif = tiff.pointer(*ifd0, kExifIfd))
    tags.taken = exifDate(tiff.text(*exif, kDateTimeOriginal));
  if (!tags.taken.isValid()) tags.taken = exifDate(tiff.text(*ifd0, kDateTime));
  return tags;
}

PhotoTags readPhotoTags(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return {};
  return parsePhotoTags(file.read(kHeadBytes));
}

}  // namespace reelcraft
