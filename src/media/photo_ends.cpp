#include <QIODevice>
#include <QtEndian>
#include <cstdint>
#include <cstring>

#include "media/image_decoders_p.h"

extern "C" {
#include <libavutil/crc.h>
}

namespace reelcraft::decoders {

namespace {

// The file read forward in blocks of a fixed size: however long it is, no
// more than one block is in memory.
class ByteStream {
 public:
  explicit ByteStream(QIODevice& device) : device_(device) {}

  // The next byte, or -1 at the end of the file.
  int next() {
    if (at_ == block_.size() && !fill()) return -1;
    return std::uint8_t(block_[at_++]);
  }
  // The next `count` bytes into `out` (`fed` sees them), false when the file ends first.
  template <typename Fed>
  bool take(qint64 count, Fed fed) {
    while (count > 0) {
      if (at_ == block_.size() && !fill()) return false;
      const qsizetype n = qsizetype(std::min<qint64>(count, block_.size() - at_));
      fed(QByteArrayView(block_).sliced(at_, n));
      at_ += n;
      count -= n;
    }
    return true;
  }
  // Moves to just past the next `byte`; false when the file ends first.
  bool skipPast(char byte) {
    for (;;) {
      if (at_ == block_.size() && !fill()) return false;
      const char* from = block_.constData() + at_;
      if (const void* found = std::memchr(from, byte, std::size_t(block_.size() - at_))) {
        at_ += static_cast<const char*>(found) - from + 1;
        return true;
      }
      at_ = block_.size();
    }
  }
  bool skip(qint64 count) {
    return take(count, [](QByteArrayView) {});
  }
  bool read(qint64 count, QByteArray& out) {
    out.clear();
    return take(count, [&](QByteArrayView bytes) { out.append(bytes); });
  }

 private:
  static constexpr qint64 kBlock = 64 * 1024;

  bool fill() {
    block_ = device_.read(kBlock);
    at_ = 0;
    return !block_.isEmpty();
  }

