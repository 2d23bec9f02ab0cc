#include "app/conversion.h"

#include <QFileInfo>
#include <algorithm>
#include <cstdint>
#include <deque>
#include <exception>
#include <new>
#include <optional>
#include <utility>

#include "app/conversion_check.h"
#include "app/conversion_pipeline.h"
#include "app/frame_plan.h"
#include "app/photo_reader.h"
#include "app/show_frames.h"
#include "app/soundtrack.h"
#include "media/audio_reader.h"
#include "media/compressors.h"
#include "media/media_error.h"
#include "media/video_writer.h"

namespace reelcraft {

namespace {

constexpr std::pair<Quality, const char*> kQualityNames[] = {
    {Quality::High, "high"}, {Quality::Standard, "standard"}, {Quality::Small, "small"}};

}  // namespace

QString qualityName(Quality quality) {
  for (const auto& [level, name] : kQualityNames) {
    if (level == quality) return QLatin1String(name);
  }
  return {};
}

std::optional<Quality> qualityNamed(QStringView name) {
  for (const auto& [level, text] : kQualityNames) {
    if (name.compare(QLatin1String(text), Qt::CaseInsensitive) == 0) return level;
  }
  return std::nullopt;
}

QString prepareOutputName(QString name) {
  const qsizetype slash = name.lastIndexOf('/');
  const qsizetype dot = name.lastIndexOf('.');
  if (slash == name.size() - 1) {
    // No file name at all: a folder, which the conversion refuses.
  } else if (dot <= slash) {
    name += QLatin1String(".avi");
  } else if (!containerOfFile(name)) {
    name = name.left(dot) + QLatin1String(".avi");
  }
  name.remove('"');
  return name;
}

VideoFormat OutputOptions::videoFormat() const {
  const Container kind = container();
  return {kind, compressorFor(compressor, kind), resolution, frameRate, quality, bitRate};
}

namespace {

// Lays out the frames of each slide in the pipeline as their recipes say
// (show_frames.h). The photos are read ahead as they are laid out.
class Layout {
 public:
  Layout(const OutputOptions& options, const FramePlan& plan, std::vector<SlideLook> looks,
         ConversionPipeline& pipeline, PhotoReader& reader)
      : frameRate_(options.frameRate),
        plan_(plan),
        looks_(std::move(looks)),
        pipeline_(pipeline),
        reader_(reader),
        plain_(ShowPicture::plain(options.resolution)) {}

  void addSlide(const std::vector<SlideRow>& rows, std::size_t i) {
    const FramePlan::Slide& slide = plan_.slides()[i];
    const std::shared_ptr<ShowPicture> photo = this->photo(rows, i);
    std::shared_ptr<ShowPicture> next;
    for (std::int64_t frame = slide.first; frame < slide.first + slide.frames(); ++frame) {
      const FrameRecipe recipe = frameRecipe(plan_, looks_, frameRate_, frame);
      if (recipe.toNext && !next) next = i + 1 == rows.size() ? plain_ : this->photo(rows, i + 1);
      pipeline_.append({photo, recipe.toNext ? next : nullptr, recipe.effect, recipe.progress,
                        recipe.sameAsPrevious, recipe.fromAt, recipe.toAt});
    }
  }

 private:
  // Slide `k`'s picture. The next slide's, read for the end of a transition,
  // is kept for that slide.
  std::shared_ptr<ShowPicture> photo(const std::vector<SlideRow>& rows, std::size_t k) {
    if (rows[k].path != nextPath_ || looks_[k] != nextLook_ || !next_) {
      next_ = reader_.photo(rows[k].path, looks_[k]);
      nextPath_ = rows[k].path;
      nextLook_ = looks_[k];
    }
    return next_;
  }

  const int frameRate_;
  const FramePlan& plan_;
  const std::vector<SlideLook> looks_;
  ConversionPipeline& pipeline_;
  PhotoReader& reader_;
  const std::shared_ptr<ShowPicture> plain_;
  QString nextPath_;
  SlideLook nextLook_;
  std::shared_ptr<ShowPicture> next_;
};

}  // namespace

ConversionResult runConversion(const std::vector<SlideRow>& rows, const OutputOptions& options,
                               const ConversionControl& control,
                               const std::function<void(const ConversionProgress&)>& progress) {
  ConversionResult result;
  result.fileName = options.fileName;
  result.frameRate = options.frameRate;
  result.slideCount = int(rows.size());
  const bool existed = QFileInfo::exists(options.fileName);
  const auto fail = [&](const QString& reason) {
    result.outcome = ConversionResult::Outcome::Failed;
    result.reason = reason;
    result.oldFile =
        existed ? ConversionResult::OldFile::LeftAsItWas : ConversionResult::OldFile::None;
    return result;
  };
  const auto refuse = [&](const QString& reason) {
    result.refused = true;
    return fail(reason);
  };
  if (rows.size() < 2) return refuse(QString::fromLatin1(kTooFewSlides));
  const std::vector<SlideValues> slides(rows.begin(), rows.end());
  if (std::optional<QString> problem = checkConversion(options, slides)) return refuse(*problem);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (std::optional<QString> problem = checkSlideLook(rows[i], i)) return refuse(*problem);
  }
  const FramePlan plan(slides, options.frameRate);
  control.planned(plan.totalFrames());

