// reelcraft-fx: the effect library from the command line.
//   reelcraft-fx list
//   reelcraft-fx frame EFFECT PROGRESS FROM TO OUT
//   reelcraft-fx sheet PROGRESS FROM TO OUT
#include <QBuffer>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QStringList>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/messages.h"
#include "effects/bitmap.h"
#include "effects/effects.h"
#include "media/bitmap_image.h"
#include "media/image_reader.h"
#include "media/media_error.h"
#include "media/safe_file.h"
#include "player/transition_player.h"

namespace reelcraft {
namespace {

// A problem with the command's arguments or files: reported in one line,
// status 2.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A command that could not be done (not enough memory, OUT not written):
// reported in one line, status 1.
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

const char kUsage[] =
    "usage: reelcraft-fx list | frame EFFECT PROGRESS FROM TO OUT | sheet PROGRESS FROM TO OUT";

std::string str(const QString& s) {
  return s.toStdString();
}

int parseNumber(const QString& text, int low, int high, const char* what) {
  bool ok = false;
  const int value = text.toInt(&ok, 10);
  if (!ok || value < low || value > high)
    throw UsageError(std::string(what) + " must be a whole number from " + std::to_string(low) +
                     " to " + std::to_string(high) + ", not \"" + str(text) + "\"");
  return value;
}

std::string size(const Bitmap& image) {
  return std::to_string(image.width()) + " x " + std::to_string(image.height());
}

// Runs `work`, turning a failed allocation into a Failure that says what the
// memory was for.
template <typename Work>
auto withMemory(const std::string& purpose, Work work) {
  try {
    return work();
  } catch (const std::bad_alloc&) {
    throw Failure("not enough memory to " + purpose);
  }
}

Bitmap readImage(const QString& path) {
  QImage photo;
  try {
    photo = withMemory("read " + str(path), [&] { return readPhoto(path); });
  } catch (const MediaError& e) {
    throw UsageError(str(e.message()));
  }
  Bitmap bitmap = withMemory("read " + str(path), [&] { return toBitmap(photo); });
  // An image that reads but cannot be converted: its copy could not be made.
  if (bitmap.empty()) throw Failure("not enough memory to read " + str(path));
  return bitmap;
}

// The image format for OUT, from its extension; OUT's folder must exist.
// Checked before any work.
const char* outputFormat(const QString& path) {
  const QString ext = QFileInfo(path).suffix().toLower();
  const char* format = ext == "png" ? "PNG" : ext == "ppm" ? "PPM" : ext == "bmp" ? "BMP" : nullptr;
  if (!format)
    throw UsageError("cannot write " + str(path) + ": the name must end in .png, .ppm or .bmp");
  const QFileInfo folder(QFileInfo(path).absolutePath());
  if (!folder.isDir())
    throw UsageError("cannot write " + str(path) + ": the folder " + str(folder.filePath()) +
                     " does not exist");
  return format;
}

// Encoded whole, then put in place by replaceFile: a failed write (a full
// disk) leaves an existing OUT as it was.
void writeImage(const QImage& image, const QString& path) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, outputFormat(path));
  if (!writer.write(image))
    throw Failure("cannot write " + str(path) + ": " + str(writer.errorString()));
  try {
    replaceFile(path, bytes, QStringLiteral("write"));
  } catch (const MediaError& e) {
    throw Failure(str(e.message()));
  }
}

struct Pair {
  Bitmap from;
  Bitmap to;
};
Pair readPair(const QString& fromPath, const QString& toPath) {
  Pair p{readImage(fromPath), readImage(toPath)};
  if (p.from.width() != p.to.width() || p.from.height() != p.to.height())
    throw UsageError("the images differ in size: " + str(fromPath) + " is " + size(p.from) + ", " +
                     str(toPath) + " is " + size(p.to));
  return p;
}

// Frames composed by a player in manual mode with the outgoing image as its
// background picture and the incoming one as its picture, set to the
// progress. The frame at 0 is the outgoing image, at 100 the incoming one;
// effect 0 draws nothing of its own, so its frames in between show the
// outgoing image. The effects draw what the conversion draws at the same
// progress, except where they draw random numbers: the conversion draws
// each frame's from a sequence of its own, started from the frame's number
// in the video (which this tool does not know), while here they come from
// the program-wide sequence, which starts at 0 in a fresh process. Frames of
// the effects that draw random numbers are therefore reproducible but not
// those of any video.
class FrameComposer {
 public:
  explicit FrameComposer(const Pair& images) {
    player_.setManual(true);
    player_.setOverDraw(false);  // every transition starts from the outgoing image
    player_.setBgMode(BackgroundMode::Centered);
    player_.setBgPicture(images.from);
    player_.setPicture(images.to);
  }
  Bitmap compose(int number, int progress) {
    player_.setStyle(number);
    player_.execute();
    player_.setProgress(progress);
    Bitmap frame = player_.shownFrame();
    player_.stop();
    return frame;
  }

