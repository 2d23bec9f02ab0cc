#include "media/image_reader.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <new>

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

// The format Qt's reader sees in the content, or empty. TGA has no
// signature: it is recognised by a header that checks out (and read by
// FFmpeg, since Qt's reader takes only files with the TGA 2.0 footer).
QByteArray qtFormat(QFile& file) {
  QImageReader reader(&file);
  reader.setDecideFormatFromContent(true);
  QByteArray format = reader.format();
  file.seek(0);
  const QByteArray header = file.peek(18);
  // Most TGA files begin as an icon or cursor file would (0, 0, 1 or 2, 0),
  // but say they hold no icons at all.
  const bool noIcons = header.size() >= 6 && header[4] == 0 && header[5] == 0;
  if ((format == "ico" || format == "cur") && noIcons) format.clear();
  if ((format.isEmpty() || format == "tga") && decoders::tgaHeaderChecksOut(header, file.size())) {
    format = "tga";
  }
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

QByteArray readAll(QFile& file) {
  QByteArray data = file.readAll();
  if (file.error() != QFileDevice::NoError) failRead(file.fileName(), file.errorString());
  return data;
}

QImage readWithQt(QFile& file, const QByteArray& format, const decoders::TargetSize& target) {
  raiseAllocationLimit();
  QByteArray data = readAll(file);
  if (isJpeg(format) && !decoders::jpegIsComplete(data)) {
    failRead(file.fileName(),
             QStringLiteral("the JPEG data ends early; the file is damaged or incomplete"));
  }

  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  reader.setAutoTransform(true);
  // The size from the header, when the format tells, asked of a reader of
  // its own: some handlers (TGA) cannot read the picture after telling it.
  const QSize stored = [&] {
    QBuffer header(&data);
    header.open(QIODevice::ReadOnly);
    return QImageReader(&header, format).size();
  }();
  if (stored.isValid()) decoders::checkPhotoSize(file.fileName(), stored);
  if (isJpeg(format) && target) {
    // The scaled size is given before the orientation is applied.
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const QSize full = turned ? stored.transposed() : stored;
    const QSize wanted = target(full);
    if (decoders::worthReducing(wanted, full)) {
      reader.setScaledSize(turned ? wanted.transposed() : wanted);
    }
  }
  QImage image;
  if (!reader.read(&image)) {
    // Qt reports a picture it could not allocate like a damaged one.
    if (stored.isValid() && QImage(stored, QImage::Format_RGB32).isNull()) {
      decoders::failMemory(file.fileName(), stored);
    }
    failRead(file.fileName(), QStringLiteral("the image data is damaged or not supported (%1)")
                                  .arg(reader.errorString()));
  }
  return decoders::allocated(image.convertToFormat(QImage::Format_RGB32), file.fileName(),
                             image.size());
}

QImage decodeImage(const QString& path, const decoders::TargetSize& target) {
  QFile file(path);
  openPhoto(file);
  const QByteArray format = qtFormat(file);
  if (mayBeRaw(format)) {
    if (auto image = decoders::readRaw(path, target)) return *image;
  }
  if (format == "tga") return decoders::readTga(path, readAll(file));
  if (!format.isEmpty()) return readWithQt(file, format, target);
  if (auto image = decoders::readFirstFrame(path)) return *image;
  failRead(path, QStringLiteral("the file is not an image of a known kind, or it is damaged"));
}

// Whatever the decoders could not allocate is a MediaError too.
template <typename Read>
QImage readingMemory(const QString& path, Read read) {
  try {
    return read();
  } catch (const std::bad_alloc&) {
    decoders::failMemory(path, {});
  }
}

}  // namespace

QImage readPhoto(const QString& path) {
  return readingMemory(path, [&] { return decodeImage(path, nullptr); });
}

QImage readFittedPhoto(const QString& path, QSize frame, QRgb background, ResampleFilter filter) {
  // The fitted size comes from the full size even when the decoder stops at a
  // reduced one; decoders that never reduce do not ask.
  QSize fitted;
  const QImage image = readingMemory(path, [&] {
    return decodeImage(path, [&](QSize full) { return fitted = fitSize(full, frame); });
  });
  if (!fitted.isValid()) fitted = fitSize(image.size(), frame);
  try {
    return imageResize(resample(image, fitted.width(), fitted.height(), filter), frame.width(),
                       frame.height(), HorizontalAlign::Center, VerticalAlign::Center, background);
  } catch (const std::bad_alloc&) {
    failRead(path, QStringLiteral("not enough memory to fit it into %1 x %2")
                       .arg(frame.width())
                       .arg(frame.height()));
  }
}

QString imageContentProblem(const QString& path) {
  const QFileInfo info(path);
  if (!info.isFile()) return QStringLiteral("it is not a regular file");
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return QStringLiteral("it cannot be opened (%1)").arg(file.errorString());
  }
  if (info.size() == 0) return QStringLiteral("it is empty");
  const QByteArray format = qtFormat(file);
  if (mayBeRaw(format) && decoders::rawRecognises(path)) return {};
  if (format == "tga") {
    // No signature to go by: the picture must decode too.
    try {
      decoders::readTga(path, readAll(file));
    } catch (const MediaError& e) {
      return e.reason();
    }
    return {};
  }
  if (!format.isEmpty() || decoders::ffmpegRecognises(path)) return {};
  return QStringLiteral("its content is not an image of a known kind");
}

bool isReadableImage(const QString& path) {
  return imageContentProblem(path).isEmpty();
}

}  // namespace reelcraft
