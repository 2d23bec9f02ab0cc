/*
 * Holds one table of the five containers, giving each its shown name, extension and libavformat
 * muxer name. Lookups by enum value and by file extension both walk this table.
 */
#include "media/video_format.h"

namespace reelcraft {

namespace {

constexpr ContainerInfo kContainers[] = {
    {Container::Avi, "AVI", ".avi", "avi"},      {Container::Mp4, "MP4", ".mp4", "mp4"},
    {Container::Mkv, "MKV", ".mkv", "matroska"}, {Container::Webm, "WebM", ".webm", "webm"},
    {Container::Mov, "MOV", ".mov", "mov"},
};

}  // namespace

std::span<const ContainerInfo> containers() {
  return kContainers;
}

const ContainerInfo& containerInfo(Container container) {
  for (const ContainerInfo& info : kContainers) {
    if (info.container == container) return info;
  }
  // A value absent from the table falls back to the AVI entry.
  return kContainers[0];
}

std::optional<Container> containerOfFile(const QString& fileName) {
  const qsizetype dot = fileName.lastIndexOf(u'.');
  // A slash after the last dot means the dot belongs to a folder, so "/a.b/movie" has no
  // extension.
  if (dot < 0 || fileName.indexOf(u'/', dot) >= 0) return std::nullopt;
  // The extension keeps its dot, which is the form the table stores it in.
  const QStringView extension = QStringView(fileName).mid(dot);
  for (const ContainerInfo& info : kContainers) {
    if (extension.compare(QLatin1String(info.extension), Qt::CaseInsensitive) == 0)
      return info.container;
  }
  return std::nullopt;
}

}  // namespace reelcraft
