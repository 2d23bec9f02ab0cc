#include <QByteArray>
#include <cstdint>
#include <cstring>
#include <optional>

#include "media/ffmpeg_p.h"
#include "media/image_decoders_p.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace reelcraft::decoders {

namespace {

// Still pictures arrive through FFmpeg's image pipe demuxers, moving ones only
// from the kinds of video file the photo masks name. Anything else FFmpeg can
// open (playlists and the like, which would open further files) is refused.
bool allowedDemuxer(const AVInputFormat* format) {
  const QByteArray name(format->name);
  return name.endsWith("_pipe") || name == "avi" || name == "mpeg" || name == "mpegvideo" ||
         name == "asf";
}

struct Input {
  ffmpeg::IoPtr io;  // declared first: the demuxer reads through it until it is closed
  ffmpeg::InputFormatPtr demuxer;
  const AVCodec* decoder = nullptr;
  int stream = -1;
};

// FFmpeg asks while it reads whether to give up.
int giveUp(void* file) {
  return static_cast<const PhotoFile*>(file)->stop.stop_requested() ? 1 : 0;
}

// The file opened as FFmpeg recognises it by its content alone, with a video
// stream it can decode; nullopt when it is not such a file.
std::optional<Input> openInput(const PhotoFile& file) {
  ffmpeg::silenceLog();
  const QString& path = file.path;
  const QByteArray url = "file:" + file.opened;
  const AVIOInterruptCB interrupt{giveUp, const_cast<PhotoFile*>(&file)};
  Input input;
  AVIOContext* io = nullptr;
  if (avio_open2(&io, url.constData(), AVIO_FLAG_READ, &interrupt, nullptr) < 0)
    return std::nullopt;
  input.io.reset(io);

  // Probing with an empty name leaves the file name out of the decision.
  const AVInputFormat* format = nullptr;
  if (av_probe_input_buffer2(io, &format, "", nullptr, 0, 0) < 0 || !format ||
      !allowedDemuxer(format)) {
    return std::nullopt;
  }
  AVFormatContext* context = avformat_alloc_context();
  if (!context) failMemory(path, {});
  context->pb = io;
  context->interrupt_callback = interrupt;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  const int opened = avformat_open_input(&context, url.constData(), format, &options);
  av_dict_free(&options);
  if (opened < 0) return std::nullopt;  // the context is already freed
  input.demuxer.reset(context);

  if (avformat_find_stream_info(context, nullptr) < 0) return std::nullopt;
  input.stream = av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, &input.decoder, 0);
  if (input.stream < 0 || !input.decoder) return std::nullopt;
  return input;
}

ffmpeg::CodecContextPtr openDecoder(const Input& input, const QString& path) {
  ffmpeg::CodecContextPtr decoder(avcodec_alloc_context3(input.decoder));
  if (!decoder) failMemory(path, {});
  const AVStream* stream = input.demuxer->streams[input.stream];
  checkPhotoSize(path, {stream->codecpar->width, stream->codecpar->height});
  // The decoder refuses pictures that grow beyond the limit on their own.
  decoder->max_pixels = kMaxPhotoPixels;
  int result = avcodec_parameters_to_context(decoder.get(), stream->codecpar);
  if (result >= 0) result = avcodec_open2(decoder.get(), input.decoder, nullptr);
  if (result < 0) {
    failRead(path,
             QStringLiteral("its %1 data cannot be decoded (%2)")
                 .arg(QString::fromUtf8(input.decoder->long_name), ffmpeg::errorText(result)));
  }
  return decoder;
}

