#include <cstdint>
#include <cstring>

#include "media/image_decoders_p.h"

namespace reelcraft::decoders {

bool jpegIsComplete(QByteArrayView data) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
  const qsizetype size = data.size();
  if (size < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return false;

  // Walk the marker segments up to the first scan by their lengths, so that
  // the end marker of an embedded preview picture is stepped over.
  qsizetype pos = 2;
  for (;;) {
    while (pos < size && bytes[pos] != 0xFF) ++pos;  // stray bytes, as the decoder tolerates
    while (pos < size && bytes[pos] == 0xFF) ++pos;  // fill bytes
    if (pos >= size) return false;
    const std::uint8_t marker = bytes[pos++];
    if (marker == 0xD9) return false;  // end of image before any scan
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length field
    if (pos + 2 > size) return false;
    const qsizetype length = qsizetype(bytes[pos]) << 8 | bytes[pos + 1];
    if (length < 2) return false;
    pos += length;
    if (marker == 0xDA) break;  // start of scan
  }

  // From the first scan on, 0xFF 0xD9 is the end of the image: the coded data
  // stuffs every 0xFF byte of its own with a zero.
  while (pos + 1 < size) {
    const void* found = std::memchr(bytes + pos, 0xFF, std::size_t(size - pos - 1));
    if (!found) return false;
    pos = static_cast<const std::uint8_t*>(found) - bytes;
    if (bytes[pos + 1] == 0xD9) return true;
    ++pos;
  }
  return false;
}

}  // namespace reelcraft::decoders
