#include "app/conversion.h"

#include <QFileInfo>
#include <QImage>
#include <exception>
#include <new>
#include <optional>

#include "app/conversion_check.h"
#include "app/slide_pictures.h"
#include "media/avi_writer.h"
#include "media/bitmap_image.h"
#include "media/media_error.h"
#include "player/transition_player.h"

namespace reelcraft {

QString prepareOutputName(QString name) {
  const qsizetype slash = name.lastIndexOf('/');
  const qsizetype dot = name.lastIndexOf('.');
  if (slash == name.size() - 1) {
    // No file name at all: a folder, which the conversion refuses.
  } else if (dot <= slash) {
    name += QLatin1String(".avi");
  } else if (name.mid(dot).toLower() != QLatin1String(".avi")) {
    name = name.left(dot) + QLatin1String(".avi");
  }
  name.remove('"');
  return name;
}

QString doneMessage(const QString& fileName, QSize resolution) {
  return QStringLiteral("Done.\n\nOutput file: %1\nResolution: %2 x %3")
      .arg(fileName)
      .arg(resolution.width())
      .arg(resolution.height());
}

namespace {

// One conversion's working state: the writer, the rendering player and the
// fitted photos.
class Renderer {
 public:
  Renderer(const OutputOptions& options, const Conversion& conversion)
      : options_(options), conversion_(conversion) {
    // The transition always starts from the photo given as its background,
    // never from a frame an earlier transition left behind.
    player_.setManual(true);
    player_.setThreaded(false);
    player_.setOverDraw(false);
    player_.setBgMode(BackgroundMode::Centered);
    player_.setCenter(true);
    player_.setAutoSize(true);
    player_.setColor(0x000000);
    player_.events.onAfterNewFrame = [this](TransitionPlayer&, const ConstBitmapView&,
                                            const BitmapView& screen) {
      // Frames at 0 and 100 equal the still frames around the transition.
      if (stepValue_ <= 0 || stepValue_ >= 100) return;
      try {
        write(screen);
      } catch (...) {
        frameError_ = std::current_exception();
      }
    };
  }

  void open() {
    writer_.open(options_.fileName, options_.resolution, options_.frameRate, options_.compressor);
  }
  void finish() { writer_.finish(); }
  int framesWritten() const { return written_; }

  // The photo fitted to the frame. The next slide's photo, read for the end
  // of a transition, is kept for that slide.
  const QImage& fittedPhoto(const QString& path) {
    if (path != nextPath_) {
      next_ = fittedSlidePhoto(path, options_.resolution);
      nextPath_ = path;
    }
    return next_;
  }

  // `count` copies of the frame, unless aborted first; converted once.
  void writeStill(const QImage& frame, double count) {
    // count is compared with a float counter, which decides the number of
    // frames: the smallest whole number not below it.
    for (float k = 0.0f; count > k && !conversion_.aborting(); k += 1.0f) {
      if (k == 0.0f) {
        write(bitmapView(frame));
      } else {
        writer_.repeatFrame();
        ++written_;
      }
    }
  }

  // The frames of a transition from `from` to `to` through `effect`, one per
  // step of 100 / (frame rate x seconds) percent; the frame at 100 is the
  // next slide's first still frame and is not written.
  void writeTransition(const QImage& from, const QImage& to, int effect, float seconds) {
    player_.setBgPicture(toBitmap(from));
    player_.setPicture(toBitmap(to));
    player_.setStyle(effect);
    player_.execute();
    if (seconds > 0.0f) {
      const float step = float(100.0 / options_.frameRate / double(seconds));
      for (float p = step; p <= 100.0f && !conversion_.aborting(); p += step) {
        stepValue_ = p >= 100.0f ? 100 : int(double(p) + 0.5);
        if (stepValue_ != player_.progress()) {
          player_.setProgress(stepValue_);
          if (frameError_) std::rethrow_exception(std::exchange(frameError_, nullptr));
        } else if (stepValue_ == 0) {
          // Steps below half a percent: the frame at 0 is the outgoing photo.
          write(bitmapView(from));
        } else if (stepValue_ < 100) {
          // The same progress again: repeat its frame, the one written last,
          // so that the transition keeps its length.
          writer_.repeatFrame();
          ++written_;
        }
      }
    }
    stopPlayer();
  }