// Decodes up to the first picture. A damaged packet is passed over in the hope
// of a good one later; its error is the reason given if none comes.
void decodeFirstPicture(Input& input, AVCodecContext* decoder, AVFrame* frame,
                        const QString& path) {
  ffmpeg::PacketPtr packet(av_packet_alloc());
  if (!packet) failMemory(path, {});
  int lastError = AVERROR_INVALIDDATA;
  for (;;) {
    const int received = avcodec_receive_frame(decoder, frame);
    if (received == 0) return;
    if (received == AVERROR_EOF) {
      failRead(path, QStringLiteral("it holds no picture that can be decoded (%1)")
                         .arg(ffmpeg::errorText(lastError)));
    }
    if (received != AVERROR(EAGAIN)) failRead(path, ffmpeg::errorText(received));

    int read = 0;
    while ((read = av_read_frame(input.demuxer.get(), packet.get())) >= 0 &&
           packet->stream_index != input.stream) {
      av_packet_unref(packet.get());
    }
    if (read < 0) {
      avcodec_send_packet(decoder, nullptr);  // the end: drain what the decoder holds
      continue;
    }
    const int sent = avcodec_send_packet(decoder, packet.get());
    av_packet_unref(packet.get());
    if (sent < 0) lastError = sent;
  }
}

QImage toImage(const AVFrame* frame, const QString& path) {
  const auto format = AVPixelFormat(frame->format);
  ffmpeg::ScalerPtr scaler(sws_getContext(
      frame->width, frame->height, format, frame->width, frame->height, AV_PIX_FMT_BGR0,
      SWS_BILINEAR | SWS_FULL_CHR_H_INT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr));
  if (!scaler) {
    failRead(path, QStringLiteral("its pixel format %1 cannot be converted")
                       .arg(QString::fromUtf8(av_get_pix_fmt_name(format))));
  }
  // The picture's own colour matrix and range where it is YUV.
  sws_setColorspaceDetails(scaler.get(), sws_getCoefficients(frame->colorspace),
                           frame->color_range == AVCOL_RANGE_JPEG,
                           sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
  checkPhotoSize(path, {frame->width, frame->height});
  QImage image = allocated(QImage(frame->width, frame->height, QImage::Format_RGB32), path,
                           {frame->width, frame->height});
  const ffmpeg::PackedTarget target(image.bits(), int(image.bytesPerLine()));
  sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, target.planes,
            target.strides);
  return image;
}

}  // namespace

QImage readTga(const QString& path, QByteArrayView data) {
  ffmpeg::silenceLog();
  const auto* header = reinterpret_cast<const std::uint8_t*>(data.data());
  if (data.size() >= 18) {
    checkPhotoSize(path, {header[12] | header[13] << 8, header[14] | header[15] << 8});
  }
  const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_TARGA);
  if (!codec) failRead(path, QStringLiteral("TGA pictures cannot be decoded here"));
  ffmpeg::CodecContextPtr decoder(avcodec_alloc_context3(codec));
  const ffmpeg::PacketPtr packet(av_packet_alloc());
  const ffmpeg::FramePtr frame(av_frame_alloc());
  if (!decoder || !packet || !frame) failMemory(path, {});
  decoder->max_pixels = kMaxPhotoPixels;
  // The whole file is the one packet of the picture.
  int result = avcodec_open2(decoder.get(), codec, nullptr);
  if (result >= 0) result = av_new_packet(packet.get(), int(data.size()));
  if (result >= 0) {
    std::memcpy(packet->data, data.data(), std::size_t(data.size()));
    result = avcodec_send_packet(decoder.get(), packet.get());
  }
  if (result >= 0) result = avcodec_send_packet(decoder.get(), nullptr);
  if (result >= 0) result = avcodec_receive_frame(decoder.get(), frame.get());
  if (result < 0) {
    failRead(path,
             QStringLiteral("its TGA data cannot be decoded (%1)").arg(ffmpeg::errorText(result)));
  }
  return toImage(frame.get(), path);
}

bool ffmpegRecognises(const PhotoFile& file) {
  return openInput(file).has_value();
}

std::optional<QImage> readFirstFrame(const PhotoFile& file) {
  const QString& path = file.path;
  std::optional<Input> input = openInput(file);
  if (!input) return std::nullopt;
  checkStop(file);
  const ffmpeg::CodecContextPtr decoder = openDecoder(*input, path);
  const ffmpeg::FramePtr frame(av_frame_alloc());
  if (!frame) failMemory(path, {});
  decodeFirstPicture(*input, decoder.get(), frame.get(), path);
  checkStop(file);
  return toImage(frame.get(), path);
}

}  // namespace reelcraft::decoders
