/*
 * Reads the audio stream that av_find_best_stream picks from a file and turns it into interleaved
 * 48 kHz stereo floats, decoding only as much as read() asks for. State owns the demuxer, decoder,
 * resampler and a buffer of converted samples. read() calls decodeMore, which takes frames from
 * the decoder, has sendPacket feed it when it asks for input, and converts each frame into that
 * buffer. At the end of the input the decoder is flushed with a null packet and then the resampler
 * with a null frame; after that, drained stops further decoding. Every failure throws MediaError
 * naming the path.
 */
#include "media/audio_reader.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "media/ffmpeg_p.h"
#include "media/media_error.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace reelcraft {

namespace {

const QString kRead = QStringLiteral("read the audio file");

using ResamplerPtr = std::unique_ptr<SwrContext, decltype([](SwrContext* c) { swr_free(&c); })>;

}  // namespace

struct AudioReader::State {
  QString path;
  ffmpeg::InputFormatPtr demuxer;
  int stream = -1;
  ffmpeg::CodecContextPtr decoder;
  ResamplerPtr resampler;
  ffmpeg::PacketPtr packet{av_packet_alloc()};
  ffmpeg::FramePtr frame{av_frame_alloc()};
  // Interleaved left and right samples; pendingAt counts floats, not frames, from the start of the
  // buffer.
  std::vector<float> pending;  // converted, not yet read
  std::size_t pendingAt = 0;
  bool inputDone = false;  // the decoder has had every packet
  bool drained = false;    // and the resampler has given what it held

  [[noreturn]] void fail(const QString& reason) const { throw MediaError(kRead, path, reason); }
  [[noreturn]] void failCode(int code) const {
    fail(QStringLiteral("its sound cannot be decoded (%1)").arg(ffmpeg::errorText(code)));
  }

