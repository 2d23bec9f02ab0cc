#include "media/frame_encoder.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "media/compressors_p.h"
#include "media/ffmpeg_p.h"
#include "media/media_error.h"
#include "media/yuv420.h"

extern "C" {
#include <libavutil/pixdesc.h>
#include <x264.h>
}

namespace reelcraft {

namespace {

const QString kCreate = QStringLiteral("create the video file");
const QString kWrite = QStringLiteral("write a frame to the video file");

constexpr int kKeyFrameSeconds = 10;
constexpr int kMaxKeyFrameInterval = 600;

// High-definition video, whose colours are BT.709, starts at 720 lines.
constexpr int kHdLines = 720;

// SVT-AV1 writes notes of its own to standard error unless its environment
// says otherwise; it reads it whenever an encoder is made. Set while the
// process starts and has one thread; a value the user gives stays.
[[maybe_unused]] const bool kSvtAv1Quiet = ::setenv("SVT_LOG", "0", 0) == 0;

// Uncompressed frames are DIBs: 24-bit rows padded to four bytes, bottom-up.
int dibStride(int width) {
  return (width * 3 + 3) & ~3;
}

// x264's parameters, "asm=" with the instruction sets it finds on this
// machine less AVX-512. Its AVX-512 macroblock-tree propagation works through
// eight macroblocks at a time without masking the end of a row, so when a
// row is not a multiple of eight macroblocks long (800 or 1080 pixels wide)
// it adds in costs read from memory the encoder never wrote: the same frames
// then give a file that differs by a few encoder decisions from run to run.
// Its other instruction sets give the same bytes every time.
const std::string& x264Parameters() {
  static const std::string parameters = [] {
    x264_param_t defaults;
    x264_param_default(&defaults);
    return "asm=" + std::to_string(defaults.cpu & ~X264_CPU_AVX512);
  }();
  return parameters;
}

// Compressors whose every frame stands alone.
bool intraOnly(const Compressor& compressor) {
  if (!compressor.encoder) return true;
  const AVCodec* codec = avcodec_find_encoder_by_name(compressor.encoder);
  const AVCodecDescriptor* descriptor = codec ? avcodec_descriptor_get(codec->id) : nullptr;
  return descriptor && (descriptor->props & AV_CODEC_PROP_INTRA_ONLY);
}

}  // namespace

bool EncodedFrame::key() const {
  return packet_ && (packet_->flags & AV_PKT_FLAG_KEY);
}

struct FrameEncoder::State {
  const Compressor& compressor;
  VideoFormat format;
  QSize size;
  YuvMatrix matrix;
  QString path;
  ffmpeg::CodecContextPtr encoder;  // none for uncompressed frames
  ffmpeg::FramePtr frame;           // the encoder's input, reused for every frame
  ffmpeg::PacketPtr packet;
  std::shared_ptr<const AVPacket> lastDib;  // the last uncompressed frame, for repeat()
  ffmpeg::ScalerPtr converter;              // 32-bit pixels to the compressor's pixel format
  std::int64_t nextPts = 0;
  bool flushed = false;

  State(const Compressor& compressor, const VideoFormat& format, const QString& path)
      : compressor(compressor),
        format(format),
        size(format.size),
        matrix(FrameEncoder::matrix(format)),
        path(path),
        packet(av_packet_alloc()) {
    if (!packet) outOfMemory();
  }

  // SVT-AV1 never returns from an encoder that was told the frames end
  // before it had one, nor from closing one that was not told: an encoder
  // left unfinished (a video stopped or failed) is given a frame when it has
  // none, then told.
  ~State() {
    if (!encoder || flushed || !avcodec_is_open(encoder.get())) return;
    if (nextPts == 0) avcodec_send_frame(encoder.get(), frame.get());
    if (avcodec_send_frame(encoder.get(), nullptr) >= 0)
      avcodec_receive_packet(encoder.get(), packet.get());
  }
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  [[noreturn]] void outOfMemory() const {
    throw MediaError(kCreate, path,
                     QStringLiteral("not enough memory for frames of %1 x %2")
                         .arg(size.width())
                         .arg(size.height()));
  }
  [[noreturn]] void fail(int error) const {
    throw MediaError(kWrite, path, ffmpeg::errorText(error));
  }

