#include "app/conversion.h"

#include <QFileInfo>
#include <QImage>
#include <exception>
#include <optional>

#include "app/slide_pictures.h"
#include "media/avi_writer.h"
#include "media/bitmap_image.h"
#include "media/media_error.h"
#include "player/transition_player.h"

namespace reelcraft {

QString prepareOutputName(QString name) {
  const qsizetype slash = name.lastIndexOf('/');
  const qsizetype dot = name.lastIndexOf('.');
  if (dot <= slash) {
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
  Renderer(const OutputOptions& options, const std::atomic<bool>& aborted)
      : options_(options), aborted_(aborted) {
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
    for (float k = 0.0f; count > k && !aborted_; k += 1.0f) {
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
      for (float p = step; p <= 100.0f && !aborted_; p += step) {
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
  const std::atomic<bool>& aborted_;
  AviWriter writer_;
  TransitionPlayer player_;
  int stepValue_ = 0;
  std::exception_ptr frameError_;
  int written_ = 0;
  QString nextPath_;
  QImage next_;
};

}  // namespace

Conversion::Result Conversion::run(const std::vector<SlideRow>& rows, const OutputOptions& options,
                                   const Hooks& hooks, const QLocale& locale) {
  Result result;
  if (rows.size() < 2) {
    result.outcome = Outcome::Cancelled;
    result.message = QString::fromLatin1(kTooFewSlides);
    return result;
  }
  if (QFileInfo::exists(options.fileName) && hooks.confirmReplace &&
      !hooks.confirmReplace(options.fileName)) {
    result.outcome = Outcome::Cancelled;
    return result;
  }

  converting_ = true;
  aborted_ = false;
  Renderer renderer(options, aborted_);
  try {
    renderer.open();
    const QImage plain = plainFrame(options.resolution);
    for (std::size_t i = 0; i < rows.size() && converting_; ++i) {
      const SlideValues slide = readSlide(rows[i], locale);
      const QImage photo = renderer.fittedPhoto(rows[i].path);
      renderer.writeStill(photo, (double(slide.photoTime) - double(slide.transitionTime)) *
                                     options.frameRate);
      if (slide.effect != 0) {
        const bool last = i + 1 == rows.size();
        const QImage next = last ? plain : renderer.fittedPhoto(rows[i + 1].path);
        renderer.writeTransition(photo, next, slide.effect, slide.transitionTime);
      } else {
        renderer.writeStill(photo, double(slide.transitionTime) * options.frameRate);
      }
      if (hooks.progress)
        hooks.progress(std::min(100, int(double(i + 1) * 100.0 / double(rows.size() - 1))));
      if (hooks.processEvents && !aborted_) hooks.processEvents();
    }
    renderer.stopPlayer();
    renderer.finish();
    result.outcome = converting_ ? Outcome::Done : Outcome::Stopped;
  } catch (const MediaError& e) {
    result.outcome = Outcome::Failed;
    result.message = e.message();
    // Whatever was written stays a playable file.
    try {
      renderer.stopPlayer();
      renderer.finish();
    } catch (const MediaError&) {
    }
  }
  result.framesWritten = renderer.framesWritten();
  converting_ = false;
  return result;
}

}  // namespace reelcraft