  explicit State(const QString& path) : path(path) {
    ffmpeg::silenceLog();
    if (!packet || !frame) fail(QStringLiteral("not enough memory"));
    AVFormatContext* context = nullptr;
    AVDictionary* options = nullptr;
    // Only the file protocol is allowed, so the path is opened as a local file and nothing else.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int opened =
        avformat_open_input(&context, ffmpeg::fileUrl(path).constData(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) {
      fail(opened == AVERROR(ENOENT) ? QStringLiteral("the file does not exist")
                                     : ffmpeg::errorText(opened));
    }
    demuxer.reset(context);
    if (const int found = avformat_find_stream_info(context, nullptr); found < 0) failCode(found);
    const AVCodec* codec = nullptr;
    stream = av_find_best_stream(context, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    // A missing audio stream is reported apart from other negative results, such as a stream with
    // no decoder.
    if (stream == AVERROR_STREAM_NOT_FOUND) fail(QStringLiteral("it has no audio stream"));
    if (stream < 0 || !codec)
      fail(QStringLiteral("its sound is in a format that cannot be decoded"));
    decoder.reset(avcodec_alloc_context3(codec));
    if (!decoder) fail(QStringLiteral("not enough memory"));
    int result = avcodec_parameters_to_context(decoder.get(), context->streams[stream]->codecpar);
    if (result >= 0) result = avcodec_open2(decoder.get(), codec, nullptr);
    if (result < 0) failCode(result);
  }

  // The resampler, made for the first decoded frame's layout and rate.
  void makeResampler(const AVFrame& first) {
    AVChannelLayout layout = first.ch_layout;
    // An unspecified order gives the resampler no channel positions to remix from, so the default
    // layout for that count is used instead, for example stereo for 2 channels.
    if (layout.order == AV_CHANNEL_ORDER_UNSPEC)
      av_channel_layout_default(&layout, layout.nb_channels);
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    SwrContext* context = nullptr;
    const int made =
        swr_alloc_set_opts2(&context, &stereo, AV_SAMPLE_FMT_FLT, kAudioRate, &layout,
                            AVSampleFormat(first.format), first.sample_rate, 0, nullptr);
    // Reset before the check, so a context that was made is still freed when allocation partly
    // fails.
    resampler.reset(context);
    if (made < 0) failCode(made);
    if (const int started = swr_init(context); started < 0) failCode(started);
  }

  // Converts `input` (nullptr: what the resampler still holds) into pending.
  void convert(const AVFrame* input) {
    const int inputFrames = input ? input->nb_samples : 0;
    // Upper bound on the output frames for this input plus whatever the resampler is still
    // holding.
    const int room = swr_get_out_samples(resampler.get(), inputFrames);
    if (room < 0) failCode(room);
    // Already read samples are dropped first, so the buffer holds only unread data and does not
    // grow without end.
    pending.erase(pending.begin(), pending.begin() + std::ptrdiff_t(pendingAt));
    const std::size_t kept = pending.size();
    pending.resize(kept + std::size_t(room) * kAudioChannels);
    pendingAt = 0;
    auto* target = reinterpret_cast<std::uint8_t*>(pending.data() + kept);
    const int converted = swr_convert(
        resampler.get(), &target, room,
        input ? const_cast<const std::uint8_t**>(input->extended_data) : nullptr, inputFrames);
    if (converted < 0) failCode(converted);
    // Trimmed to what was actually produced; for example, room 1024 and converted 1000 keep 2000
    // new floats.
    pending.resize(kept + std::size_t(converted) * kAudioChannels);
  }

  // Decodes until something is pending or the stream has ended.
  void decodeMore() {
    while (pendingAt == pending.size() && !drained) {
      const int received = avcodec_receive_frame(decoder.get(), frame.get());
      if (received >= 0) {
        if (!resampler) makeResampler(*frame);
        convert(frame.get());
        av_frame_unref(frame.get());
      } else if (received == AVERROR_EOF) {
        // With no resampler, no frame was ever decoded and there is nothing to flush.
        if (resampler) convert(nullptr);
        drained = true;
      } else if (received != AVERROR(EAGAIN)) {
        failCode(received);
      } else if (inputDone) {
        drained = true;
      } else {
        sendPacket();
      }
    }
  }

  void sendPacket() {
    for (;;) {
      const int got = av_read_frame(demuxer.get(), packet.get());
      if (got == AVERROR_EOF) {
        inputDone = true;
        // The null packet puts the decoder into draining, after which receive_frame ends with
        // AVERROR_EOF.
        if (const int sent = avcodec_send_packet(decoder.get(), nullptr); sent < 0) failCode(sent);
        return;
      }
      if (got < 0) failCode(got);
      const bool ours = packet->stream_index == stream;
      const int sent = ours ? avcodec_send_packet(decoder.get(), packet.get()) : 0;
      av_packet_unref(packet.get());
      if (sent < 0) failCode(sent);
      // Packets of other streams are discarded and the loop reads on until one of ours is sent.
      if (ours) return;
    }
  }
};

AudioReader::AudioReader(const QString& path) : state_(std::make_unique<State>(path)) {}

AudioReader::~AudioReader() = default;

int AudioReader::read(float* out, int frames) {
  State& state = *state_;
  int done = 0;
  while (done < frames) {
    state.decodeMore();
    const std::size_t available = (state.pending.size() - state.pendingAt) / kAudioChannels;
    // decodeMore returns with nothing pending only once drained, so 0 here means the stream has
    // ended.
    if (available == 0) break;
    const int n = int(std::min<std::size_t>(available, std::size_t(frames - done)));
    std::memcpy(out + std::size_t(done) * kAudioChannels, state.pending.data() + state.pendingAt,
                std::size_t(n) * kAudioChannels * sizeof(float));
    state.pendingAt += std::size_t(n) * kAudioChannels;
    done += n;
  }
  return done;
}

double AudioReader::declaredSeconds() const {
  const AVFormatContext* context = state_->demuxer.get();
  const AVStream* stream = context->streams[state_->stream];
  // Length in the stream's time base, for example 441000 at 1/44100 is 10 s; otherwise the
  // container's length in AV_TIME_BASE units.
  if (stream->duration > 0) return double(stream->duration) * av_q2d(stream->time_base);
  if (context->duration > 0) return double(context->duration) / AV_TIME_BASE;
  return 0;
}

double AudioReader::seconds(const QString& path) {
  AudioReader reader(path);
  if (const double declared = reader.declaredSeconds(); declared > 0) return declared;
  // One second of stereo samples; the loop decodes the whole stream a second at a time until read
  // returns 0.
  std::vector<float> buffer(std::size_t(kAudioRate) * kAudioChannels);
  std::int64_t frames = 0;
  while (const int n = reader.read(buffer.data(), kAudioRate)) frames += n;
  return double(frames) / kAudioRate;
}

}  // namespace reelcraft
