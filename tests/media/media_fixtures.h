#pragma once

// Small fixtures the media tests make at run time: pictures with a pattern
// that shows where every pixel went, files in a temporary folder, and the
// ffmpeg and ffprobe programs as an independent reader of what we write.

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace reelcraft::test {

// A picture whose pixels all differ from their neighbours; `seed` varies it.
inline QImage patternImage(int width, int height, int seed = 0) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      image.setPixel(
          x, y,
          qRgb((x * 7 + seed * 13) & 255, (y * 11 + seed * 5) & 255, (x * y + seed * 3) & 255));
    }
  }
  return image;
}

inline QImage solidImage(int width, int height, QRgb colour) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

struct ProcessResult {
  int exitCode = -1;
  QByteArray out;
  QByteArray err;
};

inline ProcessResult run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(-1);
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          process.readAllStandardOutput(), process.readAllStandardError()};
}

inline ProcessResult ffmpeg(QStringList arguments) {
  arguments.prepend(QStringLiteral("error"));
  arguments.prepend(QStringLiteral("-v"));
  arguments.prepend(QStringLiteral("-nostdin"));
  return run(QStringLiteral("/usr/bin/ffmpeg"), arguments);
}

// Average absolute difference per channel between two images of one size.
inline double meanDifference(const QImage& a, const QImage& b) {
  double sum = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
             std::abs(qBlue(p) - qBlue(q));
    }
  }
  return sum / (3.0 * a.width() * a.height());
}

}  // namespace reelcraft::test
