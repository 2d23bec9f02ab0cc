/*
 * Encodes the video's stereo float sound. The constructor picks and opens the container's encoder,
 * then builds a swresample converter from interleaved floats to the encoder's sample format at the
 * same rate, and an audio FIFO. encode() converts each call's samples, queues them, and encodes
 * every whole block of blockSize_ frames. flush() encodes what is left and then drains the encoder
 * with a null frame, so it comes last. Each packet goes to the caller's write callback. Timestamps
 * count samples, matching the 1/kAudioRate time base that describe() copies into the stream.
 */
#include <algorithm>

#include "media/audio_reader.h"
#include "media/media_error.h"
#include "media/sound_encoder_p.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace reelcraft {

namespace {

// This is the operation named by every failure that fail() throws.
const QString kWrite = QStringLiteral("write the sound to the video file");

// For the encoders that take any number of samples at a time (PCM).
constexpr int kPcmBlock = 1024;

int bitRate(Container container) {
  switch (container) {
    case Container::Mkv:
    case Container::Webm:
      return 128000;  // Opus, transparent for music at this rate
    default:
      return 192000;
  }
}

}  // namespace

// Container::Avi breaks out of the switch and gets PCM from the return below it.
const char* SoundEncoder::encoderName(Container container) {
  switch (container) {
    case Container::Mp4:
    case Container::Mov:
      return "aac";
    case Container::Mkv:
    case Container::Webm:
      return "libopus";
    case Container::Avi:
      break;
  }
  // An AVI cannot say how many samples an MP3 encoder put before the sound,
  // which would then come late and last longer than the video.
  return "pcm_s16le";
}

SoundEncoder::SoundEncoder(Container container, const QString& path)
    : path_(path), frame_(av_frame_alloc()), packet_(av_packet_alloc()) {
  const char* name = encoderName(container);
  const AVCodec* codec = avcodec_find_encoder_by_name(name);
  if (!codec) {
    throw MediaError(
        QStringLiteral("create the video file"), path,
        QStringLiteral("the sound encoder %1 is not installed").arg(QLatin1String(name)));
  }
  encoder_.reset(avcodec_alloc_context3(codec));
  // The frame and packet were allocated in the initialiser list, so all three allocations are
  // checked together here.
  if (!encoder_ || !frame_ || !packet_) fail(AVERROR(ENOMEM));
  encoder_->sample_rate = kAudioRate;
  encoder_->time_base = {1, kAudioRate};
  encoder_->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
  // The format used is the first one the codec lists, or S16 when the codec lists none.
  encoder_->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
  if (codec->id != AV_CODEC_ID_PCM_S16LE) encoder_->bit_rate = bitRate(container);
  encoder_->thread_count = 1;
  // With the global header flag the codec's setup data goes into extradata, which describe()
  // copies into the stream parameters. AVI is left without it.
  if (container != Container::Avi) encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (const int opened = avcodec_open2(encoder_.get(), codec, nullptr); opened < 0) fail(opened);
  // The encoder sets frame_size on open and leaves it at 0 for encoders that take any length, such
  // as PCM; those get kPcmBlock.
  blockSize_ = encoder_->frame_size > 0 ? encoder_->frame_size : kPcmBlock;

  SwrContext* converter = nullptr;
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  int made = swr_alloc_set_opts2(&converter, &stereo, encoder_->sample_fmt, kAudioRate, &stereo,
                                 AV_SAMPLE_FMT_FLT, kAudioRate, 0, nullptr);
  // Ownership is taken before swr_init, so the context is freed if init fails.
  converter_.reset(converter);
  if (made >= 0) made = swr_init(converter);
  if (made < 0) fail(made);
  // The capacity of one block is only a starting size; av_audio_fifo_write enlarges the FIFO as
  // needed.
  fifo_.reset(av_audio_fifo_alloc(encoder_->sample_fmt, kAudioChannels, blockSize_));
  if (!fifo_) fail(AVERROR(ENOMEM));
}