  // An FFmpeg error code when the encoder refuses the settings.
  int openEncoder() {
    const AVCodec* codec = avcodec_find_encoder_by_name(compressor.encoder);
    encoder.reset(avcodec_alloc_context3(codec));
    if (!encoder) outOfMemory();
    const int frameRate = format.frameRate;
    encoder->width = size.width();
    encoder->height = size.height();
    encoder->time_base = {1, frameRate};
    encoder->framerate = {frameRate, 1};
    encoder->pix_fmt = compressor.pixelFormat;
    encoder->sample_aspect_ratio = {1, 1};
    encoder->gop_size = keyFrameInterval(QString::fromLatin1(compressor.code), frameRate);
    // Frames stay in order: an AVI has no presentation times, and the
    // writer numbers the frames as they come.
    encoder->max_b_frames = 0;
    // One thread: the same frames give the same file on every machine. The
    // conversion encodes parts of the video side by side instead.
    encoder->thread_count = 1;
    const bool avi = format.container == Container::Avi;
    if (avi) encoder->codec_tag = compressor.tag;
    if (!(av_pix_fmt_desc_get(compressor.pixelFormat)->flags & AV_PIX_FMT_FLAG_RGB)) {
      encoder->colorspace = AVCOL_SPC_BT470BG;  // the matrix bgrxToYuv420 uses
    }
    if (!avi && compressor.pixelFormat == AV_PIX_FMT_YUV420P) {
      const bool hd = matrix == YuvMatrix::Bt709;
      encoder->colorspace = hd ? AVCOL_SPC_BT709 : AVCOL_SPC_SMPTE170M;
      encoder->color_primaries = hd ? AVCOL_PRI_BT709 : AVCOL_PRI_SMPTE170M;
      encoder->color_trc = hd ? AVCOL_TRC_BT709 : AVCOL_TRC_SMPTE170M;
      encoder->color_range = AVCOL_RANGE_MPEG;
    }
    // Every container but the AVI keeps the compressor's header once, in
    // the file's header; in an AVI the compressors repeat theirs in the
    // stream.
    if (!avi) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    if (compressor.fixedOptions)
      av_dict_parse_string(&options, compressor.fixedOptions, "=", ";", 0);
    if (std::strcmp(compressor.encoder, "libx264") == 0)
      av_dict_set(&options, "x264-params", x264Parameters().c_str(), 0);
    const int level = compressor.level(format.quality);
    if (format.bitRate > 0 && compressor.control != QualityControl::None) {
      encoder->bit_rate = std::int64_t(format.bitRate) * 1000;
    } else if (compressor.control == QualityControl::Qscale) {
      // The quantiser comes with each frame; none gives the encoder's
      // lowest, 2.
      encoder->flags |= AV_CODEC_FLAG_QSCALE;
      if (level > 0) encoder->qmin = std::min(encoder->qmin, level);
    } else if (level > 0 && compressor.control == QualityControl::Crf) {
      av_dict_set_int(&options, "crf", level, 0);
    }
    const int opened = avcodec_open2(encoder.get(), codec, &options);
    av_dict_free(&options);
    if (opened < 0) return opened;
    frame.reset(av_frame_alloc());
    if (!frame) outOfMemory();
    frame->format = encoder->pix_fmt;
    frame->width = encoder->width;
    frame->height = encoder->height;
    if (av_frame_get_buffer(frame.get(), 0) < 0) outOfMemory();
    return 0;
  }

  // 4:2:0 frames are converted by bgrxToYuv420 and need no libswscale context.
  bool makeConverter() {
    if (compressor.pixelFormat == AV_PIX_FMT_YUV420P) return true;
    converter.reset(sws_getContext(size.width(), size.height(), AV_PIX_FMT_BGR0, size.width(),
                                   size.height(), compressor.pixelFormat,
                                   SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr));
    return converter != nullptr;
  }

  // The packet just made, handed over to a frame of its own.
  EncodedFrame take() {
    AVPacket* taken = av_packet_alloc();
    if (!taken) outOfMemory();
    av_packet_move_ref(taken, packet.get());
    EncodedFrame frame;
    frame.packet_ = std::shared_ptr<const AVPacket>(taken, [](const AVPacket* p) {
      AVPacket* owned = const_cast<AVPacket*>(p);
      av_packet_free(&owned);
    });
    return frame;
  }

  // The model encoding loop: send one frame (nullptr flushes), then drain
  // every packet the encoder has ready.
  void encode(const AVFrame* input, std::vector<EncodedFrame>& out) {
    int result = avcodec_send_frame(encoder.get(), input);
    while (result >= 0) {
      result = avcodec_receive_packet(encoder.get(), packet.get());
      if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return;
      if (result >= 0) out.push_back(take());
    }
    fail(result);
  }

  void encodeFrame(ConstBitmapView bitmap, std::vector<EncodedFrame>& out) {
    const ffmpeg::ScalerSource source(bitmap.bits, bitmap.stride * std::ptrdiff_t(sizeof(Pixel)),
                                      bitmap.width, bitmap.height);
    if (!encoder) return dib(source, out);
    if (const int writable = av_frame_make_writable(frame.get()); writable < 0) fail(writable);
    if (frame->format == AV_PIX_FMT_YUV420P) {
      bgrxToYuv420(bitmap,
                   {frame->data[0], frame->linesize[0], frame->data[1], frame->linesize[1],
                    frame->data[2], frame->linesize[2]},
                   matrix);
    } else {
      sws_scale(converter.get(), source.planes(), source.strides(), 0, size.height(), frame->data,
                frame->linesize);
    }
    repeat(out);
  }

