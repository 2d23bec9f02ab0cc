#include "app/conversion_check.h"

#include <QFileInfo>
#include <cmath>

#include "app/frame_plan.h"
#include "effects/effects.h"
#include "media/avi_writer.h"
#include "media/media_error.h"

namespace reelcraft {

namespace {

// "The frame rate 65535 is not within 1 to 1000 frames per second.", the
// value followed by `where` ("of slide 3") when it is given.
QString outOfRange(const QString& what, double value, double min, double max, const char* unit,
                   const QString& where = {}) {
  return QStringLiteral("The %1 %2%3 is not within %4 to %5 %6.")
      .arg(what, QString::number(value, 'g', 10), where, QString::number(min, 'g', 10),
           QString::number(max, 'g', 10), QLatin1String(unit));
}

bool within(double value, double min, double max) {
  return value >= min && value <= max;  // false for NaN
}

std::optional<QString> checkSlide(const SlideValues& slide, std::size_t index) {
  const QString which = QStringLiteral(" of slide %1").arg(index + 1);
  if (!within(slide.photoTime, 0, kMaxDuration))
    return outOfRange(QStringLiteral("photo duration"), slide.photoTime, 0, kMaxDuration, "seconds",
                      which);
  if (!within(slide.transitionTime, 0, kMaxDuration))
    return outOfRange(QStringLiteral("transition duration"), slide.transitionTime, 0, kMaxDuration,
                      "seconds", which);
  if (!within(slide.effect, 0, kEffectCount))
    return outOfRange(QStringLiteral("transition effect"), slide.effect, 0, kEffectCount,
                      "(0 is none)", which);
  return std::nullopt;
}

}  // namespace

std::optional<QString> checkOutputOptions(const OutputOptions& options) {
  if (options.fileName.isEmpty()) return QStringLiteral("No output file is given.");
  if (options.fileName.endsWith(QLatin1Char('/')) || QFileInfo(options.fileName).isDir())
    return QStringLiteral("The output name %1 is a folder.").arg(options.fileName);
  const QSize size = options.resolution;
  if (!within(size.width(), 1, kMaxFrameSide))
    return outOfRange(QStringLiteral("frame width"), size.width(), 1, kMaxFrameSide, "pixels");
  if (!within(size.height(), 1, kMaxFrameSide))
    return outOfRange(QStringLiteral("frame height"), size.height(), 1, kMaxFrameSide, "pixels");
  if (!within(options.frameRate, kMinFrameRate, kMaxFrameRate))
    return outOfRange(QStringLiteral("frame rate"), options.frameRate, kMinFrameRate, kMaxFrameRate,
                      "frames per second");
  if (const QString refused = AviWriter::refusal(size, options.frameRate, options.compressor);
      !refused.isEmpty()) {
    return MediaError(QStringLiteral("create the video file"), options.fileName, refused).message();
  }
  return std::nullopt;
}

std::optional<QString> checkConversion(const OutputOptions& options,
                                       const std::vector<SlideValues>& slides) {
  if (std::optional<QString> problem = checkOutputOptions(options)) return problem;
  for (std::size_t i = 0; i < slides.size(); ++i) {
    if (std::optional<QString> problem = checkSlide(slides[i], i)) return problem;
  }
  const double frames = double(FramePlan(slides, options.frameRate).totalFrames());
  if (frames > kMaxTotalFrames) {
    return QStringLiteral("The video would have %1 frames, above the limit of %2.")
        .arg(QString::number(frames, 'g', 10), QString::number(kMaxTotalFrames, 'g', 10));
  }
  if (frames == 0) {
    return QStringLiteral(
               "There is nothing to convert: every slide is shorter than one frame at "
               "%1 frames per second.")
        .arg(options.frameRate);
  }
  return std::nullopt;
}

}  // namespace reelcraft
