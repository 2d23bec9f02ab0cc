#include "media/avi_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "media/compressors_p.h"
#include "media/ffmpeg_p.h"
#include "media/media_error.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace reelcraft {

namespace {

const QString kCreate = QStringLiteral("create the video file");
const QString kWrite = QStringLiteral("write a frame to the video file");
const QString kFinish = QStringLiteral("finish the video file");

// A key frame at least every ten seconds, so players can seek.
constexpr int kKeyFrameSeconds = 10;
constexpr int kMaxKeyFrameInterval = 600;

// Uncompressed frames are DIBs: 24-bit rows padded to four bytes, bottom-up.
int dibStride(int width) {
  return (width * 3 + 3) & ~3;
}

QString chromaRequirement(const Compressor& compressor, QSize size) {
  const AVPixFmtDescriptor* layout = av_pix_fmt_desc_get(compressor.pixelFormat);
  const bool evenWidth = layout->log2_chroma_w > 0, evenHeight = layout->log2_chroma_h > 0;
  if ((!evenWidth || size.width() % 2 == 0) && (!evenHeight || size.height() % 2 == 0)) return {};
  const QString needs = evenWidth && evenHeight ? QStringLiteral("an even frame width and height")
                        : evenWidth             ? QStringLiteral("an even frame width")
                                                : QStringLiteral("an even frame height");
  return QStringLiteral("the video compressor \"%1\" needs %2, and %3 x %4 is not")
      .arg(QLatin1String(compressor.code), needs)
      .arg(size.width())
      .arg(size.height());
}

// A new, empty file beside `path` under a name no one else uses
// (".NAME.XXXXXX.part"), created with the permissions a new file gets;
// empty with errno set when it cannot be created.
QString createTemporaryBeside(const QString& path) {
  const QFileInfo info(path);
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    QString suffix;
    for (int i = 0; i < 6; ++i)
      suffix +=
          QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
    const QString name = info.path() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.') +
                         suffix + QStringLiteral(".part");
    const int fd =
        ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return name;
    }
    if (errno != EEXIST) return {};
  }
  return {};
}

// Writes the file's data through to the disk, so that the rename that
// follows never puts an empty file in the place of a good one after a crash.
int syncToDisk(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int synced = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return synced;
}

// The two row kernels of toYuv420: luma of one row, chroma of two. They read
// whole pixels and take the channels apart with shifts and masks, which
// vectorises better than reading interleaved bytes.
[[gnu::noinline]] void lumaRow(const Pixel* __restrict row, std::uint8_t* __restrict out,
                               int width) {
  for (int x = 0; x < width; ++x) {
    const Pixel p = row[x];
    const int b = int(p & 0xFF), g = int((p >> 8) & 0xFF), r = int((p >> 16) & 0xFF);
    out[x] = std::uint8_t(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
  }
}

[[gnu::noinline]] void chromaRow(const Pixel* __restrict top, const Pixel* __restrict bottom,
                                 std::uint8_t* __restrict u, std::uint8_t* __restrict v,
                                 int blocks) {
  for (int x = 0; x < blocks; ++x) {
    const Pixel p0 = top[2 * x], p1 = top[2 * x + 1], p2 = bottom[2 * x], p3 = bottom[2 * x + 1];
    // Blue and red of the four pixels summed side by side in one word each
    // (at most 1020, so they never carry into each other), green alone.
    const std::uint32_t rb = (p0 & 0xFF00FF) + (p1 & 0xFF00FF) + (p2 & 0xFF00FF) + (p3 & 0xFF00FF);
    const int b = int(rb & 0xFFFF), r = int(rb >> 16);
    const int g =
        int(((p0 >> 8) & 0xFF) + ((p1 >> 8) & 0xFF) + ((p2 >> 8) & 0xFF) + ((p3 >> 8) & 0xFF));
    // The sums are four pixels: divide by 4 * 256.
    u[x] = std::uint8_t(((-38 * r - 74 * g + 112 * b + 512) >> 10) + 128);
    v[x] = std::uint8_t(((112 * r - 94 * g - 18 * b + 512) >> 10) + 128);
  }
}

// 32-bit BGRX to planar 4:2:0 in the BT.601 matrix at studio range, what the
// MPEG-style compressors take; the chroma of each 2 by 2 block comes from its
// average colour. In integer steps the compiler vectorises (libswscale has no
// fast path for this conversion and would cost more than the encoder):
//   Y = (66 R + 129 G + 25 B + 128) / 256 + 16
//   U = (-38 R - 74 G + 112 B + 128) / 256 + 128
//   V = (112 R - 94 G - 18 B + 128) / 256 + 128
// The frame size is even: the writer refuses odd sizes for these compressors.
void toYuv420(ConstBitmapView bitmap, AVFrame* frame) {
  for (int y = 0; y < bitmap.height; ++y) {
    lumaRow(bitmap.row(y), frame->data[0] + std::ptrdiff_t(y) * frame->linesize[0], bitmap.width);
  }
  for (int y = 0; y + 1 < bitmap.height; y += 2) {
    chromaRow(bitmap.row(y), bitmap.row(y + 1),
              frame->data[1] + std::ptrdiff_t(y / 2) * frame->linesize[1],
              frame->data[2] + std::ptrdiff_t(y / 2) * frame->linesize[2], bitmap.width / 2);
  }
}

}  // namespace

