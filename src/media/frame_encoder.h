#pragma once

#include <QSize>
#include <QString>
#include <memory>
#include <vector>

#include "effects/bitmap.h"

struct AVCodecParameters;
struct AVPacket;

namespace reelcraft {

// One frame of a video stream as the compressor made it, ready for the AVI
// writer. Copies share the data.
class EncodedFrame {
 public:
  bool key() const;

 private:
  friend class FrameEncoder;
  friend class AviWriter;
  std::shared_ptr<const AVPacket> packet_;
};

// Turns the program's 32-bit frames into the frames of one compressor: each
// is converted to the compressor's pixel format (to planar 4:2:0 by
// bgrxToYuv420, to any other by libswscale; uncompressed frames become
// bottom-up 24-bit rows) and compressed. The first frame given is a key frame
// and so is every frame of a compressor that compresses each frame alone
// (see keyFrameInterval()). The encoders run on one thread each, so what
// comes out depends on the frames alone, never on the machine.
//
// Failures throw MediaError naming `path`, the video file being made.
class FrameEncoder {
 public:
  // The compressor must be one that AviWriter::refusal() accepts with these
  // settings; one that still refuses them throws.
  FrameEncoder(const QString& compressor, QSize size, int frameRate, const QString& path);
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

 private:
  friend class AviWriter;
  // The stream's description for the file's header.
  void describe(AVCodecParameters* parameters) const;

  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace reelcraft
