/*
 * Turns a conversion's result into a success flag and the words for its audience: the window gets
 * a summary of several lines, the command line a single line. Only Done counts as success, and a
 * stop without frames or a failure also tells what became of the output file.
 */
#include "app/conversion_report.h"

#include <QLocale>

namespace reelcraft {

namespace {

using Outcome = ConversionResult::Outcome;
using OldFile = ConversionResult::OldFile;

// What became of the output file when no video was written, and of the
// unfinished one when it stays.
QString outputLeft(const ConversionResult& result) {
  QString text = result.oldFile == OldFile::LeftAsItWas
                     ? QStringLiteral("%1 keeps its old content").arg(result.fileName)
                     : QStringLiteral("No video file was written");
  // A temporary file that stayed is named after "but", as in "No video file was written, but ….";
  // otherwise an old file left alone gets a sentence of its own.
  if (!result.temporaryLeft.isEmpty())
    return text + QStringLiteral(", but %1.").arg(result.temporaryLeft);
  if (result.oldFile == OldFile::LeftAsItWas)
    return QStringLiteral("%1 was left as it was.").arg(result.fileName);
  return text + QLatin1Char('.');
}

// "1:05" or "1:02:05".
QString duration(std::int64_t frames, int frameRate) {
  // Rounds to the nearest second: at 25 frames a second, 137 frames give (137 + 12) / 25 = 5
  // seconds and 138 frames give 6.
  const std::int64_t seconds = (frames + frameRate / 2) / frameRate;
  const auto two = [](std::int64_t n) { return QStringLiteral("%1").arg(n, 2, 10, QChar('0')); };
  // An hour or more shows the hours too: 3725 seconds give "1:02:05".
  if (seconds >= 3600)
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(two(seconds / 60 % 60), two(seconds % 60));
  return QStringLiteral("%1:%2").arg(seconds / 60).arg(two(seconds % 60));
}

QString videoSummary(const ConversionResult& result, QSize resolution) {
  // The size is written in the C locale, in powers of 1000, with one decimal.
  return QStringLiteral("Done.\n\nOutput file: %1\nResolution: %2 x %3\nLength: %4 (%5 frames), %6")
      .arg(result.fileName)
      .arg(resolution.width())
      .arg(resolution.height())
      .arg(duration(result.framesWritten, result.frameRate))
      .arg(result.framesWritten)
      .arg(QLocale::c().formattedDataSize(result.bytes, 1, QLocale::DataSizeSIFormat));
}

}  // namespace

ConversionReport reportConversion(const ConversionResult& result, QSize resolution,
                                  ReportFor audience) {
  const bool window = audience == ReportFor::Window;
  switch (result.outcome) {
    case Outcome::Done:
      return {true, window ? videoSummary(result, resolution)
                           : QStringLiteral("Wrote %1 frames to %2")
                                 .arg(result.framesWritten)
                                 .arg(result.fileName)};
    case Outcome::Stopped:
      if (result.framesWritten == 0) {
        return {false, (window ? QStringLiteral("Stopped before the first frame. %1")
                               : QStringLiteral("Interrupted before the first frame. %1"))
                           .arg(outputLeft(result))};
      }
      // A stopped video that holds frames gets its summary, yet is not a success, since it does
      // not hold the whole show.
      return {false, window ? videoSummary(result, resolution) +
                                  QStringLiteral("\nStopped: the video holds %1 of %2 slides.")
                                      .arg(result.slidesWritten)
                                      .arg(result.slideCount)
                            : QStringLiteral("Interrupted: %1 holds the %2 frames written so far")
                                  .arg(result.fileName)
                                  .arg(result.framesWritten)};
    // A failure falls through to the reason below.
    case Outcome::Failed:
      break;
  }
  // Refused before anything was made: the reason alone.
  if (result.refused) return {false, result.reason};
  // A failure after something was made adds what became of the output file.
  return {false, result.reason + QLatin1Char(' ') + outputLeft(result)};
}

}  // namespace reelcraft
