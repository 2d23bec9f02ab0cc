#pragma once

#include <QSize>
#include <QString>
#include <memory>

#include "effects/bitmap.h"
#include "media/frame_encoder.h"
#include "media/video_format.h"

namespace reelcraft {

class MediaError;

// Writes one video file (AVI, MP4, MOV, MKV or WebM, as the format says) with
// one video stream and, when asked, one sound stream: open, writeFrame for
// every frame (and writeSound along), finish. Frames are the
// program's 32-bit pixels (blue, green, red, unused), all of the format's
// size, compressed by a FrameEncoder of the writer's own. MP4 and MOV files
// get their index in front, so that a player can start before it has the
// whole file. Frames compressed elsewhere, by FrameEncoders of the same
// compressor and settings, are written with writeEncoded() instead.
//
// Failures throw MediaError. The file at the path given to open() changes
// only when finish() succeeds: the frames go to a temporary file in the
// folder of the file the path stands for (".NAME.XXXXXX.part", hidden, so no
// folder scan takes it for a photo, and unique, so concurrent writers of one
// path never mix; see VideoTemporary), which finish() flushes to the disk and
// renames over that file, replacing it in one step: a link stays a link to
// the new video, which keeps the old file's permissions. A failed open(),
// writeFrame() or finish(), discard(), and a writer destroyed without
// finish(), remove the temporary and leave the path as it was: a full disk
// never leaves a truncated video, nor harms the old one. When the temporary
// cannot be removed (its folder made read-only meanwhile), the error's
// reason ends with "; its temporary file F stays: WHY". Opening a path
// removes the temporaries of earlier runs to it that died before they could.
// To keep the frames written so far when a conversion is stopped, call
// finish().
class VideoWriter {
 public:
  VideoWriter();
  ~VideoWriter();
  VideoWriter(const VideoWriter&) = delete;
  VideoWriter& operator=(const VideoWriter&) = delete;

  // Creates the file in the format (see availableCompressors() for the
  // compressors of each container). Before the file is created, checks that
  // the compressor is known, its encoder present and fit for the container,
  // that it takes the frame size (4:2:0 compressors need an even width and
  // height) and the frame rate. The writer must not be open.
  // With `withSound`, the file gets a sound stream too (see SoundEncoder for
  // its format), filled by writeSound().
  void open(const QString& path, const VideoFormat& format, bool withSound = false);

  // Why open() would refuse the format before creating anything, or an
  // empty string when it takes it: an unknown or missing compressor, one the
  // container cannot hold, a frame rate below 1, an empty frame size, or one
  // the compressor cannot take, a negative bit rate.
  static QString refusal(const VideoFormat& format);

  // Appends the next frame. A frame of another size is refused (MediaError)
  // without harm to the file.
  void writeFrame(ConstBitmapView frame);

  // Appends a frame compressed by another FrameEncoder for this format; not
  // to be mixed with writeFrame() in one file.
  void writeEncoded(const EncodedFrame& frame);

  // Appends `frames` frames of 48 kHz stereo sound (kAudioRate, interleaved
  // floats) to the sound stream; the writer interleaves them with the video
  // by their times.
  void writeSound(const float* interleaved, int frames);

  // Flushes the encoder, writes the index, closes the file and renames it
  // over the path given to open(). Does nothing when the writer is not open.
  void finish();

  // Gives up the video: the temporary is removed now and the path left as
  // it was. An empty string when the temporary is gone, else why it stays
  // ("its temporary file F stays: WHY"), for the caller's message.
  QString discard();

  bool isOpen() const { return output_ != nullptr; }
  int framesWritten() const;

 private:
  struct Output;
  std::unique_ptr<Output> output_;

  // Discards the video and throws the error, saying when the temporary stays.
  [[noreturn]] void abandon(const QString& operation, int error);
  [[noreturn]] void abandon(const MediaError& error);
};

}  // namespace reelcraft
