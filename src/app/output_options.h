#pragma once

#include <QSize>
#include <QString>

namespace reelcraft {

// Where and how a video is written.
struct OutputOptions {
  QString fileName;  // as prepared by prepareOutputName()
  QString compressor;
  int frameRate = 25;
  QSize resolution{800, 600};
};

// The output name a conversion writes: the extension forced to ".avi" (a
// name without one gets it appended) and every double quote removed. A name
// ending in "/" names a folder and gets no extension (the conversion
// refuses it).
QString prepareOutputName(QString name);

}  // namespace reelcraft
