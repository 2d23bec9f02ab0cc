#include "app/conversion.h"

#include <QFileInfo>
#include <algorithm>
#include <climits>
#include <deque>
#include <exception>
#include <new>
#include <optional>

#include "app/conversion_check.h"
#include "app/conversion_pipeline.h"
#include "app/slide_pictures.h"
#include "media/avi_writer.h"
#include "media/media_error.h"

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

// Lays out the frames of each slide in the pipeline: for each slide its
// still frames, then the frames of its transition to the next photo (for the
// last slide, to a plain black frame). The photos are read ahead as they are
// planned.
class Planner {
 public:
  Planner(const OutputOptions& options, ConversionPipeline& pipeline, PhotoReader& reader)
      : options_(options),
        pipeline_(pipeline),
        reader_(reader),
        plain_(ShowPicture::plain(options.resolution)) {}

  void addSlide(const std::vector<SlideRow>& rows, std::size_t i, const SlideValues& slide) {
    const std::shared_ptr<ShowPicture> photo = this->photo(rows[i].path);
    addStill(photo, (double(slide.photoTime) - double(slide.transitionTime)) * options_.frameRate);
    if (slide.effect != 0) {
      const bool last = i + 1 == rows.size();
      addTransition(photo, last ? plain_ : this->photo(rows[i + 1].path), slide.effect,
                    slide.transitionTime);
    } else {
      addStill(photo, double(slide.transitionTime) * options_.frameRate);
    }
  }

 private:
  // The photo fitted to the frame. The next slide's photo, read for the end
  // of a transition, is kept for that slide.
  std::shared_ptr<ShowPicture> photo(const QString& path) {
    if (path != nextPath_ || !next_) {
      next_ = reader_.photo(path);
      nextPath_ = path;
    }
    return next_;
  }

  // `count` frames of the picture.
  void addStill(const std::shared_ptr<ShowPicture>& picture, double count) {
    // count is compared with a float counter, which decides the number of
    // frames: the smallest whole number not below it.
    for (float k = 0.0f; count > k; k += 1.0f) pipeline_.append({picture, nullptr, 0, 0, k > 0.0f});
  }

  // The frames of a transition from `from` to `to` through `effect`, one per
  // step of 100 / (frame rate x seconds) percent; the frame at 100 is the
  // next slide's first still frame and is not part of it.
  void addTransition(const std::shared_ptr<ShowPicture>& from,
                     const std::shared_ptr<ShowPicture>& to, int effect, float seconds) {
    if (seconds <= 0.0f) return;
    const float step = float(100.0 / options_.frameRate / double(seconds));
    int shown = 0;
    for (float p = step; p <= 100.0f; p += step) {
      const int value = p >= 100.0f ? 100 : int(double(p) + 0.5);
      if (value != shown) {
        shown = value;
        if (value < 100) pipeline_.append({from, to, effect, value, false});
      } else if (value == 0) {
        // Steps below half a percent: the frame at 0 is the outgoing photo.
        pipeline_.append({from, nullptr, 0, 0, false});
      } else if (value < 100) {
        // The same progress again: its frame once more, so that the
        // transition keeps its length.
        pipeline_.append({from, to, effect, value, true});
      }
    }
  }

  const OutputOptions& options_;
  ConversionPipeline& pipeline_;
  PhotoReader& reader_;
  const std::shared_ptr<ShowPicture> plain_;
  QString nextPath_;
  std::shared_ptr<ShowPicture> next_;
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
  // The temporary file goes with the writer unless finish() renamed it over
  // the output.
  AviWriter writer;
  int written = 0;
  const auto fail = [&](const QString& why) {
    result.outcome = Outcome::Failed;
    result.message = why + QLatin1Char(' ') + outputLeft(options.fileName);
  };
  try {
    writer.open(options.fileName, options.resolution, options.frameRate, options.compressor);
    const int threads = conversionThreads();
    // One reader for each thread of the video: the photos keep pace with the
    // frames even of one-second slides.
    PhotoReader reader(options.resolution, threads);
    ConversionPipeline pipeline(options.compressor, options.resolution, options.frameRate,
                                options.fileName, threads, [this] { return aborting(); });
    Planner planner(options, pipeline, reader);
    // The slides planned and not yet written: the frame each ends at, and
    // the progress to show when it is written.
    struct PlannedSlide {
      int end;
      int percent;
    };
    std::deque<PlannedSlide> unwritten;
    int lastWrittenEnd = 0;
    const auto reportWritten = [&] {
      while (!unwritten.empty() && unwritten.front().end <= written) {
        lastWrittenEnd = unwritten.front().end;
        if (hooks.progress) hooks.progress(unwritten.front().percent);
        unwritten.pop_front();
        if (hooks.processEvents && !aborting()) hooks.processEvents();
      }
    };
    std::size_t next = 0;
    bool closed = false;
    int videoEnd = INT_MAX;
    // Stopped: the video ends with the slide being written.
    const auto endWhenStopped = [&] {
      if (converting_ || videoEnd != INT_MAX) return;
      videoEnd = written == lastWrittenEnd || unwritten.empty() ? written : unwritten.front().end;
      pipeline.truncate(videoEnd);
    };
    std::vector<EncodedFrame> ready;
    for (bool more = true; more;) {
      // Plans slides while the workers could use more frames and a few
      // slides' photos at most are in memory.
      while (!closed) {
        if (next >= rows.size() || !converting_ || aborting()) {
          pipeline.close();
          closed = true;
          break;
        }
        const int frontier = pipeline.composedFrontier();
        const auto inHand = std::count_if(unwritten.begin(), unwritten.end(),
                                          [&](const PlannedSlide& s) { return s.end > frontier; });
        if (pipeline.planned() - frontier >= pipeline.lookahead() || inHand > threads + 1) break;
        planner.addSlide(rows, next, readSlide(rows[next], locale));
        unwritten.push_back({pipeline.planned(), std::min(100, int(double(next + 1) * 100.0 /
                                                                   double(rows.size() - 1)))});
        ++next;
        rows = source();
      }
      endWhenStopped();
      reportWritten();
      more = pipeline.take(ready);
      for (const EncodedFrame& frame : ready) {
        if (written >= videoEnd || aborting()) break;
        writer.writeEncoded(frame);
        ++written;
        reportWritten();
        endWhenStopped();
      }
      ready.clear();
    }
    pipeline.rethrowFailure();
    const bool complete = converting_ && !aborting();
    if (written == 0) {
      if (complete) {
        fail(QStringLiteral("There is nothing to convert: the slides give no frames."));
      } else {
        result.outcome = Outcome::Stopped;
        result.message = outputLeft(options.fileName);
      }
    } else {
      writer.finish();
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
  result.framesWritten = result.outcome == Outcome::Failed ? 0 : written;
  converting_ = false;
  return result;
}

}  // namespace reelcraft