 private:
  TransitionPlayer player_;
};

int list() {
  for (const Effect& e : effects()) std::printf("%d - %s\n", e.number, e.name);
  return 0;
}

int frame(const QStringList& args) {
  if (args.size() != 5) throw UsageError(kUsage);
  const int number = parseNumber(args[0], 0, kEffectCount, "EFFECT");
  const int progress = parseNumber(args[1], 0, 100, "PROGRESS");
  outputFormat(args[4]);
  const Pair images = readPair(args[2], args[3]);
  const QImage out = withMemory("compose a frame of " + size(images.from), [&] {
    return toImage(FrameComposer(images).compose(number, progress).view());
  });
  writeImage(out, args[4]);
  return 0;
}

// Every effect at one progress, in a grid of labelled cells.
int sheet(const QStringList& args) {
  if (args.size() != 4) throw UsageError(kUsage);
  const int progress = parseNumber(args[0], 0, 100, "PROGRESS");
  outputFormat(args[3]);
  const Pair images = readPair(args[1], args[2]);

  constexpr int kColumns = 12, kCellWidth = 240, kLabelHeight = 18, kGap = 6;
  constexpr qint64 kMaxSide = 32767;  // what painting and every output format can take
  const qint64 cellHeight =
      std::max<qint64>(1, qint64(kCellWidth) * images.from.height() / images.from.width());
  const qint64 rows = (kEffectCount + kColumns - 1) / kColumns;
  const qint64 width = kColumns * (kCellWidth + kGap) + kGap;
  const qint64 height = rows * (cellHeight + kLabelHeight + kGap) + kGap;
  if (height > kMaxSide)
    throw UsageError("cannot make a sheet of " + size(images.from) + " images: in cells " +
                     std::to_string(kCellWidth) + " pixels wide it would be " +
                     std::to_string(width) + " x " + std::to_string(height) +
                     " pixels, and the limit is " + std::to_string(kMaxSide) + " x " +
                     std::to_string(kMaxSide));
  QImage out(int(width), int(height), QImage::Format_RGB32);
  if (out.isNull())
    throw Failure("not enough memory for a sheet of " + std::to_string(width) + " x " +
                  std::to_string(height) + " pixels");
  out.fill(QColor(32, 32, 32));
  QPainter painter(&out);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setPixelSize(11);
  painter.setFont(font);
  FrameComposer composer(images);
  for (const Effect& e : effects()) {
    const int i = e.number - 1;
    const QRect cell(kGap + (i % kColumns) * (kCellWidth + kGap),
                     kGap + (i / kColumns) * int(cellHeight + kLabelHeight + kGap), kCellWidth,
                     int(cellHeight));
    const QImage frame = withMemory("compose a frame of " + size(images.from), [&] {
      return toImage(composer.compose(e.number, progress).view());
    });
    painter.drawImage(cell, frame);
    const QString label = QString("%1 - %2").arg(e.number).arg(QString::fromUtf8(e.name));
    const QRect text(cell.left(), cell.bottom() + 1, kCellWidth, kLabelHeight);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(label, Qt::ElideRight, kCellWidth));
  }
  painter.end();
  writeImage(out, args[3]);
  return 0;
}

int run(const QStringList& args) {
  if (args.isEmpty()) throw UsageError(kUsage);
  const QString command = args[0];
  const QStringList rest = args.mid(1);
  if (command == "list") {
    if (!rest.isEmpty()) throw UsageError(std::string("list takes no arguments; ") + kUsage);
    return list();
  }
  if (command == "frame") return frame(rest);
  if (command == "sheet") return sheet(rest);
  throw UsageError("unknown command \"" + str(command) + "\"; " + kUsage);
}

}  // namespace
}  // namespace reelcraft

int main(int argc, char** argv) {
  reelcraft::installMessageFilter(false);  // the libraries' own chatter is not ours to show
  // Only the gallery's text needs a GUI application, and never a display.
  std::unique_ptr<QCoreApplication> app;
  if (argc > 1 && std::strcmp(argv[1], "sheet") == 0) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    app = std::make_unique<QGuiApplication>(argc, argv);
  } else {
    app = std::make_unique<QCoreApplication>(argc, argv);
  }
  try {
    return reelcraft::run(app->arguments().mid(1));
  } catch (const reelcraft::UsageError& e) {
    std::fprintf(stderr, "reelcraft-fx: %s\n", e.what());
    return 2;
  } catch (const reelcraft::Failure& e) {
    std::fprintf(stderr, "reelcraft-fx: %s\n", e.what());
    return 1;
  } catch (const std::bad_alloc&) {
    std::fputs("reelcraft-fx: not enough memory\n", stderr);
    return 1;
  }
}
