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

constexpr unsigned kAvi = containerBit(Container::Avi), kMp4 = containerBit(Container::Mp4),
                   kMov = containerBit(Container::Mov), kMkv = containerBit(Container::Mkv),
                   kWebm = containerBit(Container::Webm);

// One thread and no log of their own: the bytes depend on the frames alone,
// and the encoders speak only through our messages. VP9 at speed 4, which
// encodes about as fast as x264's default.
constexpr const char* kX265Options = "x265-params=pools=none:frame-threads=1:log-level=none";
// x265's motion search reads parts of its reference pictures it never wrote
// when the frame is 16, 32 or 64 pixels wide, so the same frames may give
// other bytes from one run to the next. From 96 on it reads none (valgrind,
// every width and height from 16 to 256 that we tried).
constexpr int kX265MinimumSide = 96;
constexpr const char* kVp9Options = "row-mt=0;cpu-used=4;deadline=good";
// SVT-AV1 gives the same bytes for any number of threads; one keeps it beside
// the other segments' encoders. Preset 8 encodes about as fast as x264's
// default.
constexpr const char* kAv1Options = "preset=8;svtav1-params=lp=1";
// SVT-AV1 takes no frame smaller than this either way.
constexpr int kAv1MinimumSide = 64;

// The one table of compressors. Frames are 24-bit colour; the YUV compressors
// subsample the colour as their decoders expect. The quality levels (High,
// Standard, Small): MPEG-style quantisers 1, the encoders' own lowest 2 and
// 5; x264's constant rate factor 18, its own 23 and 28; x265's 22, 28 and
// 32; VP9's 24, 33 and 40; SVT-AV1's 24, its own 35 and 45.
constexpr Compressor kCompressors[] = {
    {"mp42",
     "Microsoft MPEG-4 Video Codec V2",
     "msmpeg4v2",
     AV_PIX_FMT_YUV420P,
     fourCc("MP42"),
     kAvi | kMkv,
     QualityControl::Qscale,
     {1, 0, 5},
     nullptr},
    {"dib ",
     "Full Frames (Uncompressed)",
     nullptr,
     AV_PIX_FMT_BGR24,
     0,
     kAvi,
     QualityControl::None,
     {0, 0, 0},
     nullptr},
    {"mjpg",
     "Motion JPEG",
     "mjpeg",
     AV_PIX_FMT_YUVJ422P,
     fourCc("MJPG"),
     kAvi | kMkv,
     QualityControl::Qscale,
     {1, 0, 5},
     nullptr},
    {"xvid",
     "Xvid MPEG-4 Codec",
     "mpeg4",
     AV_PIX_FMT_YUV420P,
     fourCc("XVID"),
     kAvi | kMkv,
     QualityControl::Qscale,
     {1, 0, 5},
     nullptr},
    {"x264",
     "x264 H.264/MPEG-4 AVC Codec",
     "libx264",
     AV_PIX_FMT_YUV420P,
     fourCc("X264"),
     kAvi | kMp4 | kMov | kMkv,
     QualityControl::Crf,
     {18, 0, 28},
     nullptr},
    {"hfyu",
     "Huffyuv Lossless Codec",
     "huffyuv",
     AV_PIX_FMT_RGB24,
     fourCc("HFYU"),
     kAvi | kMkv,
     QualityControl::None,
     {0, 0, 0},
     nullptr},
    {"x265",
     "x265 H.265/HEVC Codec",
     "libx265",
     AV_PIX_FMT_YUV420P,
     0,
     kMp4 | kMov | kMkv,
     QualityControl::Crf,
     {22, 28, 32},
     kX265Options,
     kX265MinimumSide},
    {"vp09",
     "VP9 (libvpx)",
     "libvpx-vp9",
     AV_PIX_FMT_YUV420P,
     0,
     kWebm | kMkv,
     QualityControl::Crf,
     {24, 33, 40},
     kVp9Options},
    {"av01",
     "AV1 (SVT-AV1)",
     "libsvtav1",
     AV_PIX_FMT_YUV420P,
     0,
     kMp4 | kMkv | kWebm,  // libavformat's MOV writer takes AV1 in MP4 only
     QualityControl::Crf,
     {24, 35, 45},
     kAv1Options,
     kAv1MinimumSide},
};

const Compressor* defaultFor(Container container) {
  switch (container) {
    case Container::Avi:
      return findCompressor(u"mp42");
    case Container::Webm:
      return findCompressor(u"vp09");
    default:
      return findCompressor(u"x264");
  }
}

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

bool fitsContainer(const QString& code, Container container) {
  const Compressor* compressor = findCompressor(code);
  return compressor && (compressor->containers & containerBit(container));
}

QString defaultCompressor(Container container) {
  return QString::fromLatin1(defaultFor(container)->code);
}

QString compressorFor(const QString& code, Container container) {
  const Compressor* compressor = findCompressor(code);
  return compressor && !(compressor->containers & containerBit(container))
             ? defaultCompressor(container)
             : code;
}

std::vector<CompressorInfo> availableCompressors(Container container) {
  std::vector<CompressorInfo> list;
  const Compressor* first = defaultFor(container);
  const auto add = [&](const Compressor& compressor) {
    if (isAvailable(compressor)) {
      list.push_back(
          {QString::fromLatin1(compressor.code), QString::fromUtf8(compressor.description)});
    }
  };
  add(*first);
  for (const Compressor& compressor : kCompressors) {
    if (&compressor != first && (compressor.containers & containerBit(container))) add(compressor);
  }
  return list;
}

}  // namespace reelcraft