struct AviWriter::Output {
  QString path;       // what finish() replaces
  QString temporary;  // where the frames go until then
  QSize size;
  AVRational timeBase;
  ffmpeg::IoPtr io;  // closed after the muxer is freed
  ffmpeg::OutputFormatPtr muxer;
  AVStream* stream = nullptr;
  ffmpeg::CodecContextPtr encoder;  // none for uncompressed frames
  ffmpeg::FramePtr frame;           // the encoder's input, reused for every frame
  ffmpeg::PacketPtr packet;
  ffmpeg::PacketPtr lastDib;    // the last uncompressed frame, for repeatFrame()
  ffmpeg::ScalerPtr converter;  // 32-bit pixels to the compressor's pixel format
  std::int64_t nextPts = 0;
  bool created = false;
  bool finished = false;

  // The muxer with its one stream, before any file exists.
  Output(const QString& path, QSize size, int frameRate)
      : path(path),
        size(size),
        timeBase{1, frameRate},
        packet(av_packet_alloc()),
        lastDib(av_packet_alloc()) {
    if (!packet || !lastDib) outOfMemory();
    AVFormatContext* context = nullptr;
    if (const int made = avformat_alloc_output_context2(&context, nullptr, "avi", nullptr);
        made < 0) {
      throw MediaError(kCreate, path, ffmpeg::errorText(made));
    }
    muxer.reset(context);
    stream = avformat_new_stream(context, nullptr);
    if (!stream) outOfMemory();
    stream->time_base = timeBase;
  }

  // Frees everything; the temporary file of a video that was not finished is
  // removed, and the path keeps what it had.
  ~Output() {
    muxer.reset();
    io.reset();
    if (created && !finished) QFile::remove(temporary);
  }

  [[noreturn]] void outOfMemory() const {
    throw MediaError(kCreate, path,
                     QStringLiteral("not enough memory for frames of %1 x %2")
                         .arg(size.width())
                         .arg(size.height()));
  }

  // An FFmpeg error code when the encoder refuses the settings.
  int openEncoder(const Compressor& compressor) {
    const AVCodec* codec = avcodec_find_encoder_by_name(compressor.encoder);
    encoder.reset(avcodec_alloc_context3(codec));
    if (!encoder) outOfMemory();
    encoder->width = size.width();
    encoder->height = size.height();
    encoder->time_base = timeBase;
    encoder->framerate = av_inv_q(timeBase);
    encoder->pix_fmt = compressor.pixelFormat;
    encoder->sample_aspect_ratio = {1, 1};
    encoder->gop_size = int(std::clamp<std::int64_t>(std::int64_t(timeBase.den) * kKeyFrameSeconds,
                                                     1, kMaxKeyFrameInterval));
    encoder->max_b_frames = 0;  // an AVI has no presentation times: frames stay in order
    encoder->codec_tag = compressor.tag;
    if (!(av_pix_fmt_desc_get(compressor.pixelFormat)->flags & AV_PIX_FMT_FLAG_RGB)) {
      encoder->colorspace = AVCOL_SPC_BT470BG;  // the matrix the converter uses
    }
    if (compressor.qscale > 0) {
      encoder->flags |= AV_CODEC_FLAG_QSCALE;
      encoder->global_quality = FF_QP2LAMBDA * compressor.qscale;
    }
    if (muxer->oformat->flags & AVFMT_GLOBALHEADER) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (const int opened = avcodec_open2(encoder.get(), codec, nullptr); opened < 0) return opened;
    if (const int copied = avcodec_parameters_from_context(stream->codecpar, encoder.get());
        copied < 0) {
      return copied;
    }
    stream->codecpar->codec_tag = compressor.tag;
    frame.reset(av_frame_alloc());
    if (!frame) outOfMemory();
    frame->format = encoder->pix_fmt;
    frame->width = encoder->width;
    frame->height = encoder->height;
    if (av_frame_get_buffer(frame.get(), 0) < 0) outOfMemory();
    return 0;
  }

