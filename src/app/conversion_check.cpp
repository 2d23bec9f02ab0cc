/*
 * Checks a conversion's settings before anything is created, returning the first problem as the
 * sentence the user sees, or nullopt. checkConversion runs the output checks first, then each
 * slide's durations and effect in list order, then builds a FramePlan to test the total frame
 * count at both ends. checkSlideLook and checkSlideDurations are separate checks for the slide's
 * look and the two durations. Range messages share one wording through outOfRange.
 */
#include "app/conversion_check.h"

#include <QFileInfo>
#include <cmath>

#include "app/frame_plan.h"
#include "media/media_error.h"
#include "media/video_writer.h"

namespace reelcraft {

namespace {

// "The frame rate 65535 is not within 1 to 1000 frames per second.", the
// value followed by `where` ("of slide 3") when it is given.
QString outOfRange(const QString& what, double value, Limit limit, const char* unit,
                   const QString& where = {}) {
  // The 'g' format with 10 digits prints 25.0 as "25" and 0.06 as "0.06". `where` starts with a
  // space, so it follows the value directly.
  return QStringLiteral("The %1 %2%3 is not within %4 to %5 %6.")
      .arg(what, QString::number(value, 'g', 10), where, QString::number(limit.min, 'g', 10),
           QString::number(limit.max, 'g', 10), QLatin1String(unit));
}

std::optional<QString> checkSlide(const SlideValues& slide, std::size_t index) {
  // Slides are counted from 1 for the user, so index 0 gives " of slide 1".
  const QString which = QStringLiteral(" of slide %1").arg(index + 1);
  if (!kDurationLimit.contains(slide.photoTime))
    return outOfRange(QStringLiteral("photo duration"), slide.photoTime, kDurationLimit, "seconds",
                      which);
  if (!kDurationLimit.contains(slide.transitionTime))
    return outOfRange(QStringLiteral("transition duration"), slide.transitionTime, kDurationLimit,
                      "seconds", which);
  if (!kEffectLimit.contains(slide.effect))
    return outOfRange(QStringLiteral("transition effect"), slide.effect, kEffectLimit,
                      "(0 is none)", which);
  return std::nullopt;
}

QString cannotCreate(const QString& fileName, const QString& reason) {
  // Goes through MediaError's message so that this refusal reads like the MediaError failures
  // runConversion reports.
  return MediaError(QStringLiteral("create the video file"), fileName, reason).message();
}

}  // namespace

std::optional<QString> checkOutputOptions(const OutputOptions& options) {
  if (options.fileName.isEmpty()) return QStringLiteral("No output file is given.");
  const QFileInfo file(options.fileName);
  // A trailing slash counts as a folder even when no such folder exists; prepareOutputName leaves
  // such names for this check.
  if (options.fileName.endsWith(QLatin1Char('/')) || file.isDir())
    return QStringLiteral("The output name %1 is a folder.").arg(options.fileName);
  const QSize size = options.resolution;
  if (!kFrameSideLimit.contains(size.width()))
    return outOfRange(QStringLiteral("frame width"), size.width(), kFrameSideLimit, "pixels");
  if (!kFrameSideLimit.contains(size.height()))
    return outOfRange(QStringLiteral("frame height"), size.height(), kFrameSideLimit, "pixels");
  if (!kFrameRateLimit.contains(options.frameRate))
    return outOfRange(QStringLiteral("frame rate"), options.frameRate, kFrameRateLimit,
                      "frames per second");
  // Asks the writer, without opening anything, whether it would refuse this format; a non-empty
  // answer is the reason.
  if (const QString refused = VideoWriter::refusal(options.videoFormat()); !refused.isEmpty()) {
    return cannotCreate(options.fileName, refused);
  }
  if (std::optional<QString> problem = checkSoundtrack(options.soundtrack)) return problem;
  // A relative output name resolves against the working directory here, so "out.avi" checks the
  // current folder.
  const QFileInfo folder(file.absolutePath());
  if (!folder.isDir()) {
    return cannotCreate(
        options.fileName,
        folder.exists() ? QStringLiteral("%1 is not a folder").arg(folder.filePath())
                        : QStringLiteral("the folder %1 does not exist").arg(folder.filePath()));
  }
  return std::nullopt;
}

std::optional<QString> checkConversion(const OutputOptions& options,
                                       const std::vector<SlideValues>& slides) {
  if (std::optional<QString> problem = checkOutputOptions(options)) return problem;
  for (std::size_t i = 0; i < slides.size(); ++i) {
    if (std::optional<QString> problem = checkSlide(slides[i], i)) return problem;
  }
  // The plan is built only to count its frames, which are held as a double to compare with
  // kMaxTotalFrames.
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

std::optional<QString> checkSlideLook(const SlideRow& slide, std::size_t index) {
  // Shares in percent to a tenth: the float's share 0.6 is not quite 60.
  const auto percent = [](double share) { return std::round(share * 1000) / 10; };
  // The limits go through the same rounding as the value, so all three print on one scale.
  const auto outOfShare = [&](const char* what, float share, Limit limit, const char* of) {
    return outOfRange(QLatin1String(what), percent(share), {percent(limit.min), percent(limit.max)},
                      of, QStringLiteral(" of slide %1").arg(index + 1));
  };
  if (!kMotionAmountLimit.contains(slide.motion.amount))
    return outOfShare("motion amount", slide.motion.amount, kMotionAmountLimit,
                      "percent of the photo");
  // A caption without text passes whatever its size, since nothing would be drawn.
  if (slide.caption.shown() && !kCaptionSizeLimit.contains(slide.caption.size))
    return outOfShare("caption size", slide.caption.size, kCaptionSizeLimit,
                      "percent of the frame height");
  return std::nullopt;
}

std::optional<QString> checkSlideDurations(double photoTime, double transitionTime) {
  // Equal durations fail: the photo time must be strictly longer than the transition.
  if (photoTime > transitionTime) return std::nullopt;
  return QStringLiteral("The Photo Duration must be bigger than the Transition Duration.");
}

}  // namespace reelcraft
