#pragma once

// Picture files that neither Qt nor the ffmpeg program can write, put
// together byte by byte.
//
// A minimal camera raw file: a DNG whose first image is a small RGB preview,
// as in most camera raw files, and whose raw sensor data (a 2 x 2 colour
// filter pattern, 16 bits) sits in a sub-image. A TIFF reader shows the
// preview; a raw decoder develops the sensor data.

#include <QByteArray>
#include <QImage>
#include <QtEndian>
#include <cstdint>
#include <vector>

namespace reelcraft::test {

struct DngSizes {
  int previewWidth = 16, previewHeight = 12;
  int rawWidth = 64, rawHeight = 48;
};

namespace dng_detail {

enum Type : std::uint16_t {
  Byte = 1,
  Ascii = 2,
  Short = 3,
  Long = 4,
  Rational = 5,
  SRational = 10
};

struct Tag {
  std::uint16_t id;
  Type type;
  std::vector<std::uint32_t> values;  // rationals as numerator, denominator pairs
  QByteArray text;                    // for Ascii
};

inline int typeSize(Type type) {
  return type == Byte || type == Ascii ? 1 : type == Short ? 2 : type == Long ? 4 : 8;
}

inline void put16(QByteArray& out, std::uint32_t v) {
  char b[2];
  qToLittleEndian<std::uint16_t>(std::uint16_t(v), b);
  out.append(b, 2);
}

inline void put32(QByteArray& out, std::uint32_t v) {
  char b[4];
  qToLittleEndian<std::uint32_t>(v, b);
  out.append(b, 4);
}

// An image file directory at `offset`, followed by the values that do not
// fit into their entries. Tags must be sorted by id.
inline QByteArray directory(const std::vector<Tag>& tags, std::uint32_t offset) {
  QByteArray entries, extra;
  const std::uint32_t extraOffset = offset + 2 + 12 * std::uint32_t(tags.size()) + 4;
  for (const Tag& tag : tags) {
    QByteArray value;
    std::uint32_t count = 0;
    if (tag.type == Ascii) {
      value = tag.text + '\0';
      count = std::uint32_t(value.size());
    } else {
      for (std::uint32_t v : tag.values) {
        if (tag.type == Byte) value.append(char(v));
        if (tag.type == Short) put16(value, v);
        if (tag.type == Long || tag.type == Rational || tag.type == SRational) put32(value, v);
      }
      count = std::uint32_t(value.size() / typeSize(tag.type));
    }
    put16(entries, tag.id);
    put16(entries, tag.type);
    put32(entries, count);
    if (value.size() <= 4) {
      entries.append(value.leftJustified(4, '\0'));
    } else {
      put32(entries, extraOffset + std::uint32_t(extra.size()));
      extra.append(value);
      if (extra.size() % 2) extra.append('\0');
    }
  }
  QByteArray out;
  put16(out, std::uint32_t(tags.size()));
  out.append(entries);
  put32(out, 0);  // no next directory
  return out + extra;
}

}  // namespace dng_detail

// `orientation` is the TIFF orientation tag: 1 as stored, 6 turned clockwise.
inline QByteArray makeDng(const DngSizes& sizes, int orientation) {
  using namespace dng_detail;
  const std::uint32_t previewBytes = std::uint32_t(sizes.previewWidth * sizes.previewHeight * 3);
  const std::uint32_t rawBytes = std::uint32_t(sizes.rawWidth * sizes.rawHeight * 2);
  const std::uint32_t previewOffset = 8, rawOffset = previewOffset + previewBytes;
  const std::uint32_t rawIfdOffset = (rawOffset + rawBytes + 1) & ~1u;

  const std::uint32_t w = std::uint32_t(sizes.rawWidth), h = std::uint32_t(sizes.rawHeight);
  const QByteArray rawIfd = directory(
      {
          {254, Long, {0}, {}},
          {256, Long, {w}, {}},
          {257, Long, {h}, {}},
          {258, Short, {16}, {}},
          {259, Short, {1}, {}},
          {262, Short, {32803}, {}},  // colour filter array
          {273, Long, {rawOffset}, {}},
          {277, Short, {1}, {}},
          {278, Long, {h}, {}},
          {279, Long, {rawBytes}, {}},
          {284, Short, {1}, {}},
          {33421, Short, {2, 2}, {}},       // pattern repeat
          {33422, Byte, {0, 1, 1, 2}, {}},  // red green / green blue
          {50717, Long, {65535}, {}},       // white level
      },
      rawIfdOffset);
  const std::uint32_t mainIfdOffset = (rawIfdOffset + std::uint32_t(rawIfd.size()) + 1) & ~1u;
  const QByteArray mainIfd = directory(
      {
          {254, Long, {1}, {}},  // a reduced-resolution image
          {256, Long, {std::uint32_t(sizes.previewWidth)}, {}},
          {257, Long, {std::uint32_t(sizes.previewHeight)}, {}},
          {258, Short, {8, 8, 8}, {}},
          {259, Short, {1}, {}},
          {262, Short, {2}, {}},
          {271, Ascii, {}, "Reelcraft"},
          {272, Ascii, {}, "Test"},
          {273, Long, {previewOffset}, {}},
          {274, Short, {std::uint32_t(orientation)}, {}},
          {277, Short, {3}, {}},
          {278, Long, {std::uint32_t(sizes.previewHeight)}, {}},
          {279, Long, {previewBytes}, {}},
          {284, Short, {1}, {}},
          {330, Long, {rawIfdOffset}, {}},
          {50706, Byte, {1, 4, 0, 0}, {}},
          {50708, Ascii, {}, "Reelcraft Test"},
          {50721, SRational, {1, 1, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1, 0, 1, 0, 1, 1, 1}, {}},
          {50728, Rational, {1, 1, 1, 1, 1, 1}, {}},  // as-shot neutral
          {50778, Short, {21}, {}},
      },
      mainIfdOffset);

  QByteArray file("II*\0", 4);
  put32(file, mainIfdOffset);
  file.append(QByteArray(int(previewBytes), char(200)));
  for (std::uint32_t i = 0; i < w * h; ++i) put16(file, 20000);
  file = file.leftJustified(int(rawIfdOffset), '\0');
  file.append(rawIfd);
  file = file.leftJustified(int(mainIfdOffset), '\0');
  file.append(mainIfd);
  return file;
}

// A Photoshop file of 8-bit RGB channels without compression.
inline QByteArray makePsd(const QImage& image) {
  auto be16 = [](QByteArray& out, std::uint32_t v) { out.append(char(v >> 8)).append(char(v)); };
  auto be32 = [&](QByteArray& out, std::uint32_t v) {
    be16(out, v >> 16);
    be16(out, v & 0xFFFF);
  };
  QByteArray out("8BPS");
  be16(out, 1);
  out.append(QByteArray(6, '\0'));
  be16(out, 3);  // channels
  be32(out, std::uint32_t(image.height()));
  be32(out, std::uint32_t(image.width()));
  be16(out, 8);  // bits per channel
  be16(out, 3);  // RGB
  be32(out, 0);  // colour mode data
  be32(out, 0);  // image resources
  be32(out, 0);  // layers and masks
  be16(out, 0);  // raw image data
  for (int channel = 0; channel < 3; ++channel) {
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y);
        out.append(char(channel == 0 ? qRed(p) : channel == 1 ? qGreen(p) : qBlue(p)));
      }
    }
  }
  return out;
}

// An uncompressed true-colour TGA file of the image: 24-bit pixels, blue
// green red, rows from the top (descriptor bit 5).
inline QByteArray tgaFile(const QImage& image) {
  QByteArray out(18, '\0');
  out[2] = 2;  // uncompressed true colour
  out[12] = char(image.width() & 0xFF);
  out[13] = char(image.width() >> 8);
  out[14] = char(image.height() & 0xFF);
  out[15] = char(image.height() >> 8);
  out[16] = 24;
  out[17] = 0x20;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      out.append(char(qBlue(p))).append(char(qGreen(p))).append(char(qRed(p)));
    }
  }
  return out;
}

}  // namespace reelcraft::test