  // Uncompressed frames need no encoder: the stream is described directly.
  void describeDibs(const Compressor& compressor) {
    AVCodecParameters* parameters = stream->codecpar;
    parameters->codec_type = AVMEDIA_TYPE_VIDEO;
    parameters->codec_id = AV_CODEC_ID_RAWVIDEO;
    parameters->codec_tag = compressor.tag;
    parameters->format = compressor.pixelFormat;
    parameters->width = size.width();
    parameters->height = size.height();
    parameters->bits_per_coded_sample = 24;
  }

  // 4:2:0 frames are converted by toYuv420 and need no libswscale context.
  bool makeConverter(const Compressor& compressor) {
    if (compressor.pixelFormat == AV_PIX_FMT_YUV420P) return true;
    converter.reset(sws_getContext(size.width(), size.height(), AV_PIX_FMT_BGR0, size.width(),
                                   size.height(), compressor.pixelFormat,
                                   SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr));
    return converter != nullptr;
  }

  // Creates the temporary file and writes the header; an FFmpeg error code
  // on failure.
  int createFile(const Compressor& compressor) {
    temporary = createTemporaryBeside(path);
    if (temporary.isEmpty()) return AVERROR(errno);
    created = true;
    AVIOContext* context = nullptr;
    if (const int opened =
            avio_open(&context, ffmpeg::fileUrl(temporary).constData(), AVIO_FLAG_WRITE);
        opened < 0) {
      return opened;
    }
    io.reset(context);
    muxer->pb = context;
    AVDictionary* options = nullptr;
    if (!compressor.encoder) av_dict_set(&options, "flipped_raw_rgb", "1", 0);
    const int header = avformat_write_header(muxer.get(), &options);
    av_dict_free(&options);
    return header;
  }

  int writePacket() {
    av_packet_rescale_ts(packet.get(), timeBase, stream->time_base);
    packet->stream_index = stream->index;
    return av_interleaved_write_frame(muxer.get(), packet.get());
  }

  // The model encoding loop: send one frame (nullptr flushes), then drain and
  // write every packet the encoder has ready.
  int encode(const AVFrame* input) {
    int result = avcodec_send_frame(encoder.get(), input);
    while (result >= 0) {
      result = avcodec_receive_packet(encoder.get(), packet.get());
      if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return 0;
      if (result >= 0) result = writePacket();
    }
    return result;
  }

  int encodeFrame(ConstBitmapView bitmap) {
    const ffmpeg::ScalerSource source(bitmap.bits, bitmap.stride * std::ptrdiff_t(sizeof(Pixel)),
                                      bitmap.width, bitmap.height);
    if (!encoder) return writeDib(source);
    const int writable = av_frame_make_writable(frame.get());
    if (writable < 0) return writable;
    if (frame->format == AV_PIX_FMT_YUV420P) {
      toYuv420(bitmap, frame.get());
    } else {
      sws_scale(converter.get(), source.planes(), source.strides(), 0, size.height(), frame->data,
                frame->linesize);
    }
    frame->pts = nextPts;
    return encode(frame.get());
  }

  int writeDib(const ffmpeg::ScalerSource& source) {
    const int stride = dibStride(size.width());
    const int allocated = av_new_packet(packet.get(), stride * size.height());
    if (allocated < 0) return allocated;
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
    av_packet_unref(lastDib.get());
    if (const int kept = av_packet_ref(lastDib.get(), packet.get()); kept < 0) return kept;
    return writeDibPacket();
  }

  int writeDibPacket() {
    packet->pts = packet->dts = nextPts;
    packet->duration = 1;
    return writePacket();
  }

  // The last frame again: the converted picture is encoded once more, or the
  // uncompressed frame written once more.
  int repeatFrame() {
    if (!encoder) {
      if (const int copied = av_packet_ref(packet.get(), lastDib.get()); copied < 0) return copied;
      return writeDibPacket();
    }
    frame->pts = nextPts;
    return encode(frame.get());
  }
};

