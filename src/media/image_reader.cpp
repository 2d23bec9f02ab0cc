#include "media/image_reader.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QImageReader>
#include <QtEndian>
#include <cerrno>
#include <new>

#include "media/image_decoders_p.h"

namespace reelcraft {

namespace {

using decoders::failRead;

// Qt refuses images above 128 MB by default; a 50-megapixel photo needs 200.
constexpr int kAllocationLimitMb = 1024;

// Qt's reader as the photos need it: its allocation limit raised, and
// libtiff, which Qt's TIFF plugin leaves writing its errors and warnings
// to standard error, quiet (its handlers are the library's, for the whole
// process; Qt reports the failed read itself).
void prepareQtReader() {
  static const bool prepared = [] {
    QImageReader::setAllocationLimit(kAllocationLimitMb);
    if (void* tiff = ::dlopen("libtiff.so.6", RTLD_LAZY)) {
      using SetHandler = void* (*)(void*);
      for (const char* name : {"TIFFSetErrorHandler", "TIFFSetWarningHandler"}) {
        if (auto set = reinterpret_cast<SetHandler>(::dlsym(tiff, name))) set(nullptr);
      }
    }
    return true;
  }();
  (void)prepared;
}

// A photo's file, opened without blocking and checked on the open descriptor:
// a name that points to a pipe or a device, even one put there a moment ago,
// is refused instead of waiting for ever. Reads end early once `stop` is
// asked for.
class PhotoSource : public QFile {
 public:
  PhotoSource(const QString& path, std::stop_token stop) {
    photo.path = path;
    photo.stop = std::move(stop);
  }

  enum class Opened { Yes, Missing, Folder, NotRegular, Refused };

  // Opens the photo; when it is not opened, reason() says why.
  Opened open() {
    const int fd = ::open(QFile::encodeName(photo.path).constData(),
                          O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
      const int error = errno;
      refusal_ = qt_error_string(error);
      return error == ENOENT ? Opened::Missing : Opened::Refused;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
      ::close(fd);
      return S_ISDIR(status.st_mode) ? Opened::Folder : Opened::NotRegular;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!QFile::open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
      ::close(fd);
      refusal_ = errorString();
      return Opened::Refused;
    }
    photo.opened = "/proc/self/fd/" + QByteArray::number(fd);
    return Opened::Yes;
  }

  // Why open() did not open the photo.
  QString reason(Opened opened) const {
    switch (opened) {
      case Opened::Yes:
        return {};
      case Opened::Missing:
        return QStringLiteral("the file does not exist");
      case Opened::Folder:
        return QStringLiteral("it is a folder, not a file");
      case Opened::NotRegular:
        return QStringLiteral("it is not a regular file");
      case Opened::Refused:
        return refusal_;
    }
    return {};
  }

  decoders::PhotoFile photo;

 protected:
  qint64 readData(char* data, qint64 size) override {
    if (photo.stop.stop_requested()) {
      setErrorString(QStringLiteral("the reading was stopped"));
      return -1;
    }
    return QFile::readData(data, size);
  }

