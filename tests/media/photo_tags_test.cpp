#include "media/photo_tags.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

namespace reelcraft {
namespace {

// A TIFF structure in either byte order: IFD0 with a description, a date
// and a pointer to an EXIF directory holding the original's date.
QByteArray tiffBlock(bool little, const QByteArray& description, const QByteArray& taken) {
  QByteArray out;
  const auto put16 = [&](int v) {
    char b[2];
    little ? qToLittleEndian<quint16>(quint16(v), b) : qToBigEndian<quint16>(quint16(v), b);
    out.append(b, 2);
  };
  const auto put32 = [&](quint32 v) {
    char b[4];
    little ? qToLittleEndian<quint32>(v, b) : qToBigEndian<quint32>(v, b);
    out.append(b, 4);
  };
  const QByteArray fileDate = "2001:01:01 00:00:00";
  // Layout: header (8), IFD0 at 8 with 3 entries (2 + 36 + 4 = 42), the EXIF
  // IFD at 50 with 1 entry (2 + 12 + 4 = 18), then the strings from 68.
  const quint32 strings = 68;
  out.append(little ? "II" : "MM");
  put16(42);
  put32(8);
  put16(3);
  put16(0x010E), put16(2), put32(quint32(description.size() + 1)), put32(strings);
  put16(0x0132), put16(2), put32(20), put32(strings + quint32(description.size() + 1));
  put16(0x8769), put16(4), put32(1), put32(50);
  put32(0);
  put16(1);
  put16(0x9003), put16(2), put32(quint32(taken.size() + 1)),
      put32(strings + quint32(description.size() + 1) + 20);
  put32(0);
  out.append(description).append('\0').append(fileDate).append('\0').append(taken).append('\0');
  return out;
}

QByteArray jpegWith(const QByteArray& tiff) {
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  QImage(8, 8, QImage::Format_RGB32).save(&buffer, "JPEG");
  const QByteArray payload = "Exif" + QByteArray(2, '\0') + tiff;
  QByteArray segment("\xFF\xE1");
  segment.append(char((payload.size() + 2) >> 8)).append(char((payload.size() + 2) & 0xFF));
  return jpeg.left(2) + segment + payload + jpeg.mid(2);
}

TEST(PhotoTags, ReadsTheDescriptionAndTheDateTakenInEitherByteOrder) {
  const QDateTime taken(QDate(2024, 7, 14), QTime(18, 30, 5));
  for (const bool little : {true, false}) {
    const QByteArray tiff = tiffBlock(little, "  Lake at dusk ", "2024:07:14 18:30:05");
    const PhotoTags expected{QStringLiteral("Lake at dusk"), taken};
    EXPECT_EQ(parsePhotoTags(jpegWith(tiff)), expected) << little;
    EXPECT_EQ(parsePhotoTags(tiff), expected) << little;  // a TIFF file
  }
  // No original's date: the file's.
  EXPECT_EQ(parsePhotoTags(tiffBlock(true, "x", "bad date")).taken,
            QDateTime(QDate(2001, 1, 1), QTime(0, 0)));
  QTemporaryDir dir;
  QFile file(dir.filePath("a.jpg"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(jpegWith(tiffBlock(true, "Ünïcode", "2024:07:14 18:30:05")));
  file.close();
  EXPECT_EQ(readPhotoTags(file.fileName()).description, QStringLiteral("Ünïcode"));
}

// Damage gives no tags where it lies, and never a read outside the bytes.
TEST(PhotoTags, DamagedOrMissingDataGivesNothing) {
  const QByteArray tiff = tiffBlock(true, "Lake", "2024:07:14 18:30:05");
  QByteArray pointsAway = tiff;
  pointsAway[21] = '\x7F';  // the description's offset far past the end
  const PhotoTags none;
  const PhotoTags dateOnly{QString(), QDateTime(QDate(2024, 7, 14), QTime(18, 30, 5))};
  const std::pair<QByteArray, PhotoTags> cases[] = {
      {QByteArray(), none},
      {QByteArray("\xFF\xD8\xFF\xE1\x00\x01", 6), none},  // a length below its own size
      {jpegWith(tiff).left(40), none},                    // cut inside the first directory
      {tiff.left(30), none},
      {pointsAway, dateOnly},
      {QByteArray("II*\0\xFF\xFF\xFF\x7F", 8), none},  // the first directory far away
  };
  for (const auto& [bytes, expected] : cases)
    EXPECT_EQ(parsePhotoTags(bytes), expected) << bytes.toHex().left(40).constData();
  EXPECT_EQ(readPhotoTags(QStringLiteral("/nonexistent/a.jpg")), none);
}

}  // namespace
}  // namespace reelcraft