AviWriter::AviWriter() = default;
AviWriter::~AviWriter() = default;

int AviWriter::framesWritten() const {
  return output_ ? int(output_->nextPts) : 0;
}

QString AviWriter::refusal(QSize frameSize, int frameRate, const QString& compressorCode) {
  const Compressor* compressor = findCompressor(compressorCode);
  if (!compressor)
    return QStringLiteral("the video compressor \"%1\" is unknown").arg(compressorCode);
  if (!isAvailable(*compressor)) {
    return QStringLiteral("the video compressor \"%1\" is not installed").arg(compressorCode);
  }
  if (frameRate < 1) return QStringLiteral("the frame rate %1 is not positive").arg(frameRate);
  if (frameSize.isEmpty()) {
    return QStringLiteral("the frame size %1 x %2 is empty")
        .arg(frameSize.width())
        .arg(frameSize.height());
  }
  return chromaRequirement(*compressor, frameSize);
}

void AviWriter::open(const QString& path, QSize frameSize, int frameRate,
                     const QString& compressorCode) {
  assert(!output_);
  ffmpeg::silenceLog();
  const auto fail = [&](const QString& reason) { throw MediaError(kCreate, path, reason); };

  // Everything that can be checked is checked before any file exists.
  if (const QString refused = refusal(frameSize, frameRate, compressorCode); !refused.isEmpty()) {
    fail(refused);
  }
  if (QFileInfo(path).isDir()) fail(QStringLiteral("it is a folder"));
  const Compressor* compressor = findCompressor(compressorCode);

  auto output = std::make_unique<Output>(path, frameSize, frameRate);
  if (compressor->encoder) {
    if (const int opened = output->openEncoder(*compressor); opened < 0) {
      fail(
          QStringLiteral("the video compressor \"%1\" refuses %2 x %3 at %4 frames per second (%5)")
              .arg(compressorCode)
              .arg(frameSize.width())
              .arg(frameSize.height())
              .arg(frameRate)
              .arg(ffmpeg::errorText(opened)));
    }
  } else {
    output->describeDibs(*compressor);
  }
  if (!output->makeConverter(*compressor)) {
    fail(QStringLiteral("frames cannot be converted for the video compressor \"%1\"")
             .arg(compressorCode));
  }
  // An unfinished file goes with `output` when this fails.
  if (const int created = output->createFile(*compressor); created < 0) {
    fail(ffmpeg::errorText(created));
  }
  output_ = std::move(output);
}

void AviWriter::writeFrame(ConstBitmapView frame) {
  assert(output_);
  if (QSize(frame.width, frame.height) != output_->size) {
    throw MediaError(kWrite, output_->path,
                     QStringLiteral("the frame is %1 x %2 but the video is %3 x %4")
                         .arg(frame.width)
                         .arg(frame.height)
                         .arg(output_->size.width())
                         .arg(output_->size.height()));
  }
  if (const int result = output_->encodeFrame(frame); result < 0) abandon(kWrite, result);
  ++output_->nextPts;
}

void AviWriter::repeatFrame() {
  assert(output_ && output_->nextPts > 0);
  if (const int result = output_->repeatFrame(); result < 0) abandon(kWrite, result);
  ++output_->nextPts;
}

void AviWriter::finish() {
  if (!output_) return;
  Output& output = *output_;
  int result = output.encoder ? output.encode(nullptr) : 0;
  if (result >= 0) result = av_write_trailer(output.muxer.get());
  if (result >= 0) {
    // Closing reports no write error of its own: flush and look first.
    avio_flush(output.io.get());
    result = output.io->error;
  }
  if (result >= 0) {
    AVIOContext* io = output.io.release();
    output.muxer->pb = nullptr;
    result = avio_closep(&io);
  }
  if (result < 0) abandon(kFinish, result);
  if (const int synced = syncToDisk(output.temporary); synced != 0) {
    abandon(kFinish, AVERROR(synced));
  }
  if (std::rename(QFile::encodeName(output.temporary).constData(),
                  QFile::encodeName(output.path).constData()) != 0) {
    abandon(kFinish, AVERROR(errno));
  }
  output.finished = true;
  output_.reset();
}

void AviWriter::abandon(const QString& operation, int error) {
  const QString path = output_->path;
  output_.reset();
  throw MediaError(operation, path, ffmpeg::errorText(error));
}

}  // namespace reelcraft
