// reelcraft-fx: the effect library from the command line.
//   reelcraft-fx list
//   reelcraft-fx frame EFFECT PROGRESS FROM TO OUT
//   reelcraft-fx sheet PROGRESS FROM TO OUT
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QStringList>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "effects/bitmap.h"
#include "effects/effects.h"
#include "player/transition_player.h"
#include "media/bitmap_image.h"
#include "media/image_reader.h"
#include "media/media_error.h"

namespace reelcraft {
namespace {

// A problem with the command's arguments or files: reported in one line.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

const char kUsage[] =
    "usage: reelcraft-fx list | frame EFFECT PROGRESS FROM TO OUT | sheet PROGRESS FROM TO OUT";

std::string str(const QString& s) { return s.toStdString(); }

int parseNumber(const QString& text, int low, int high, const char* what) {
  bool ok = false;
  const int value = text.toInt(&ok, 10);
  if (!ok || value < low || value > high)
    throw UsageError(std::string(what) + " must be a whole number from " + std::to_string(low) +
                     " to " + std::to_string(high) + ", not \"" + str(text) + "\"");
  return value;
}

Bitmap readImage(const QString& path) {
  try {
    return toBitmap(readPhoto(path));
  } catch (const MediaError& e) {
    throw UsageError(str(e.message()));
  }
}

// The image format for OUT, from its extension.
const char* outputFormat(const QString& path) {
  const QString ext = QFileInfo(path).suffix().toLower();
  if (ext == "png") return "PNG";
  if (ext == "ppm") return "PPM";
  if (ext == "bmp") return "BMP";
  throw UsageError("cannot write " + str(path) + ": the name must end in .png, .ppm or .bmp");
}

// Written to a temporary file beside OUT and renamed over it at the end, so
// a failed write leaves nothing behind.
void writeImage(const QImage& image, const QString& path) {
  const char* format = outputFormat(path);
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    throw UsageError("cannot write " + str(path) + ": " + str(file.errorString()));
  if (!image.save(&file, format) || !file.commit())
    throw UsageError("cannot write " + str(path) + ": " + str(file.errorString()));
}

struct Pair {
  Bitmap from;
  Bitmap to;
};
Pair readPair(const QString& fromPath, const QString& toPath) {
  Pair p{readImage(fromPath), readImage(toPath)};
  if (p.from.width() != p.to.width() || p.from.height() != p.to.height())
    throw UsageError("the images differ in size: " + str(fromPath) + " is " +
                     std::to_string(p.from.width()) + "x" + std::to_string(p.from.height()) +
                     ", " + str(toPath) + " is " + std::to_string(p.to.width()) + "x" +
                     std::to_string(p.to.height()));
  return p;
}

// Frames composed as the conversion composes them: a player in manual mode
// with the outgoing image as its background picture and the incoming one as
// its picture, set to the progress. The frame at 0 is the outgoing image, at
// 100 the incoming one; effect 0 draws nothing of its own, so its frames in
// between show the outgoing image.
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
  writeImage(toImage(FrameComposer(images).compose(number, progress).view()), args[4]);
  return 0;
}

// Every effect at one progress, in a grid of labelled cells.
int sheet(const QStringList& args) {
  if (args.size() != 4) throw UsageError(kUsage);
  const int progress = parseNumber(args[0], 0, 100, "PROGRESS");
  outputFormat(args[3]);
  const Pair images = readPair(args[1], args[2]);

  constexpr int kColumns = 12, kCellWidth = 240, kLabelHeight = 18, kGap = 6;
  const int cellHeight = std::max(1, kCellWidth * images.from.height() / images.from.width());
  const int rows = (kEffectCount + kColumns - 1) / kColumns;
  QImage out(kColumns * (kCellWidth + kGap) + kGap, rows * (cellHeight + kLabelHeight + kGap) + kGap,
             QImage::Format_RGB32);
  out.fill(QColor(32, 32, 32));
  QPainter painter(&out);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  QFont font = painter.font();
  font.setPixelSize(11);
  painter.setFont(font);
  FrameComposer composer(images);
  for (const Effect& e : effects()) {
    const int i = e.number - 1;
    const QRect cell(kGap + (i % kColumns) * (kCellWidth + kGap),
                     kGap + (i / kColumns) * (cellHeight + kLabelHeight + kGap), kCellWidth,
                     cellHeight);
    painter.drawImage(cell, toImage(composer.compose(e.number, progress).view()));
    QString label = QString("%1 - %2").arg(e.number).arg(QString::fromUtf8(e.name));
    if (!e.proc) label += " (not built yet)";
    const QRect text(cell.left(), cell.bottom() + 1, kCellWidth, kLabelHeight);
    painter.setPen(e.proc ? Qt::white : QColor(255, 120, 120));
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
  if (command == "list" && rest.isEmpty()) return list();
  if (command == "frame") return frame(rest);
  if (command == "sheet") return sheet(rest);
  throw UsageError("unknown command \"" + str(command) + "\"; " + kUsage);
}

}  // namespace
}  // namespace reelcraft

int main(int argc, char** argv) {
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
  }
}
