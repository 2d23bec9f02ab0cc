#pragma once

#include <QSize>
#include <QString>
#include <memory>

#include "effects/bitmap.h"

namespace reelcraft {

// Writes one AVI file with one video stream: open, writeFrame for every frame,
// finish. Frames are the program's 32-bit pixels (blue, green, red, unused),
// all of the size given to open(); each is converted once to the compressor's
// pixel format: to planar 4:2:0 by the writer's own BT.601 conversion, to any
// other format (the bottom-up 24-bit rows of uncompressed frames included) by
// a libswscale context made at open().
//
// Failures throw MediaError. The file is either finished - complete and
// playable - or not there at all: a failed open(), writeFrame() or finish()
// removes what was written, and so does a writer destroyed without finish().
// To keep the frames written so far when the conversion has to stop (a photo
// that cannot be read, the user's Stop), call finish().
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

  // Appends the next frame. A frame of another size is refused (MediaError)
  // without harm to the file.
  void writeFrame(ConstBitmapView frame);

  // Appends the last frame again, without converting it again. At least one
  // frame must have been written.
  void repeatFrame();

  // Flushes the encoder, writes the index and closes the file. Does nothing
  // when the writer is not open.
  void finish();

  bool isOpen() const { return output_ != nullptr; }
  int framesWritten() const;

 private:
  struct Output;
  std::unique_ptr<Output> output_;

  [[noreturn]] void abandon(const QString& operation, int error);
};

}  // namespace reelcraft
