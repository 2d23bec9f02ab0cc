#include "media/video_writer.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cassert>
#include <cstring>

#include "media/compressors.h"
#include "media/compressors_p.h"
#include "media/ffmpeg_p.h"
#include "media/frame_encoder.h"
#include "media/media_error.h"
#include "media/sound_encoder_p.h"
#include "media/video_temporary_p.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace reelcraft {

namespace {

const QString kCreate = QStringLiteral("create the video file");
const QString kWrite = QStringLiteral("write a frame to the video file");
const QString kFinish = QStringLiteral("finish the video file");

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

}  // namespace

struct VideoWriter::Output {
  QString path;  // what finish() replaces
  Container container;
  std::unique_ptr<VideoTemporary> temporary;  // where the frames go until then
  QSize size;
  AVRational timeBase;
  ffmpeg::IoPtr io;  // closed after the muxer is freed
  ffmpeg::OutputFormatPtr muxer;
  AVStream* stream = nullptr;
  ffmpeg::PacketPtr packet;
  std::unique_ptr<FrameEncoder> encoder;  // describes the stream; compresses writeFrame()'s frames
  std::vector<EncodedFrame> encoded;      // what it gave back, to be written
  std::unique_ptr<SoundEncoder> sound;    // with the sound stream, when there is one
  AVStream* soundStream = nullptr;
  std::int64_t framesGiven = 0;
  std::int64_t nextPts = 0;  // of the next packet written

  // The muxer with its one stream, before any file exists.
  Output(const QString& path, const VideoFormat& format)
      : path(path),
        container(format.container),
        size(format.size),
        timeBase{1, format.frameRate},
        packet(av_packet_alloc()) {
    if (!packet) outOfMemory();
    AVFormatContext* context = nullptr;
    if (const int made = avformat_alloc_output_context2(&context, nullptr,
                                                        containerInfo(container).muxer, nullptr);
        made < 0) {
      throw MediaError(kCreate, path, ffmpeg::errorText(made));
    }
    muxer.reset(context);
    // Matroska's random identifiers would make every file differ; the AVI
    // keeps the header it has always had.
    if (container != Container::Avi) context->flags |= AVFMT_FLAG_BITEXACT;
    stream = avformat_new_stream(context, nullptr);
    if (!stream) outOfMemory();
    stream->time_base = timeBase;
    stream->avg_frame_rate = av_inv_q(timeBase);
  }

  // Frees everything; the temporary file of a video that was not finished is
  // removed, and the path keeps what it had.
  ~Output() { discard(); }

  // Closes the file and removes the temporary: why it stays, or "".
  QString discard() {
    muxer.reset();
    io.reset();
    return temporary ? temporary->remove() : QString();
  }

  [[noreturn]] void outOfMemory() const {
    throw MediaError(kCreate, path,
                     QStringLiteral("not enough memory for frames of %1 x %2")
                         .arg(size.width())
                         .arg(size.height()));
  }

  // Creates the temporary file and writes the header; an FFmpeg error code
  // on failure.
  int createFile(const QString& compressor) {
    temporary = std::make_unique<VideoTemporary>(path);
    if (!temporary->exists()) return AVERROR(temporary->error());
    AVIOContext* context = nullptr;
    if (const int opened = avio_open(&context, "file:" + temporary->openName(), AVIO_FLAG_WRITE);
        opened < 0) {
      return opened;
    }
    io.reset(context);
    muxer->pb = context;
    // MP4 and MOV put their index in front once the frames are written,
    // reading the file again by this name.
    muxer->url = av_strdup("file:" + temporary->openName());
    if (!muxer->url) outOfMemory();
    AVDictionary* options = nullptr;
    if (!findCompressor(compressor)->encoder) av_dict_set(&options, "flipped_raw_rgb", "1", 0);
    if (container == Container::Mp4 || container == Container::Mov)
      av_dict_set(&options, "movflags", "+faststart", 0);
    const int header = avformat_write_header(muxer.get(), &options);
    av_dict_free(&options);
    return header;
  }

  // Writes the frames the encoder gave back; an FFmpeg error code on failure.
  int writeEncoded() {
    int result = 0;
    for (const EncodedFrame& frame : encoded) {
      if (result >= 0) result = write(frame);
    }
    encoded.clear();
    return result;
  }

  // Adds the sound stream.
  void addSound() {
    sound = std::make_unique<SoundEncoder>(container, path);
    soundStream = avformat_new_stream(muxer.get(), nullptr);
    if (!soundStream) outOfMemory();
    sound->describe(soundStream);
  }

  // What the sound encoder hands its packets to.
  std::function<void(AVPacket*)> soundWriter() {
    return [this](AVPacket* made) {
      av_packet_rescale_ts(made, sound->timeBase(), soundStream->time_base);
      made->stream_index = soundStream->index;
      if (const int written = av_interleaved_write_frame(muxer.get(), made); written < 0)
        throw MediaError(kWrite, path, ffmpeg::errorText(written));
    };
  }

