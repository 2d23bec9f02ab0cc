#include "media/image_reader.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryFile>
#include <QtEndian>
#include <atomic>
#include <stop_token>
#include <thread>

#include "child_process.h"
#include "file_fixtures.h"
#include "media/image_decoders_p.h"
#include "media/media_error.h"
#include "media_fixtures.h"

namespace reelcraft {
namespace {

using test::meanDifference;
using test::patternImage;
using test::solidImage;

// A picture without sharp detail, so that differently scaled decodes of it
// can be compared.
QImage gradientImage(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 90));
  }
  return image;
}

class ImageReaderTest : public ::testing::Test {
 protected:
  QString path(const QString& name) const { return dir_.filePath(name); }

  QString writeFile(const QString& name, const QByteArray& bytes) const {
    QFile file(path(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
  }

  QString saveImage(const QString& name, const QImage& image, const char* format,
                    int quality = 95) const {
    EXPECT_TRUE(image.save(path(name), format, quality)) << name.toStdString();
    return path(name);
  }

  // The file written by the ffmpeg program from a PNG of the image.
  QString convertWithFfmpeg(const QString& name, const QImage& image, QStringList options) const {
    const QString png = saveImage(name + QStringLiteral(".source.png"), image, "PNG");
    QStringList arguments{QStringLiteral("-y"), QStringLiteral("-i"), png,
                          QStringLiteral("-frames:v"), QStringLiteral("1")};
    arguments += options;
    arguments += path(name);
    const test::ProcessResult result = test::ffmpeg(arguments);
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    return path(name);
  }

  // The reason readPhoto gives for the file, or "" when it reads it.
  static QString failureReason(const QString& file) {
    try {
      readPhoto(file);
    } catch (const MediaError& error) {
      EXPECT_EQ(error.operation(), QStringLiteral("read the photo"));
      EXPECT_EQ(error.file(), file);
      EXPECT_TRUE(error.message().contains(file));
      return error.reason();
    }
    return {};
  }

  QTemporaryDir dir_;
};

TEST_F(ImageReaderTest, ReadsLosslessFormatsPixelForPixel) {
  const QImage image = patternImage(37, 23);
  for (const char* format : {"PNG", "BMP", "TIFF", "PPM"}) {
    const QString file =
        saveImage(QStringLiteral("photo.") + QString::fromLatin1(format).toLower(), image, format);
    EXPECT_EQ(readPhoto(file), image) << format;
  }
}

TEST_F(ImageReaderTest, TheContentDecidesNotTheName) {
  const QImage image = patternImage(20, 10);
  const QString pngNamedJpeg = saveImage(QStringLiteral("photo.jpg"), image, "PNG");
  EXPECT_EQ(readPhoto(pngNamedJpeg), image);
  EXPECT_TRUE(isReadableImage(pngNamedJpeg));

  const QString textNamedJpeg = writeFile(QStringLiteral("w.jpg"), "just some words\n");
  const QString textNamedAvi = writeFile(QStringLiteral("w.avi"), "RIFF? no, just words\n");
  const QString empty = writeFile(QStringLiteral("empty.png"), {});
  for (const QString& file : {textNamedJpeg, textNamedAvi, empty}) {
    EXPECT_FALSE(isReadableImage(file)) << file.toStdString();
    EXPECT_TRUE(failureReason(file).contains(QStringLiteral("not an image"))) << file.toStdString();
  }
  EXPECT_FALSE(isReadableImage(path(QStringLiteral("missing.jpg"))));
  EXPECT_FALSE(isReadableImage(dir_.path()));
  // The scan is told why.
  EXPECT_EQ(imageContentProblem(empty), QStringLiteral("it is empty"));
  EXPECT_EQ(imageContentProblem(textNamedJpeg),
            QStringLiteral("its content is not an image of a known kind"));
  EXPECT_EQ(imageContentProblem(dir_.path()), QStringLiteral("it is not a regular file"));
}

TEST_F(ImageReaderTest, FailuresSayWhy) {
  const QString truncated = path(QStringLiteral("cut.jpg"));
  {
    const QByteArray whole = [&] {
      QFile file(saveImage(QStringLiteral("whole.jpg"), patternImage(300, 200), "JPEG"));
      file.open(QIODevice::ReadOnly);
      return file.readAll();
    }();
    writeFile(QStringLiteral("cut.jpg"), whole.left(whole.size() * 2 / 3));
  }
  QDir(dir_.path()).mkdir(QStringLiteral("folder.jpg"));
  const QString pipe = path(QStringLiteral("pipe.jpg"));  // opening it would wait for a writer
  ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

  struct Case {
    QString file;
    QString reason;
  };
  const Case cases[] = {
      {path(QStringLiteral("missing.jpg")), QStringLiteral("does not exist")},
      {path(QStringLiteral("folder.jpg")), QStringLiteral("folder")},
      {truncated, QStringLiteral("ends early")},
      {pipe, QStringLiteral("not a regular file")},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(failureReason(c.file).contains(c.reason))
        << c.file.toStdString() << ": " << failureReason(c.file).toStdString();
  }
  // A cut JPEG is still recognised as one: the scan keeps it, reading reports it.
  EXPECT_TRUE(isReadableImage(truncated));
  EXPECT_FALSE(isReadableImage(pipe));
}

TEST_F(ImageReaderTest, AJpegIsCompleteWhenItsScanReachesTheEndMarker) {
  const auto jpegBytes = [&](const QString& name, const QImage& image) {
    QFile file(saveImage(name, image, "JPEG"));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
  };
  const QByteArray photo = jpegBytes(QStringLiteral("photo.jpg"), patternImage(120, 80));
  // A preview picture inside an application segment, as cameras write it:
  // its end marker comes long before the photo's own.
  const QByteArray preview = jpegBytes(QStringLiteral("preview.jpg"), patternImage(16, 16));
  const QByteArray payload = QByteArray("Exif\0\0", 6) + preview;
  QByteArray segment("\xFF\xE1", 2);
  segment.append(char((payload.size() + 2) >> 8)).append(char((payload.size() + 2) & 0xFF));
  const QByteArray withPreview = photo.left(2) + segment + payload + photo.mid(2);

  struct Case {
    const char* name;
    QByteArray data;
    bool complete;
  };
  const Case cases[] = {
      {"whole", photo, true},
      {"with a preview", withPreview, true},
      {"followed by other data", photo + QByteArray(1000, '\xFF'), true},
      {"cut in the scan", photo.left(photo.size() - 200), false},
      {"with a preview, cut in the scan", withPreview.left(withPreview.size() - 200), false},
      {"cut after the preview", withPreview.left(2 + 4 + 6 + preview.size()), false},
      {"only the start marker", photo.left(2), false},
      {"not a JPEG", QByteArray("\x89PNG\r\n\x1a\n and more"), false},
  };
  for (const Case& c : cases) {
    QByteArray data = c.data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(decoders::photoEnds("jpeg", buffer), c.complete) << c.name;
  }
}

TEST_F(ImageReaderTest, AFileWithoutReadPermissionIsReported) {
  const QString file = saveImage(QStringLiteral("locked.png"), patternImage(4, 4), "PNG");
  QFile::setPermissions(file, QFileDevice::WriteOwner);
  test::openToOthers(dir_.path());
  const QByteArray reasons = test::asUnprivilegedUser(
      [&] { return (failureReason(file) + u'|' + imageContentProblem(file)).toUtf8(); });
  EXPECT_TRUE(reasons.contains("ermission denied|it cannot be opened (Permission denied)"))
      << reasons.toStdString();
}

// The standard CRC-32 of PNG chunks.
quint32 crc32(QByteArrayView bytes) {
  quint32 crc = 0xFFFFFFFFu;
  for (const char byte : bytes) {
    crc ^= uchar(byte);
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return ~crc;
}

// A header that claims more pixels than the limit is refused before anything
// is allocated, with the size and the limit.
TEST_F(ImageReaderTest, APhotoLargerThanTheLimitIsRefusedByItsHeader) {
  QByteArray png = [&] {
    QFile f(saveImage(QStringLiteral("small.png"), patternImage(8, 8), "PNG"));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  // IHDR: length at 8, type at 12, width and height at 16 and 20, CRC at 29.
  qToBigEndian<quint32>(100000, png.data() + 16);
  qToBigEndian<quint32>(100000, png.data() + 20);
  qToBigEndian<quint32>(crc32(QByteArrayView(png).sliced(12, 17)), png.data() + 29);
  const QString file = writeFile(QStringLiteral("huge.png"), png);
  EXPECT_EQ(failureReason(file),
            QStringLiteral("it is too large: 100000 x 100000 pixels, the limit is 268 megapixels"));
  EXPECT_THROW(readFittedPhoto(file, {64, 48}, 0), MediaError);
}

// A photo that fits the limit but not the memory there is says so, instead
// of going on with a null picture. The child process has room for the grey
// picture but not for its 32-bit copy.
TEST_F(ImageReaderTest, APhotoMemoryCannotHoldIsReported) {
  QImage grey(12000, 12000, QImage::Format_Grayscale8);
  grey.fill(128);
  const QString file = saveImage(QStringLiteral("grey.png"), grey, "PNG", 0);
  grey = QImage();
  const QByteArray reason = test::inChildProcess([&] {
    test::limitMemory(400ll * 1024 * 1024);
    return failureReason(file).toUtf8();
  });
  EXPECT_EQ(reason, "not enough memory for its 12000 x 12000 pixels");
}

// TGA has no signature: a header that checks out is recognised, and FFmpeg
// decodes every kind (Qt's reader takes only files with the 2.0 footer).
TEST_F(ImageReaderTest, TgaPhotosAreRecognisedByTheirHeader) {
  const QImage pattern = patternImage(40, 30, 2);
  QImage grey =
      pattern.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_RGB32);
  const QString files[] = {
      writeFile(QStringLiteral("plain.tga"), test::tgaFile(pattern)),
      convertWithFfmpeg(QStringLiteral("rle.tga"), pattern, {}),  // run-length coded, bottom-up
  };
  for (const QString& file : files) {
    EXPECT_EQ(imageContentProblem(file), QString()) << file.toStdString();
    EXPECT_EQ(readPhoto(file), pattern) << file.toStdString();
  }
  const QString greyFile = convertWithFfmpeg(QStringLiteral("grey.tga"), grey,
                                             {QStringLiteral("-pix_fmt"), QStringLiteral("gray")});
  EXPECT_EQ(readPhoto(greyFile), grey);

  QByteArray badType = test::tgaFile(pattern);
  badType[2] = 5;
  QByteArray cut = test::tgaFile(pattern);
  cut.chop(100);
  for (const auto& [name, bytes] : {std::pair{"type.tga", badType}, std::pair{"cut.tga", cut}}) {
    const QString file = writeFile(QLatin1String(name), bytes);
    EXPECT_EQ(imageContentProblem(file),
              QStringLiteral("its content is not an image of a known kind"))
        << name;
  }
}

TEST_F(ImageReaderTest, FollowsTheRecordedOrientation) {
  // Left half red, right half blue, recorded as to be turned clockwise: shown
  // upright, red is on top.
  QImage image(60, 30, QImage::Format_RGB32);
  image.fill(qRgb(0, 0, 255));
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 30; ++x) image.setPixel(x, y, qRgb(255, 0, 0));
  }
  QImageWriter writer(path(QStringLiteral("turned.jpg")), "jpeg");
  writer.setTransformation(QImageIOHandler::TransformationRotate90);
  ASSERT_TRUE(writer.write(image)) << writer.errorString().toStdString();

  const QImage upright = readPhoto(writer.fileName());
  ASSERT_EQ(upright.size(), QSize(30, 60));
  EXPECT_GT(qRed(upright.pixel(15, 10)), 200);
  EXPECT_GT(qBlue(upright.pixel(15, 50)), 200);

  // The reduced decode turns it too: fitted upright into a square, a portrait.
  const QImage fitted = readFittedPhoto(writer.fileName(), {16, 16}, qRgb(0, 255, 0));
  EXPECT_EQ(fitted.pixel(0, 8), qRgb(0, 255, 0));  // side band
  EXPECT_GT(qRed(fitted.pixel(8, 2)), 200);
  EXPECT_GT(qBlue(fitted.pixel(8, 13)), 200);
}

TEST_F(ImageReaderTest, AThumbnailOfALandscapePhotoHasBandsAboveAndBelow) {
  const QRgb window = qRgb(240, 240, 240);
  const QString file =
      saveImage(QStringLiteral("landscape.jpg"), solidImage(1600, 1200, qRgb(30, 60, 90)), "JPEG");
  const QImage thumbnail = readFittedPhoto(file, {64, 64}, window, ResampleFilter::FastLinear);
  ASSERT_EQ(thumbnail.size(), QSize(64, 64));
  for (int y = 0; y < 64; ++y) {
    const bool band = y < 8 || y >= 56;  // 64 x 48 centred
    for (int x = 0; x < 64; ++x) {
      if (band) {
        ASSERT_EQ(thumbnail.pixel(x, y), window) << x << "," << y;
      } else {
        ASSERT_NEAR(qBlue(thumbnail.pixel(x, y)), 90, 4) << x << "," << y;
      }
    }
  }
}

TEST_F(ImageReaderTest, TheReducedDecodeGivesWhatTheFullDecodeGives) {
  // 3000 x 2000 into 800 x 600: decoded straight at 800 x 533, it must match
  // the full decode fitted by resampling - same placement, nearly the same
  // pixels.
  const QString file = saveImage(QStringLiteral("big.jpg"), gradientImage(3000, 2000), "JPEG", 90);
  const QImage reduced = readFittedPhoto(file, {800, 600}, qRgb(0, 0, 0));
  const QImage reference = fitToOutput(readPhoto(file), {800, 600});
  ASSERT_EQ(reduced.size(), QSize(800, 600));
  for (const int y : {0, 32, 566, 599}) EXPECT_EQ(reduced.pixel(400, y), qRgb(0, 0, 0)) << y;
  for (const int y : {33, 565}) EXPECT_NE(reduced.pixel(400, y), qRgb(0, 0, 0)) << y;
  EXPECT_LT(meanDifference(reduced, reference), 1.5);
}

TEST_F(ImageReaderTest, FormatsQtLacksAreReadThroughFfmpeg) {
  const QImage pattern = patternImage(64, 48);
  struct Case {
    QString file;
    double tolerance;  // mean difference; 0 for lossless formats
  };
  const Case cases[] = {
      {convertWithFfmpeg(QStringLiteral("photo.pcx"), pattern, {}), 0},
      {convertWithFfmpeg(QStringLiteral("photo.sgi"), pattern, {}), 0},
      {writeFile(QStringLiteral("photo.psd"), test::makePsd(pattern)), 0},
      {convertWithFfmpeg(QStringLiteral("photo.jp2"), pattern, {}), 8},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(isReadableImage(c.file)) << c.file.toStdString();
    const QImage image = readPhoto(c.file);
    ASSERT_EQ(image.size(), pattern.size()) << c.file.toStdString();
    if (c.tolerance == 0) {
      EXPECT_EQ(image, pattern) << c.file.toStdString();
    } else {
      EXPECT_LT(meanDifference(image, pattern), c.tolerance) << c.file.toStdString();
    }
  }
}

TEST_F(ImageReaderTest, AVideoFileShowsItsFirstFrame) {
  const QImage colour = solidImage(64, 48, qRgb(200, 80, 40));
  const QString files[] = {
      convertWithFfmpeg(QStringLiteral("clip.avi"), colour,
                        {QStringLiteral("-c:v"), QStringLiteral("mpeg4")}),
      convertWithFfmpeg(QStringLiteral("clip.mpg"), colour,
                        {QStringLiteral("-c:v"), QStringLiteral("mpeg1video")}),
      convertWithFfmpeg(QStringLiteral("clip.wmv"), colour,
                        {QStringLiteral("-c:v"), QStringLiteral("wmv2")}),
  };
  for (const QString& file : files) {
    EXPECT_TRUE(isReadableImage(file)) << file.toStdString();
    const QImage frame = readPhoto(file);
    ASSERT_EQ(frame.size(), QSize(64, 48)) << file.toStdString();
    EXPECT_LT(meanDifference(frame, colour), 6) << file.toStdString();
  }
}

TEST_F(ImageReaderTest, CameraRawIsDevelopedNotShownAsItsPreview) {
  const test::DngSizes sizes;
  const QString upright = writeFile(QStringLiteral("photo.dng"), test::makeDng(sizes, 1));
  const QString turned = writeFile(QStringLiteral("turned.dng"), test::makeDng(sizes, 6));
  EXPECT_TRUE(isReadableImage(upright));
  EXPECT_EQ(readPhoto(upright).size(), QSize(sizes.rawWidth, sizes.rawHeight));
  EXPECT_EQ(readPhoto(turned).size(), QSize(sizes.rawHeight, sizes.rawWidth));
  // Fitted small, it is developed at half size and still fills its place.
  const QImage fitted = readFittedPhoto(upright, {16, 16}, qRgb(0, 255, 0));
  EXPECT_EQ(fitted.pixel(8, 0), qRgb(0, 255, 0));
  EXPECT_NE(fitted.pixel(8, 8), qRgb(0, 255, 0));
}

QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file of any format cut at 60 % of its length is a damaged photo, never a
// picture with its missing part black or grey.
TEST_F(ImageReaderTest, APhotoCutShortIsDamagedWhateverItsFormat) {
  const QImage picture = patternImage(160, 120, 5);
  std::vector<std::pair<QString, QByteArray>> wholeFiles;
  for (const char* format : {"PNG", "JPEG", "BMP", "TIFF", "PPM", "WEBP"}) {
    const QString name = QStringLiteral("whole.") + QString::fromLatin1(format).toLower();
    wholeFiles.emplace_back(name, fileBytes(saveImage(name, picture, format)));
  }
  wholeFiles.emplace_back(QStringLiteral("whole.tga"), test::tgaFile(picture));
  writeFile(QStringLiteral("whole.tga"), wholeFiles.back().second);
  for (const QString& name : {QStringLiteral("whole.gif"), QStringLiteral("whole.pcx")})
    wholeFiles.emplace_back(name, fileBytes(convertWithFfmpeg(name, picture, {})));
  for (const auto& [name, bytes] : wholeFiles) {
    ASSERT_GT(bytes.size(), 100) << name.toStdString();
    EXPECT_EQ(failureReason(path(name)), QString()) << name.toStdString();
    const QString cut = writeFile(QStringLiteral("cut-") + name, bytes.left(bytes.size() * 6 / 10));
    EXPECT_NE(failureReason(cut), QString()) << name.toStdString() << " cut at 60 % was read";
  }
}

// The reason of a read and what it wrote to standard error meanwhile, in a
// child process: the decoders' own messages must not reach the user.
QByteArray readQuietly(const QString& file) {
  return test::inChildProcess([&] {
    QTemporaryFile captured;
    captured.open();
    ::dup2(captured.handle(), STDERR_FILENO);
    QString reason;
    try {
      readPhoto(file);
    } catch (const MediaError& e) {
      reason = e.reason();
    }
    captured.seek(0);
    return reason.toUtf8() + "|" + captured.readAll();
  });
}

TEST_F(ImageReaderTest, DamagedPhotosAreReportedWithoutTheDecodersMessages) {
  QByteArray png = fileBytes(saveImage(QStringLiteral("photo.png"), patternImage(64, 48), "PNG"));
  const qsizetype data = png.indexOf("IDAT") + 4;
  png[data + 20] = char(png[data + 20] ^ 0x5A);
  const QByteArray tiff =
      fileBytes(saveImage(QStringLiteral("photo.tif"), patternImage(64, 48), "TIFF"));
  for (const auto& [name, bytes] :
       {std::pair{"damaged.png", png}, std::pair{"cut.tif", tiff.left(tiff.size() * 6 / 10)}}) {
    const QByteArray result = readQuietly(writeFile(QLatin1String(name), bytes));
    EXPECT_TRUE(result.contains("damaged") && result.endsWith('|')) << result.toStdString();
  }
}

// A valid JPEG followed by a gigabyte of zeros (a sparse file, so the disk
// does not hold them) is read up to its end marker, in a child process
// whose memory could not hold the whole file.
TEST_F(ImageReaderTest, DataAfterThePictureIsNeverRead) {
  const QString file = saveImage(QStringLiteral("long.jpg"), patternImage(400, 300), "JPEG");
  ASSERT_TRUE(QFile::resize(file, qint64(1) << 30));
  const QByteArray size = test::inChildProcess([&] {
    test::limitMemory(300ll * 1024 * 1024);
    try {
      const QImage image = readFittedPhoto(file, {200, 150}, 0);
      return QByteArray::number(image.width()) + "x" + QByteArray::number(image.height());
    } catch (const MediaError& e) {
      return e.message().toUtf8();
    }
  });
  EXPECT_EQ(size, "200x150");
}

// A name that is swapped between a photo and a pipe while it is read: the
// pipe is refused on the open descriptor, never waited for. A read that
// blocks ends the child by its alarm.
TEST_F(ImageReaderTest, APhotoSwappedForAPipeIsRefusedWithoutWaiting) {
  const QString photo = saveImage(QStringLiteral("photo.png"), patternImage(32, 24), "PNG");
  const QString pipe = path(QStringLiteral("pipe"));
  ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  const QString link = path(QStringLiteral("link.png"));
  ASSERT_TRUE(QFile::link(photo, link));
  const QByteArray counts = test::inChildProcess([&] {
    ::alarm(60);
    std::atomic<bool> done = false;
    std::thread swapper([&] {
      const QByteArray name = QFile::encodeName(link), temporary = name + ".new";
      for (bool toPipe = false; !done; toPipe = !toPipe) {
        ::unlink(temporary.constData());
        if (::symlink(QFile::encodeName(toPipe ? pipe : photo).constData(),
                      temporary.constData()) == 0)
          ::rename(temporary.constData(), name.constData());
      }
    });
    int read = 0, refused = 0;
    QByteArray odd;
    for (int i = 0; i < 2000; ++i) {
      const QString reason = failureReason(link);
      if (reason.isEmpty()) {
        ++read;
      } else if (reason == QStringLiteral("it is not a regular file")) {
        ++refused;
      } else {
        odd = reason.toUtf8();
        break;
      }
    }
    done = true;
    swapper.join();
    return odd.isEmpty() ? QByteArray::number(read + refused) : odd;
  });
  EXPECT_EQ(counts, "2000");
}

// A JPEG whose header gives no size (its height is 0) is damaged; its
// missing size is never used to fit it.
TEST_F(ImageReaderTest, AJpegWithoutASizeIsDamaged) {
  QByteArray jpeg = fileBytes(saveImage(QStringLiteral("tiny.jpg"), patternImage(8, 8), "JPEG"));
  const qsizetype frame = jpeg.indexOf("\xFF\xC0");
  ASSERT_GT(frame, 0);
  jpeg[frame + 5] = 0;  // the height, after the length and the precision
  jpeg[frame + 6] = 0;
  const QString file = writeFile(QStringLiteral("sizeless.jpg"), jpeg);
  EXPECT_THROW(readFittedPhoto(file, {64, 48}, 0), MediaError);
  EXPECT_NE(failureReason(file), QString());
}

TEST_F(ImageReaderTest, AStoppedReadEndsWithItsReason) {
  const QString file = saveImage(QStringLiteral("photo.jpg"), patternImage(64, 48), "JPEG");
  std::stop_source stop;
  stop.request_stop();
  try {
    readFittedPhoto(file, {32, 24}, 0, ResampleFilter::Triangle, stop.get_token());
    ADD_FAILURE() << "read although stopped";
  } catch (const MediaError& e) {
    EXPECT_EQ(e.reason(), QStringLiteral("the reading was stopped"));
  }
}

}  // namespace
}  // namespace reelcraft
