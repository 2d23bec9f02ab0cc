#include "media/compressors.h"

#include "media/compressors_p.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace reelcraft {

namespace {

constexpr std::uint32_t fourCc(const char (&text)[5]) {
  return std::uint32_t(std::uint8_t(text[0])) | std::uint32_t(std::uint8_t(text[1])) << 8 |
         std::uint32_t(std::uint8_t(text[2])) << 16 | std::uint32_t(std::uint8_t(text[3])) << 24;
}

// The one table of compressors. Frames are 24-bit colour; the YUV compressors
// subsample the colour as their decoders expect.
constexpr Compressor kCompressors[] = {
    {"mp42", "Microsoft MPEG-4 Video Codec V2", "msmpeg4v2", AV_PIX_FMT_YUV420P, fourCc("MP42"), 3},
    {"dib ", "Full Frames (Uncompressed)", nullptr, AV_PIX_FMT_BGR24, 0, 0},
    {"mjpg", "Motion JPEG", "mjpeg", AV_PIX_FMT_YUVJ422P, fourCc("MJPG"), 3},
    {"xvid", "Xvid MPEG-4 Codec", "mpeg4", AV_PIX_FMT_YUV420P, fourCc("XVID"), 3},
    {"x264", "x264 H.264/MPEG-4 AVC Codec", "libx264", AV_PIX_FMT_YUV420P, fourCc("X264"), 0},
    {"hfyu", "Huffyuv Lossless Codec", "huffyuv", AV_PIX_FMT_RGB24, fourCc("HFYU"), 0},
};

}  // namespace

std::span<const Compressor> compressorTable() {
  return kCompressors;
}

const Compressor* findCompressor(QStringView code) {
  for (const Compressor& compressor : kCompressors) {
    if (code == QLatin1String(compressor.code)) return &compressor;
  }
  return nullptr;
}

bool isAvailable(const Compressor& compressor) {
  return compressor.encoder == nullptr || avcodec_find_encoder_by_name(compressor.encoder);
}

std::vector<CompressorInfo> availableCompressors() {
  std::vector<CompressorInfo> list;
  for (const Compressor& compressor : kCompressors) {
    if (isAvailable(compressor)) {
      list.push_back(
          {QString::fromLatin1(compressor.code), QString::fromUtf8(compressor.description)});
    }
  }
  return list;
}

}  // namespace reelcraft
