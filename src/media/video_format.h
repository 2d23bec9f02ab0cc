#pragma once

#include <QSize>
#include <QString>
#include <optional>
#include <span>

namespace reelcraft {

// The kinds of video file the writer makes, chosen by the file's extension.
enum class Container { Avi, Mp4, Mov, Mkv, Webm };

struct ContainerInfo {
  Container container;
  const char* name;       // shown in the Format list: "MP4"
  const char* extension;  // with its dot, lower case: ".mp4"
  const char* muxer;      // libavformat's name for it
};

// Every container, AVI (the default) first.
std::span<const ContainerInfo> containers();
const ContainerInfo& containerInfo(Container container);

// The container a file name asks for by its extension, ignoring case, or
// nothing when the extension is none of them.
std::optional<Container> containerOfFile(const QString& fileName);

// How hard the encoder squeezes the frames. The figures each level stands
// for, per compressor, are in the compressor table (compressors.cpp) and the
// manual.
enum class Quality { High, Standard, Small };

// What a video stream is made of.
struct VideoFormat {
  Container container = Container::Avi;
  QString compressor;  // a code of availableCompressors(container)
  QSize size;
  int frameRate = 25;
  Quality quality = Quality::Standard;
  int bitRate = 0;  // kbit/s, for the encoders that take one; 0: the quality level instead
};

}  // namespace reelcraft
