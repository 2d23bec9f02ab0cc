#pragma once

// Private to the media library: the soundtrack's encoder inside the video
// writer.

#include <QString>
#include <functional>

#include "media/ffmpeg_p.h"
#include "media/video_format.h"

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libswresample/swresample.h>
}

namespace reelcraft {

// Compresses 48 kHz stereo (interleaved floats) in the container's usual
// sound format: AAC in MP4 and MOV, Opus in MKV and WebM, 16-bit PCM in an
// AVI. The encoder runs on one thread, so the same sound gives the same
// bytes.
//
// Failures throw MediaError naming `path`, the video file being made.
class SoundEncoder {
 public:
  SoundEncoder(Container container, const QString& path);

  // The stream's description for the file's header.
  void describe(AVStream* stream) const;
  AVRational timeBase() const { return encoder_->time_base; }

  // Compresses `frames` frames; `write` takes each packet made.
  void encode(const float* interleaved, int frames, const std::function<void(AVPacket*)>& write);
  // The rest, padded to a whole encoder frame; nothing may follow.
  void flush(const std::function<void(AVPacket*)>& write);

  // The name of the encoder used for a container.
  static const char* encoderName(Container container);

 private:
  static void freeResampler(SwrContext* c) { swr_free(&c); }
  using FifoPtr = std::unique_ptr<AVAudioFifo, ffmpeg::FreeWith<AVAudioFifo, av_audio_fifo_free>>;
  using ResamplerPtr = std::unique_ptr<SwrContext, ffmpeg::FreeWith<SwrContext, freeResampler>>;

  void send(const AVFrame* frame, const std::function<void(AVPacket*)>& write);
  void encodeBlock(int frames, const std::function<void(AVPacket*)>& write);
  [[noreturn]] void fail(int code) const;

  QString path_;
  ffmpeg::CodecContextPtr encoder_;
  ResamplerPtr converter_;  // interleaved floats to the encoder's samples
  FifoPtr fifo_;            // converted samples waiting for a whole encoder frame
  ffmpeg::FramePtr frame_;
  ffmpeg::PacketPtr packet_;
  int blockSize_;
  std::int64_t nextPts_ = 0;
};

}  // namespace reelcraft