  QIODevice& device_;
  QByteArray block_;
  qsizetype at_ = 0;
};

int le16(const QByteArray& bytes, int at) {
  return qFromLittleEndian<quint16>(bytes.constData() + at);
}
qint32 le32(const QByteArray& bytes, int at) {
  return qFromLittleEndian<qint32>(bytes.constData() + at);
}

bool jpegEnds(ByteStream& in) {
  if (in.next() != 0xFF || in.next() != 0xD8) return false;
  // The marker segments up to the first scan are walked by their lengths, so
  // that the end marker of an embedded preview picture is stepped over.
  for (;;) {
    int byte = in.next();
    while (byte >= 0 && byte != 0xFF) byte = in.next();  // stray bytes, as the decoder tolerates
    while (byte == 0xFF) byte = in.next();               // fill bytes
    if (byte < 0) return false;
    const int marker = byte;
    if (marker == 0xD9) return false;  // the end of the image before any scan
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length field
    const int high = in.next(), low = in.next();
    if (low < 0) return false;
    const int length = high << 8 | low;
    if (length < 2 || !in.skip(length - 2)) return false;
    if (marker == 0xDA) break;  // the start of the scan
  }
  // From the first scan on, 0xFF 0xD9 is the end of the image: the coded data
  // stuffs every 0xFF byte of its own with a zero.
  while (in.skipPast('\xFF')) {
    int byte = in.next();
    while (byte == 0xFF) byte = in.next();
    if (byte == 0xD9) return true;
    if (byte < 0) return false;
  }
  return false;
}

// Every chunk whole and each critical one's checksum right, up to the end
// chunk: libpng would otherwise stop with a message of its own on standard
// error, or show what it had.
bool pngEnds(ByteStream& in) {
  QByteArray bytes;
  if (!in.read(8, bytes) || bytes != QByteArrayView("\x89PNG\r\n\x1a\n")) return false;
  const AVCRC* table = av_crc_get_table(AV_CRC_32_IEEE_LE);
  for (;;) {
    if (!in.read(8, bytes)) return false;
    const quint32 length = qFromBigEndian<quint32>(bytes.constData());
    if (length > 0x7FFFFFFFu) return false;
    const QByteArray type = bytes.mid(4);
    std::uint32_t crc =
        av_crc(table, 0xFFFFFFFFu, reinterpret_cast<const std::uint8_t*>(type.data()), 4);
    const bool whole = in.take(length, [&](QByteArrayView data) {
      crc = av_crc(table, crc, reinterpret_cast<const std::uint8_t*>(data.data()),
                   std::size_t(data.size()));
    });
    if (!whole || !in.read(4, bytes)) return false;
    // Like libpng, which passes over an ancillary chunk (its type in lower
    // case) whose checksum is wrong.
    const bool critical = (type[0] & 0x20) == 0;
    if (critical && qFromBigEndian<quint32>(bytes.constData()) != (crc ^ 0xFFFFFFFFu)) return false;
    if (type == "IEND") return true;
  }
}

// Sub-blocks of a GIF up to the empty one that ends them.
bool gifSubBlocksEnd(ByteStream& in) {
  for (int size = in.next(); size != 0; size = in.next()) {
    if (size < 0 || !in.skip(size)) return false;
  }
  return true;
}

// The blocks of a GIF up to the end of its first picture's data (only the
// first picture is shown).
bool gifEnds(ByteStream& in) {
  QByteArray bytes;
  if (!in.read(13, bytes) || !bytes.startsWith("GIF8")) return false;
  const int packed = std::uint8_t(bytes[10]);
  if ((packed & 0x80) && !in.skip(3 << ((packed & 7) + 1))) return false;
  for (;;) {
    const int block = in.next();
    if (block == 0x21) {  // an extension: its label, then sub-blocks
      if (in.next() < 0 || !gifSubBlocksEnd(in)) return false;
    } else if (block == 0x2C) {  // a picture
      if (!in.read(9, bytes)) return false;
      const int local = std::uint8_t(bytes[8]);
      if ((local & 0x80) && !in.skip(3 << ((local & 7) + 1))) return false;
      return in.next() >= 0 && gifSubBlocksEnd(in);  // the code size, then the data
    } else {
      return false;  // the trailer or anything else before a picture
    }
  }
}

// A BMP's rows all there, or for run-length coded pixels, the end-of-bitmap
// code reached.
bool bmpEnds(ByteStream& in) {
  QByteArray bytes;
  if (!in.read(18, bytes) || !bytes.startsWith("BM")) return false;
  const qint64 pixelsAt = quint32(le32(bytes, 10));
  const int infoSize = le32(bytes, 14);
  if (infoSize < 12 || !in.read(infoSize - 4, bytes)) return false;
  const bool core = infoSize == 12;
  const qint64 width = core ? le16(bytes, 0) : le32(bytes, 0);
  const qint64 height = std::abs(qint64(core ? le16(bytes, 2) : le32(bytes, 4)));
  const int depth = core ? le16(bytes, 6) : le16(bytes, 10);
  const int compression = core ? 0 : le32(bytes, 12);
  if (!in.skip(pixelsAt - 14 - infoSize)) return false;
  if (compression == 1 || compression == 2) {  // run-length coded, 8 or 4 bits
    for (;;) {
      const int count = in.next(), code = in.next();
      if (code < 0) return false;
      if (count > 0) continue;                     // a run
      if (code == 1) return true;                  // the end of the bitmap
      if (code == 2 && !in.skip(2)) return false;  // a move
      if (code > 2) {                              // literal pixels, padded to a 16-bit boundary
        const int literalBytes = compression == 1 ? code : (code + 1) / 2;
        if (!in.skip(literalBytes + (literalBytes & 1))) return false;
      }
    }
  }
  if (compression != 0 && compression != 3 && compression != 6) return true;  // left to Qt
  const qint64 stride = (width * depth + 31) / 32 * 4;
  return in.skip(stride * height);
}

}  // namespace

bool photoEnds(const QByteArray& format, QIODevice& file) {
  ByteStream in(file);
  if (format == "jpeg" || format == "jpg") return jpegEnds(in);
  if (format == "png") return pngEnds(in);
  if (format == "gif") return gifEnds(in);
  if (format == "bmp") return bmpEnds(in);
  return true;  // the other readers fail on a file cut short themselves
}

}  // namespace reelcraft::decoders