  std::int64_t written = 0;
  std::optional<QString> failure;
  {
    // The temporary file goes with the writer unless finish() renamed it
    // over the output.
    VideoWriter writer;
    try {
      writer.open(options.fileName, options.videoFormat(), !options.soundtrack.isEmpty());
      // The sound goes along with the frames: after each, up to its end.
      const auto soundFrames = [&](std::int64_t videoFrames) {
        return soundFramesFor(videoFrames, options.frameRate);
      };
      std::optional<SoundtrackMix> mix;
      if (!options.soundtrack.isEmpty()) {
        const std::int64_t length = soundFrames(plan.totalFrames());
        const double gain =
            options.soundtrack.loudness ? soundtrackGain(options.soundtrack, length) : 1.0;
        mix.emplace(options.soundtrack, length, gain);
      }
      std::vector<float> sound;
      std::int64_t soundWritten = 0;
      const auto writeSoundTo = [&](std::int64_t videoFrames) {
        if (!mix) return;
        const std::int64_t end = soundFrames(videoFrames);
        sound.resize(std::size_t(kAudioRate / 10) * kAudioChannels);
        while (soundWritten < end) {
          const int count = mix->read(
              sound.data(), int(std::min<std::int64_t>(end - soundWritten, kAudioRate / 10)));
          if (count == 0) break;
          writer.writeSound(sound.data(), count);
          soundWritten += count;
        }
      };
      const int threads = conversionThreads();
      // One reader for each thread of the video: the photos keep pace with
      // the frames even of one-second slides.
      PhotoReader reader(options.resolution, threads);
      ConversionPipeline pipeline(options.videoFormat(), options.fileName, threads, control);
      std::vector<SlideLook> looks;
      for (const SlideRow& row : rows) looks.push_back(slideLook(row));
      Layout layout(options, plan, std::move(looks), pipeline, reader);
      // The slides laid out and not yet written: the frame each ends at, and
      // the progress to show when it is written.
      struct PlannedSlide {
        std::int64_t end;
        int percent;
      };
      std::deque<PlannedSlide> unwritten;
      std::int64_t lastWrittenEnd = 0;
      const auto reportWritten = [&] {
        while (!unwritten.empty() && unwritten.front().end <= written) {
          lastWrittenEnd = unwritten.front().end;
          ++result.slidesWritten;
          if (progress) {
            progress({unwritten.front().percent, result.slidesWritten, result.slideCount, written});
          }
          unwritten.pop_front();
        }
      };
      std::size_t next = 0;
      bool closed = false;
      std::int64_t videoEnd = INT64_MAX;
      // Stopped: the video ends with the slide being written; aborted: with
      // the frames written.
      const auto endWhenStopped = [&] {
        if (videoEnd != INT64_MAX || !control.stopping()) return;
        if (control.aborting()) {
          pipeline.abort();
          videoEnd = written;
        } else {
          videoEnd =
              written == lastWrittenEnd || unwritten.empty() ? written : unwritten.front().end;
        }
        pipeline.truncate(int(videoEnd));
      };
      std::vector<EncodedFrame> ready;
      for (bool more = true; more;) {
        // Lays out slides while the workers could use more frames and a few
        // slides' photos at most are in memory.
        while (!closed) {
          if (next >= rows.size() || control.stopping()) {
            pipeline.close();
            closed = true;
            break;
          }
          const int frontier = pipeline.composedFrontier();
          const auto inHand =
              std::count_if(unwritten.begin(), unwritten.end(),
                            [&](const PlannedSlide& s) { return s.end > frontier; });
          if (pipeline.planned() - frontier >= pipeline.lookahead() || inHand > threads + 1) break;
          layout.addSlide(rows, next);
          unwritten.push_back({pipeline.planned(), std::min(100, int(double(next + 1) * 100.0 /
                                                                     double(rows.size() - 1)))});
          ++next;
        }
        endWhenStopped();
        reportWritten();
        more = pipeline.take(ready);
        for (const EncodedFrame& frame : ready) {
          // A stop that came while the first frames were being made leaves
          // no video at all; a later one ends it with the slide it came in.
          if (written == 0) endWhenStopped();
          if (written >= videoEnd || control.aborting()) break;
          writer.writeEncoded(frame);
          control.wrote(++written);
          writeSoundTo(written);
          reportWritten();
          endWhenStopped();
        }
        ready.clear();
        endWhenStopped();
      }
      // A failure past the end of a stopped video is none of the video's.
      pipeline.rethrowFailure();
      if (written > 0) writer.finish();
    } catch (const MediaError& e) {
      failure = e.message();
    } catch (const std::bad_alloc&) {
      failure = QStringLiteral("Cannot convert: not enough memory for frames of %1 x %2.")
                    .arg(options.resolution.width())
                    .arg(options.resolution.height());
    } catch (const std::exception& e) {
      failure = QStringLiteral("Cannot convert: %1.").arg(QString::fromLocal8Bit(e.what()));
    }
    // The writer's own failures have given the video up and said whether its
    // temporary stays; after any other, it is given up here.
    if (failure && writer.isOpen()) result.temporaryLeft = writer.discard();
  }
  if (failure) {
    fail(*failure);
    result.slidesWritten = 0;
    return result;
  }
  result.framesWritten = written;
  if (written == 0) {
    result.outcome = ConversionResult::Outcome::Stopped;
    result.oldFile =
        existed ? ConversionResult::OldFile::LeftAsItWas : ConversionResult::OldFile::None;
    return result;
  }
  result.outcome = control.stopping() && result.slidesWritten < result.slideCount
                       ? ConversionResult::Outcome::Stopped
                       : ConversionResult::Outcome::Done;
  result.oldFile = ConversionResult::OldFile::Replaced;
  result.bytes = QFileInfo(options.fileName).size();
  return result;
}

}  // namespace reelcraft
