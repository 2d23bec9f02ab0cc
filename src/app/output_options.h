#pragma once

#include <QSize>
#include <QString>
#include <QStringView>
#include <optional>

#include "app/soundtrack.h"
#include "media/video_format.h"

namespace reelcraft {

// Where and how a video is written.
struct OutputOptions {
  QString fileName;  // as prepared by prepareOutputName()
  QString compressor;
  int frameRate = 25;
  QSize resolution{800, 600};
  Quality quality = Quality::Standard;
  int bitRate = 0;  // kbit/s; 0: the quality level decides
  Soundtrack soundtrack = {};

  // The file's kind, as its extension names it (AVI when it names none).
  Container container() const { return containerOfFile(fileName).value_or(Container::Avi); }
  // The video stream to write. A known compressor that the container cannot
  // hold (the stored AVI compressor when the name asks for an MP4) gives way
  // to the container's default.
  VideoFormat videoFormat() const;

  friend bool operator==(const OutputOptions&, const OutputOptions&) = default;
};

// The output name a conversion writes: an extension of a known container
// (.avi, .mp4, .mkv, .webm, .mov, any case) stays, any other is replaced by
// ".avi" (a name without one gets it appended), and every double quote is
// removed. A name ending in "/" names a folder and gets no extension (the
// conversion refuses it).
QString prepareOutputName(QString name);

// A quality level as the command line and the show file name it: "high",
// "standard", "small" (any case when read).
QString qualityName(Quality quality);
std::optional<Quality> qualityNamed(QStringView name);

}  // namespace reelcraft