  void stopPlayer() {
    if (player_.busy()) player_.stop();
  }

 private:
  void write(ConstBitmapView frame) {
    writer_.writeFrame(frame);
    ++written_;
  }

  OutputOptions options_;
  const Conversion& conversion_;
  AviWriter writer_;
  TransitionPlayer player_;
  int stepValue_ = 0;
  std::exception_ptr frameError_;
  int written_ = 0;
  QString nextPath_;
  QImage next_;
};

// What became of the output file after a failure, for the message.
QString outputLeft(const QString& fileName) {
  return QFileInfo::exists(fileName) ? QStringLiteral("%1 was left as it was.").arg(fileName)
                                     : QStringLiteral("No video file was written.");
}

}  // namespace

Conversion::Result Conversion::run(const SlideSource& source, const OutputOptions& options,
                                   const Hooks& hooks, const QLocale& locale) {
  Result result;
  std::vector<SlideRow> rows = source();
  if (rows.size() < 2) {
    result.outcome = Outcome::Cancelled;
    result.message = QString::fromLatin1(kTooFewSlides);
    return result;
  }
  std::vector<SlideValues> slides;
  for (const SlideRow& row : rows) slides.push_back(readSlide(row, locale));
  if (std::optional<QString> problem = checkConversion(options, slides)) {
    result.message = *problem;
    return result;
  }
  if (QFileInfo::exists(options.fileName) && hooks.confirmReplace &&
      !hooks.confirmReplace(options.fileName)) {
    result.outcome = Outcome::Cancelled;
    return result;
  }

  converting_ = true;
  aborted_ = false;
  // The temporary file goes with the renderer unless finish() renamed it
  // over the output.
  Renderer renderer(options, *this);
  const auto fail = [&](const QString& why) {
    result.outcome = Outcome::Failed;
    result.message = why + QLatin1Char(' ') + outputLeft(options.fileName);
  };
  try {
    renderer.open();
    const QImage plain = plainFrame(options.resolution);
    for (std::size_t i = 0; i < rows.size() && converting_ && !aborting(); ++i, rows = source()) {
      const SlideValues slide = readSlide(rows[i], locale);
      const QImage photo = renderer.fittedPhoto(rows[i].path);
      renderer.writeStill(
          photo, (double(slide.photoTime) - double(slide.transitionTime)) * options.frameRate);
      if (slide.effect != 0) {
        const bool last = i + 1 == rows.size();
        const QImage next = last ? plain : renderer.fittedPhoto(rows[i + 1].path);
        renderer.writeTransition(photo, next, slide.effect, slide.transitionTime);
      } else {
        renderer.writeStill(photo, double(slide.transitionTime) * options.frameRate);
      }
      if (hooks.progress)
        hooks.progress(std::min(100, int(double(i + 1) * 100.0 / double(rows.size() - 1))));
      if (hooks.processEvents && !aborting()) hooks.processEvents();
    }
    renderer.stopPlayer();
    const bool complete = converting_ && !aborting();
    if (renderer.framesWritten() == 0) {
      if (complete) {
        fail(QStringLiteral("There is nothing to convert: the slides give no frames."));
      } else {
        result.outcome = Outcome::Stopped;
        result.message =
            QStringLiteral("Stopped before the first frame. ") + outputLeft(options.fileName);
      }
    } else {
      renderer.finish();
      result.outcome = complete ? Outcome::Done : Outcome::Stopped;
    }
  } catch (const MediaError& e) {
    fail(e.message());
  } catch (const std::bad_alloc&) {
    fail(QStringLiteral("Cannot convert: not enough memory for frames of %1 x %2.")
             .arg(options.resolution.width())
             .arg(options.resolution.height()));
  } catch (const std::exception& e) {
    fail(QStringLiteral("Cannot convert: %1.").arg(QString::fromLocal8Bit(e.what())));
  }
  result.framesWritten = result.outcome == Outcome::Failed ? 0 : renderer.framesWritten();
  converting_ = false;
  return result;
}

}  // namespace reelcraft