  int write(const EncodedFrame& frame) {
    if (const int copied = av_packet_ref(packet.get(), frame.packet_.get()); copied < 0)
      return copied;
    packet->pts = packet->dts = nextPts++;
    packet->duration = 1;
    av_packet_rescale_ts(packet.get(), timeBase, stream->time_base);
    packet->stream_index = stream->index;
    return av_interleaved_write_frame(muxer.get(), packet.get());
  }
};

VideoWriter::VideoWriter() = default;
VideoWriter::~VideoWriter() = default;

int VideoWriter::framesWritten() const {
  return output_ ? int(output_->framesGiven) : 0;
}

QString VideoWriter::refusal(const VideoFormat& format) {
  const QString& code = format.compressor;
  const Compressor* compressor = findCompressor(code);
  if (!compressor) return QStringLiteral("the video compressor \"%1\" is unknown").arg(code);
  if (!isAvailable(*compressor))
    return QStringLiteral("the video compressor \"%1\" is not installed").arg(code);
  if (!fitsContainer(code, format.container)) {
    return QStringLiteral("the video compressor \"%1\" cannot be written in the %2 format")
        .arg(code, QLatin1String(containerInfo(format.container).name));
  }
  if (format.frameRate < 1)
    return QStringLiteral("the frame rate %1 is not positive").arg(format.frameRate);
  if (format.size.isEmpty()) {
    return QStringLiteral("the frame size %1 x %2 is empty")
        .arg(format.size.width())
        .arg(format.size.height());
  }
  if (format.bitRate < 0)
    return QStringLiteral("the bit rate %1 kbit/s is negative").arg(format.bitRate);
  if (const int side = compressor->minimumSide;
      format.size.width() < side || format.size.height() < side) {
    return QStringLiteral(
               "the video compressor \"%1\" needs frames of at least %2 x %2, and "
               "%3 x %4 is smaller")
        .arg(code)
        .arg(side)
        .arg(format.size.width())
        .arg(format.size.height());
  }
  return chromaRequirement(*compressor, format.size);
}

void VideoWriter::open(const QString& path, const VideoFormat& format, bool withSound) {
  assert(!output_);
  ffmpeg::silenceLog();
  const auto fail = [&](const QString& reason) { throw MediaError(kCreate, path, reason); };

  // Everything that can be checked is checked before any file exists.
  if (const QString refused = refusal(format); !refused.isEmpty()) fail(refused);
  if (QFileInfo(path).isDir()) fail(QStringLiteral("it is a folder"));

  auto output = std::make_unique<Output>(path, format);
  output->encoder = std::make_unique<FrameEncoder>(format, path);
  output->encoder->describe(output->stream->codecpar);
  if (withSound) output->addSound();
  if (const int created = output->createFile(format.compressor); created < 0) {
    output_ = std::move(output);
    abandon(kCreate, created);
  }
  output_ = std::move(output);
}

void VideoWriter::writeFrame(ConstBitmapView frame) {
  assert(output_);
  if (QSize(frame.width, frame.height) != output_->size) {
    throw MediaError(kWrite, output_->path,
                     QStringLiteral("the frame is %1 x %2 but the video is %3 x %4")
                         .arg(frame.width)
                         .arg(frame.height)
                         .arg(output_->size.width())
                         .arg(output_->size.height()));
  }
  try {
    output_->encoder->encode(frame, output_->encoded);
  } catch (const MediaError& e) {
    abandon(e);
  }
  ++output_->framesGiven;
  if (const int result = output_->writeEncoded(); result < 0) abandon(kWrite, result);
}

void VideoWriter::writeSound(const float* interleaved, int frames) {
  assert(output_ && output_->sound);
  try {
    output_->sound->encode(interleaved, frames, output_->soundWriter());
  } catch (const MediaError& e) {
    abandon(e);
  }
}

void VideoWriter::writeEncoded(const EncodedFrame& frame) {
  assert(output_);
  if (const int result = output_->write(frame); result < 0) abandon(kWrite, result);
  ++output_->framesGiven;
}

void VideoWriter::finish() {
  if (!output_) return;
  Output& output = *output_;
  int result = 0;
  try {
    output.encoder->flush(output.encoded);
    result = output.writeEncoded();
    if (output.sound && result >= 0) output.sound->flush(output.soundWriter());
  } catch (const MediaError& e) {
    abandon(e);
  }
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
  // The data reaches the disk before the rename, so that a crash never puts
  // an empty file in the place of a good one.
  if (const int synced = output.temporary->sync(); synced != 0) abandon(kFinish, AVERROR(synced));
  if (const int renamed = output.temporary->replace(); renamed != 0) {
    abandon(kFinish, AVERROR(renamed));
  }
  output_.reset();
}

QString VideoWriter::discard() {
  if (!output_) return {};
  const QString stays = output_->discard();
  output_.reset();
  return stays;
}

void VideoWriter::abandon(const QString& operation, int error) {
  abandon(MediaError(operation, output_->path, ffmpeg::errorText(error)));
}

void VideoWriter::abandon(const MediaError& error) {
  const QString stays = discard();
  if (stays.isEmpty()) throw error;
  throw MediaError(error.operation(), error.file(), error.reason() + QStringLiteral("; ") + stays);
}

}  // namespace reelcraft
