#pragma once

#include <QSize>
#include <QString>
#include <memory>
#include <vector>

#include "effects/bitmap.h"
#include "media/video_format.h"
#include "media/yuv420.h"

struct AVCodecParameters;
struct AVPacket;

namespace reelcraft {

// One frame of a video stream as the compressor made it, ready for the video
// writer. Copies share the data.
class EncodedFrame {
 public:
  bool key() const;

 private:
  friend class FrameEncoder;
  friend class VideoWriter;
  std::shared_ptr<const AVPacket> packet_;
};

// Turns the program's 32-bit frames into the frames of one compressor: each
// is converted to the compressor's pixel format (to planar 4:2:0 by
// bgrxToYuv420, to any other by libswscale; uncompressed frames become
// bottom-up 24-bit rows) and compressed. In an AVI, 4:2:0 frames are BT.601
// as they have always been; in the other containers BT.601 below 720 lines
// and BT.709 from there on, the matrix and the studio range tagged in the
// stream. The first frame given is a key frame
// and so is every frame of a compressor that compresses each frame alone
// (see keyFrameInterval()). The encoders run on one thread each, so what
// comes out depends on the frames alone, never on the machine.
//
// Failures throw MediaError naming `path`, the video file being made.
class FrameEncoder {
 public:
  // The format must be one that VideoWriter::refusal() accepts; one the
  // encoder still refuses throws.
  FrameEncoder(const VideoFormat& format, const QString& path);
  ~FrameEncoder();
  FrameEncoder(const FrameEncoder&) = delete;
  FrameEncoder& operator=(const FrameEncoder&) = delete;

  // Compresses the next frame, of the size given; appends to `out` what the
  // compressor gives back (which may be nothing yet, or earlier frames).
  void encode(ConstBitmapView frame, std::vector<EncodedFrame>& out);
  // The last frame once more, without converting it again.
  void repeat(std::vector<EncodedFrame>& out);
  // Appends the frames the compressor still holds; no frame may follow.
  void flush(std::vector<EncodedFrame>& out);

  // The number of frames from one key frame to the next for this compressor
  // at this frame rate: 1 for those whose every frame is a key frame, a key
  // frame at least every ten seconds for the others, so that players can
  // seek.
  static int keyFrameInterval(const QString& compressor, int frameRate);

  // The colour matrix of the format's 4:2:0 frames.
  static YuvMatrix matrix(const VideoFormat& format);

 private:
  friend class VideoWriter;
  // The stream's description for the file's header.
  void describe(AVCodecParameters* parameters) const;

  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace reelcraft