 private:
  QString refusal_;
};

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

// A TGA file up to the most its header can describe: 18 header bytes, an
// identification of up to 255, a colour map of up to 65535 entries of 4
// bytes, run-length data of at most 5 bytes a pixel, and the 2.0 footer.
QByteArray readTgaData(PhotoSource& file) {
  file.seek(0);
  const QByteArray header = file.peek(18);
  const qint64 pixels = header.size() < 18
                            ? 0
                            : qint64(qFromLittleEndian<quint16>(header.data() + 12)) *
                                  qFromLittleEndian<quint16>(header.data() + 14);
  QByteArray data = file.read(18 + 255 + 65535 * 4 + pixels * 5 + 26);
  if (file.error() != QFileDevice::NoError) failRead(file.photo.path, file.errorString());
  return data;
}

// Qt's reader reads the file as a stream, as far as its format goes.
QImage readWithQt(PhotoSource& file, const QByteArray& format, const decoders::TargetSize& target) {
  prepareQtReader();
  const QString& path = file.photo.path;
  // The size from the header, when the format tells, asked of a reader of
  // its own: some handlers cannot read the picture after telling it.
  file.seek(0);
  const QSize stored = QImageReader(&file, format).size();
  if (stored.isValid()) decoders::checkPhotoSize(path, stored);
  file.seek(0);
  if (!decoders::photoEnds(format, file)) {
    decoders::checkStop(file.photo);
    failRead(path, QStringLiteral("its data ends early; the file is damaged or incomplete"));
  }

  file.seek(0);
  QImageReader reader(&file, format);
  reader.setAutoTransform(true);
  if (isJpeg(format) && target && !stored.isEmpty()) {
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
    decoders::checkStop(file.photo);
    // Qt reports a picture it could not allocate like a damaged one.
    if (stored.isValid() && QImage(stored, QImage::Format_RGB32).isNull()) {
      decoders::failMemory(file.fileName(), stored);
    }
    failRead(path, QStringLiteral("the image data is damaged or not supported (%1)")
                       .arg(reader.errorString()));
  }
  return decoders::allocated(image.convertToFormat(QImage::Format_RGB32), path, image.size());
}

QImage decodeImage(const QString& path, const decoders::TargetSize& target,
                   const std::stop_token& stop) {
  PhotoSource file(path, stop);
  if (const auto opened = file.open(); opened != PhotoSource::Opened::Yes) {
    failRead(path, file.reason(opened));
  }
  const QByteArray format = qtFormat(file);
  decoders::checkStop(file.photo);
  const QImage image = [&] {
    if (mayBeRaw(format)) {
      if (auto raw = decoders::readRaw(file.photo, target)) return *raw;
    }
    if (format == "tga") return decoders::readTga(path, readTgaData(file));
    if (!format.isEmpty()) return readWithQt(file, format, target);
    if (auto frame = decoders::readFirstFrame(file.photo)) return *frame;
    failRead(path, QStringLiteral("the file is not an image of a known kind, or it is damaged"));
  }();
  // No decoder may hand on a picture without pixels.
  if (image.isNull() || image.size().isEmpty()) {
    failRead(path, QStringLiteral("the image data is damaged: it gives no pixels"));
  }
  return image;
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

QImage readPhoto(const QString& path, std::stop_token stop) {
  return readingMemory(path, [&] { return decodeImage(path, nullptr, stop); });
}

QImage readFittedPhoto(const QString& path, QSize frame, QRgb background, ResampleFilter filter,
                       std::stop_token stop) {
  // The fitted size comes from the full size even when the decoder stops at a
  // reduced one; decoders that never reduce do not ask, and a size the
  // header cannot tell asks for the full decode.
  QSize fitted;
  const QImage image = readingMemory(path, [&] {
    return decodeImage(
        path, [&](QSize full) { return fitted = full.isEmpty() ? QSize() : fitSize(full, frame); },
        stop);
  });
  if (!fitted.isValid()) fitted = fitSize(image.size(), frame);
  if (stop.stop_requested()) failRead(path, QStringLiteral("the reading was stopped"));
  try {
    return imageResize(resample(image, fitted.width(), fitted.height(), filter), frame.width(),
                       frame.height(), HorizontalAlign::Center, VerticalAlign::Center, background);
  } catch (const std::bad_alloc&) {
    failRead(path, QStringLiteral("not enough memory to fit it into %1 x %2")
                       .arg(frame.width())
                       .arg(frame.height()));
  }
}

QImage readPhotoWithin(const QString& path, QSize bound, QSize* fullSize, std::stop_token stop) {
  QSize full, within;
  const QImage image = readingMemory(path, [&] {
    return decodeImage(
        path,
        [&](QSize size) {
          full = size;
          within = size.isEmpty() ? QSize() : fitSize(size, bound).boundedTo(size);
          return within;
        },
        stop);
  });
  if (!full.isValid()) {
    full = image.size();
    within = fitSize(full, bound).boundedTo(full);
  }
  if (stop.stop_requested()) failRead(path, QStringLiteral("the reading was stopped"));
  *fullSize = full;
  try {
    return resample(image, within.width(), within.height(), ResampleFilter::Triangle);
  } catch (const std::bad_alloc&) {
    failRead(path, QStringLiteral("not enough memory to scale it to %1 x %2")
                       .arg(within.width())
                       .arg(within.height()));
  }
}

QString imageContentProblem(const QString& path) {
  PhotoSource file(path, {});
  if (const auto opened = file.open(); opened == PhotoSource::Opened::Refused) {
    return QStringLiteral("it cannot be opened (%1)").arg(file.reason(opened));
  } else if (opened != PhotoSource::Opened::Yes) {
    return QStringLiteral("it is not a regular file");
  }
  if (file.size() == 0) return QStringLiteral("it is empty");
  const QByteArray format = qtFormat(file);
  if (mayBeRaw(format) && decoders::rawRecognises(file.photo)) return {};
  if (format == "tga") {
    // No signature to go by: the picture must decode too.
    try {
      decoders::readTga(path, readTgaData(file));
    } catch (const MediaError& e) {
      return e.reason();
    }
    return {};
  }
  if (!format.isEmpty() || decoders::ffmpegRecognises(file.photo)) return {};
  return QStringLiteral("its content is not an image of a known kind");
}

bool isReadableImage(const QString& path) {
  return imageContentProblem(path).isEmpty();
}

}  // namespace reelcraft
