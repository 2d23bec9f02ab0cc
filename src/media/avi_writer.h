#pragma once

#include <QSize>
#include <QString>
#include <memory>

#include "effects/bitmap.h"
#include "media/frame_encoder.h"

namespace reelcraft {

class MediaError;

// Writes one AVI file with one video stream: open, writeFrame for every frame,
// finish. Frames are the program's 32-bit pixels (blue, green, red, unused),
// all of the size given to open(), compressed by a FrameEncoder of the
// writer's own. Frames compressed elsewhere, by FrameEncoders of the same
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
class AviWriter {
 public:
  AviWriter();
  ~AviWriter();
  AviWriter(const AviWriter&) = delete;
  AviWriter& operator=(const AviWriter&) = delete;

  // Creates the file at frameRate frames per second, compressed with the
  // compressor of the given code (see availableCompressors()). Before the file
  // is created, checks that the code is known and its encoder present, that
  // the compressor takes the frame size (4:2:0 compressors need an even width
  // and height) and the frame rate. The writer must not be open.
  void open(const QString& path, QSize frameSize, int frameRate, const QString& compressor);

  // Why open() would refuse these settings before creating anything, or an
  // empty string when it takes them: an unknown or missing compressor, a
  // frame rate below 1, an empty frame size, or one the compressor cannot
  // take.
  static QString refusal(QSize frameSize, int frameRate, const QString& compressor);

  // Appends the next frame. A frame of another size is refused (MediaError)
  // without harm to the file.
  void writeFrame(ConstBitmapView frame);

  // Appends a frame compressed by another FrameEncoder for this compressor,
  // frame size and rate; not to be mixed with writeFrame() in one file.
  void writeEncoded(const EncodedFrame& frame);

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