  void dib(const ffmpeg::ScalerSource& source, std::vector<EncodedFrame>& out) {
    const int stride = dibStride(size.width());
    if (const int allocated = av_new_packet(packet.get(), stride * size.height()); allocated < 0) {
      fail(allocated);
    }
    // Converted straight into the packet, last row first.
    const int padding = stride - size.width() * 3;
    for (int y = 0; y < size.height() && padding > 0; ++y) {
      std::memset(packet->data + std::ptrdiff_t(y) * stride + size.width() * 3, 0, padding);
    }
    const ffmpeg::PackedTarget target(packet->data + std::ptrdiff_t(size.height() - 1) * stride,
                                      -stride);
    sws_scale(converter.get(), source.planes(), source.strides(), 0, size.height(), target.planes,
              target.strides);
    packet->flags |= AV_PKT_FLAG_KEY;
    EncodedFrame frame = take();
    lastDib = frame.packet_;
    out.push_back(std::move(frame));
  }

  // The last frame again: the converted picture is encoded once more, or the
  // uncompressed frame given once more.
  void repeat(std::vector<EncodedFrame>& out) {
    if (!encoder) {
      EncodedFrame frame;
      frame.packet_ = lastDib;
      out.push_back(std::move(frame));
      return;
    }
    frame->pts = nextPts++;
    if (compressor.control == QualityControl::Qscale)
      frame->quality = FF_QP2LAMBDA * compressor.level(format.quality);
    encode(frame.get(), out);
  }
};

FrameEncoder::FrameEncoder(const VideoFormat& format, const QString& path) {
  const QString& code = format.compressor;
  const Compressor* compressor = findCompressor(code);
  if (!compressor) {
    throw MediaError(kCreate, path,
                     QStringLiteral("the video compressor \"%1\" is unknown").arg(code));
  }
  state_ = std::make_unique<State>(*compressor, format, path);
  if (compressor->encoder) {
    if (const int opened = state_->openEncoder(); opened < 0) {
      throw MediaError(
          kCreate, path,
          QStringLiteral("the video compressor \"%1\" refuses %2 x %3 at %4 frames per second (%5)")
              .arg(code)
              .arg(format.size.width())
              .arg(format.size.height())
              .arg(format.frameRate)
              .arg(ffmpeg::errorText(opened)));
    }
  }
  if (!state_->makeConverter()) {
    throw MediaError(
        kCreate, path,
        QStringLiteral("frames cannot be converted for the video compressor \"%1\"").arg(code));
  }
}

FrameEncoder::~FrameEncoder() = default;

void FrameEncoder::encode(ConstBitmapView frame, std::vector<EncodedFrame>& out) {
  state_->encodeFrame(frame, out);
}

void FrameEncoder::repeat(std::vector<EncodedFrame>& out) {
  state_->repeat(out);
}

void FrameEncoder::flush(std::vector<EncodedFrame>& out) {
  // One given no frame holds none (and SVT-AV1's would wait for one forever).
  if (!state_->encoder || state_->nextPts == 0) return;
  state_->flushed = true;
  state_->encode(nullptr, out);
}

int FrameEncoder::keyFrameInterval(const QString& code, int frameRate) {
  const Compressor* compressor = findCompressor(code);
  if (!compressor || intraOnly(*compressor)) return 1;
  return int(std::clamp<std::int64_t>(std::int64_t(frameRate) * kKeyFrameSeconds, 1,
                                      kMaxKeyFrameInterval));
}

YuvMatrix FrameEncoder::matrix(const VideoFormat& format) {
  return format.container != Container::Avi && format.size.height() >= kHdLines ? YuvMatrix::Bt709
                                                                                : YuvMatrix::Bt601;
}

void FrameEncoder::describe(AVCodecParameters* parameters) const {
  const State& state = *state_;
  if (state.encoder) {
    if (avcodec_parameters_from_context(parameters, state.encoder.get()) < 0) state.outOfMemory();
    return;
  }
  // Uncompressed frames need no encoder: the stream is described directly.
  parameters->codec_type = AVMEDIA_TYPE_VIDEO;
  parameters->codec_id = AV_CODEC_ID_RAWVIDEO;
  parameters->codec_tag = state.compressor.tag;
  parameters->format = state.compressor.pixelFormat;
  parameters->width = state.size.width();
  parameters->height = state.size.height();
  parameters->bits_per_coded_sample = 24;
}

}  // namespace reelcraft
