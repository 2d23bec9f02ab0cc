#include "media/image_reader.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include "media/image_decoders_p.h"

namespace reelcraft {

namespace {

using decoders::failRead;

// Qt refuses images above 128 MB by default; a 50-megapixel photo needs 200.
constexpr int kAllocationLimitMb = 1024;

void raiseAllocationLimit() {
  static const bool raised = [] {
    QImageReader::setAllocationLimit(kAllocationLimitMb);
    return true;
  }();
  (void)raised;
}

void openPhoto(QFile& file) {
  const QFileInfo info(file.fileName());
  if (!info.exists()) failRead(file.fileName(), QStringLiteral("the file does not exist"));
  if (info.isDir()) failRead(file.fileName(), QStringLiteral("it is a folder, not a file"));
  // A pipe or a device could block the read for ever.
  if (!info.isFile()) failRead(file.fileName(), QStringLiteral("it is not a regular file"));
  if (!file.open(QIODevice::ReadOnly)) failRead(file.fileName(), file.errorString());
}

// The format Qt's reader sees in the content, or empty.
QByteArray qtFormat(QFile& file) {
  QImageReader reader(&file);
  reader.setDecideFormatFromContent(true);
  QByteArray format = reader.format();
  file.seek(0);
  return format;
}

bool isTiff(const QByteArray& format) {
  return format == "tiff" || format == "tif";
}
bool isJpeg(const QByteArray& format) {
  return format == "jpeg" || format == "jpg";
}

// Camera raw files are mostly TIFF inside, and Qt would show only the small
// preview picture in front of the raw data.
bool mayBeRaw(const QByteArray& format) {
  return format.isEmpty() || isTiff(format);
}

QImage readWithQt(QFile& file, const QByteArray& format, const decoders::TargetSize& target) {
  raiseAllocationLimit();
  QByteArray data = file.readAll();
  if (file.error() != QFileDevice::NoError) failRead(file.fileName(), file.errorString());
  if (isJpeg(format) && !decoders::jpegIsComplete(data)) {
    failRead(file.fileName(),
             QStringLiteral("the JPEG data ends early; the file is damaged or incomplete"));
  }

  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  reader.setAutoTransform(true);
  if (isJpeg(format) && target) {
    // The scaled size is given before the orientation is applied.
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const QSize stored = reader.size();
    const QSize full = turned ? stored.transposed() : stored;
    const QSize wanted = target(full);
    if (decoders::worthReducing(wanted, full)) {
      reader.setScaledSize(turned ? wanted.transposed() : wanted);
    }
  }
  QImage image;
  if (!reader.read(&image)) {
    failRead(file.fileName(), QStringLiteral("the image data is damaged or not supported (%1)")
                                  .arg(reader.errorString()));
  }
  return image.convertToFormat(QImage::Format_RGB32);
}

QImage readImage(const QString& path, const decoders::TargetSize& target) {
  QFile file(path);
  openPhoto(file);
  const QByteArray format = qtFormat(file);
  if (mayBeRaw(format)) {
    if (auto image = decoders::readRaw(path, target)) return *image;
  }
  if (!format.isEmpty()) return readWithQt(file, format, target);
  if (auto image = decoders::readFirstFrame(path)) return *image;
  failRead(path, QStringLiteral("the file is not an image of a known kind, or it is damaged"));
}

}  // namespace

QImage readPhoto(const QString& path) {
  return readImage(path, nullptr);
}

QImage readFittedPhoto(const QString& path, QSize frame, QRgb background, ResampleFilter filter) {
  // The fitted size comes from the full size even when the decoder stops at a
  // reduced one; decoders that never reduce do not ask.
  QSize fitted;
  const QImage image = readImage(path, [&](QSize full) { return fitted = fitSize(full, frame); });
  if (!fitted.isValid()) fitted = fitSize(image.size(), frame);
  return imageResize(resample(image, fitted.width(), fitted.height(), filter), frame.width(),
                     frame.height(), HorizontalAlign::Center, VerticalAlign::Center, background);
}

bool isReadableImage(const QString& path) {
  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return false;
  const QByteArray format = qtFormat(file);
  if (mayBeRaw(format) && decoders::rawRecognises(path)) return true;
  return !format.isEmpty() || decoders::ffmpegRecognises(path);
}

}  // namespace reelcraft