void SoundEncoder::fail(int code) const {
  throw MediaError(kWrite, path_, ffmpeg::errorText(code));
}

void SoundEncoder::describe(AVStream* stream) const {
  if (const int copied = avcodec_parameters_from_context(stream->codecpar, encoder_.get());
      copied < 0) {
    fail(copied);
  }
  stream->time_base = encoder_->time_base;
}

void SoundEncoder::encode(const float* interleaved, int frames,
                          const std::function<void(AVPacket*)>& write) {
  // Same rate and layout: the conversion changes only the sample format, so
  // it gives back every frame at once.
  ffmpeg::FramePtr converted(av_frame_alloc());
  if (!converted) fail(AVERROR(ENOMEM));
  converted->format = encoder_->sample_fmt;
  converted->nb_samples = frames;
  if (int made = av_channel_layout_copy(&converted->ch_layout, &encoder_->ch_layout);
      made < 0 || (made = av_frame_get_buffer(converted.get(), 0)) < 0) {
    fail(made);
  }
  const auto* input = reinterpret_cast<const std::uint8_t*>(interleaved);
  const int done = swr_convert(converter_.get(), converted->extended_data, frames, &input, frames);
  if (done < 0) fail(done);
  // A write that stores fewer than `done` samples is reported as out of memory.
  if (av_audio_fifo_write(fifo_.get(), reinterpret_cast<void**>(converted->extended_data), done) <
      done) {
    fail(AVERROR(ENOMEM));
  }
  while (av_audio_fifo_size(fifo_.get()) >= blockSize_) encodeBlock(blockSize_, write);
}

void SoundEncoder::flush(const std::function<void(AVPacket*)>& write) {
  if (const int rest = av_audio_fifo_size(fifo_.get()); rest > 0) {
    // The last frame, short where the encoder takes it so and padded with
    // silence where it needs whole frames.
    const bool variable = encoder_->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE;
    // A fixed-size encoder gets a whole block, and encodeBlock() leaves the part past `rest`
    // silent.
    encodeBlock(variable || encoder_->frame_size == 0 ? rest : blockSize_, write);
  }
  // The null frame puts the encoder into draining; send() returns once it reports AVERROR_EOF.
  send(nullptr, write);
}

void SoundEncoder::encodeBlock(int frames, const std::function<void(AVPacket*)>& write) {
  // av_frame_get_buffer needs a frame without buffers, so the previous block's references are
  // released first.
  av_frame_unref(frame_.get());
  frame_->format = encoder_->sample_fmt;
  frame_->nb_samples = frames;
  frame_->sample_rate = kAudioRate;
  int made = av_channel_layout_copy(&frame_->ch_layout, &encoder_->ch_layout);
  if (made >= 0) made = av_frame_get_buffer(frame_.get(), 0);
  if (made < 0) fail(made);
  // The whole frame is silenced before the FIFO is read, so a short read leaves the padding
  // silent.
  av_samples_set_silence(frame_->extended_data, 0, frames, kAudioChannels,
                         AVSampleFormat(frame_->format));
  av_audio_fifo_read(fifo_.get(), reinterpret_cast<void**>(frame_->extended_data),
                     std::min(frames, av_audio_fifo_size(fifo_.get())));
  frame_->pts = nextPts_;
  // The pts advances by the frame count, padding included, so each block starts where the previous
  // one ended in samples.
  nextPts_ += frames;
  send(frame_.get(), write);
}

// Packets are received until EAGAIN (the encoder wants more input) or EOF (it is drained). Any
// other negative result, including a failed send, reaches fail().
void SoundEncoder::send(const AVFrame* frame, const std::function<void(AVPacket*)>& write) {
  int result = avcodec_send_frame(encoder_.get(), frame);
  while (result >= 0) {
    result = avcodec_receive_packet(encoder_.get(), packet_.get());
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return;
    if (result >= 0) {
      // The callback sees the packet only during the call; afterwards it is unreferenced and
      // reused.
      write(packet_.get());
      av_packet_unref(packet_.get());
    }
  }
  fail(result);
}

}  // namespace reelcraft
