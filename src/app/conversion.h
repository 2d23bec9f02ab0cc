#pragma once

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "app/output_options.h"
#include "app/slide_list.h"

namespace reelcraft {

inline constexpr const char kTooFewSlides[] = "Please add photos into the list";

// How a conversion is asked to end early, and how far it is: made by its
// owner before the conversion starts, read by the conversion before every
// frame. Every call is safe from any thread at any moment; abort() from a
// signal handler too.
class ConversionControl {
 public:
  // `interrupt`, when given, is a flag that a signal handler may set at any
  // time: it ends the conversion like abort().
  explicit ConversionControl(const std::atomic<bool>* interrupt = nullptr)
      : interrupt_(interrupt) {}

  // Ends the conversion after the slide being written.
  void stop() { stopped_ = true; }
  // Ends it before the next frame.
  void abort() { aborted_ = true; }

  bool stopping() const { return stopped_ || aborting(); }
  bool aborting() const { return aborted_ || (interrupt_ && *interrupt_); }

  // The frames of the video, once it is planned, and those written so far.
  std::int64_t totalFrames() const { return totalFrames_.load(std::memory_order_relaxed); }
  std::int64_t framesWritten() const { return framesWritten_.load(std::memory_order_relaxed); }
  // The conversion's side.
  void planned(std::int64_t frames) const { totalFrames_.store(frames, std::memory_order_relaxed); }
  void wrote(std::int64_t frames) const { framesWritten_.store(frames, std::memory_order_relaxed); }

 private:
  mutable std::atomic<std::int64_t> totalFrames_{0};
  mutable std::atomic<std::int64_t> framesWritten_{0};
  std::atomic<bool> stopped_{false};
  std::atomic<bool> aborted_{false};
  const std::atomic<bool>* interrupt_;
};

// How far a conversion is, told after each slide written.
struct ConversionProgress {
  int percent = 0;
  int slidesWritten = 0;
  int slideCount = 0;
  std::int64_t framesWritten = 0;
};

// What a conversion did, for the words the user sees (conversion_report.h).
struct ConversionResult {
  enum class Outcome {
    Done,     // every slide converted
    Stopped,  // the control ended it early; the file holds the slides written
    Failed,   // see `reason` and `oldFile`
  };
  // What became of the file at the output path.
  enum class OldFile {
    Replaced,  // by the new video
    LeftAsItWas,
    None,  // there was none and there is none
  };

  Outcome outcome = Outcome::Failed;
  OldFile oldFile = OldFile::None;
  QString fileName;
  QString reason;        // why it failed
  bool refused = false;  // by the checks, before anything was made
  // Why the unfinished video of a failed conversion stays, when it does
  // ("its temporary file F stays: WHY"); the writer's own failures say it
  // in `reason`.
  QString temporaryLeft;
  std::int64_t framesWritten = 0;
  int frameRate = 25;
  int slidesWritten = 0;  // whole slides in the video
  int slideCount = 0;
  std::int64_t bytes = 0;  // the size of the video written
};

// Converts the slides into a video file on the calling thread: for each slide
// its still frames, then the frames of its transition to the next photo
// (for the last slide, to a plain black frame), each frame composed by the
// effect at its progress (frame_plan.h). The frames are composed and
// compressed on conversionThreads() threads that the conversion owns
// (conversion_pipeline.h) and written in order by the calling thread, which
// gives `progress` the percent done after each slide.
//
// The rows are the show as it stood when the conversion was asked for: a
// list edited meanwhile does not change it. The options and slides are
// checked first (checkConversion(), in conversion_check.h), before anything
// is created. The output file changes only when the conversion ends with a
// playable video: the frames go to a temporary file beside it, renamed over
// it at the end of a complete, stopped or interrupted conversion that wrote
// at least one frame. After a failure the temporary is removed and an
// existing output file keeps its old content; the result says what became
// of both. Concurrent conversions to one file each write their own
// temporary; the last to finish wins.
ConversionResult runConversion(const std::vector<SlideRow>& rows, const OutputOptions& options,
                               const ConversionControl& control,
                               const std::function<void(const ConversionProgress&)>& progress = {});

}  // namespace reelcraft
