#pragma once

// Private to the media library: owners for FFmpeg objects and the crossing
// from FFmpeg error codes to text.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace reelcraft::ffmpeg {

// Every FFmpeg object lives in one of these, so it is freed on every path.
// The deleters are named functions rather than lambdas: a lambda's type in a
// header differs from one file to the next, and classes that hold these
// pointers are shared between files.
template <typename T, void (*Free)(T*)>
struct FreeWith {
  void operator()(T* object) const { Free(object); }
};
inline void closeInput(AVFormatContext* c) {
  avformat_close_input(&c);
}
inline void closeIo(AVIOContext* c) {
  avio_closep(&c);
}
inline void freeCodecContext(AVCodecContext* c) {
  avcodec_free_context(&c);
}
inline void freeFrame(AVFrame* f) {
  av_frame_free(&f);
}
inline void freePacket(AVPacket* p) {
  av_packet_free(&p);
}
using InputFormatPtr = std::unique_ptr<AVFormatContext, FreeWith<AVFormatContext, closeInput>>;
using OutputFormatPtr =
    std::unique_ptr<AVFormatContext, FreeWith<AVFormatContext, avformat_free_context>>;
using IoPtr = std::unique_ptr<AVIOContext, FreeWith<AVIOContext, closeIo>>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, FreeWith<AVCodecContext, freeCodecContext>>;
using FramePtr = std::unique_ptr<AVFrame, FreeWith<AVFrame, freeFrame>>;
using PacketPtr = std::unique_ptr<AVPacket, FreeWith<AVPacket, freePacket>>;
using ScalerPtr = std::unique_ptr<SwsContext, FreeWith<SwsContext, sws_freeContext>>;

// libswscale reads four plane pointers and four strides from each of its
// array arguments; a packed picture fills the first and leaves the rest empty.
struct PackedTarget {
  PackedTarget(std::uint8_t* bits, int stride) : planes{bits}, strides{stride} {}

  std::uint8_t* planes[4];
  int strides[4];
};

// A 32-bit picture as libswscale's source. Its converters read a few pixels
// past the end of rows narrower than 8 pixels, past the picture's last byte
// too; such narrow pictures are copied into wider rows with a spare row below.
class ScalerSource {
 public:
  ScalerSource(const void* bits, std::ptrdiff_t strideBytes, int width, int height);

  const std::uint8_t* const* planes() const { return planes_; }
  const int* strides() const { return strides_; }

 private:
  static constexpr int kMinWidth = 8;
  std::vector<std::uint32_t> copy_;
  const std::uint8_t* planes_[4];
  int strides_[4];
};

// FFmpeg's description of an error code, e.g. "No space left on device".
QString errorText(int code);

// The path as FFmpeg's file protocol expects it: always through "file:", so
// that no part of a file name is taken for another protocol.
QByteArray fileUrl(const QString& path);

// FFmpeg speaks only through our own messages; its log would go to standard
// error in the middle of the program's output.
void silenceLog();

}  // namespace reelcraft::ffmpeg
