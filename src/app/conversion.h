#pragma once

#include <QLocale>
#include <QSize>
#include <QString>
#include <atomic>
#include <functional>
#include <vector>

#include "app/output_options.h"
#include "app/slide_list.h"

namespace reelcraft {

// "Done." with the output file and the resolution, as shown at the end of a
// conversion.
QString doneMessage(const QString& fileName, QSize resolution);

inline constexpr const char kTooFewSlides[] = "Please add photos into the list";

// Converts the slide list into an AVI file: for each slide its still
// frames, then the frames of its transition to the next photo (for the last
// slide, to a plain black frame), each frame composed by the effect at its
// progress. The frames are composed and compressed on conversionThreads()
// threads (conversion_pipeline.h) and written in order by the calling
// thread, through which the window that drives it sees its progress and keeps
// its events going (the hooks).
//
// The options and slides are checked first (checkConversion(), in
// conversion_check.h), before anything is created. The output file changes
// only when the conversion ends with a playable video: the frames go to a
// temporary file beside it, renamed over it at the end of a complete,
// stopped or interrupted conversion that wrote at least one frame. After a
// failure the temporary is removed, an existing output file stays as it was,
// and the message says so. Concurrent conversions to one file each write
// their own temporary; the last to finish wins.
class Conversion {
 public:
  struct Hooks {
    // Asked before an existing file is replaced; without it, it is replaced.
    std::function<bool(const QString& fileName)> confirmReplace;
    // Progress in percent, after each slide.
    std::function<void(int percent)> progress;
    // Once per slide: the only point where the window reacts to input.
    std::function<void()> processEvents;
  };

  enum class Outcome {
    Done,       // every slide converted
    Stopped,    // stop(), abortNow() or the interrupt flag ended it early; the file
                // holds what was done (and is left as it was when nothing was)
    Cancelled,  // too few slides, or the user kept the existing file
    Failed,     // see message; the output file is left as it was
  };
  struct Result {
    Outcome outcome = Outcome::Failed;
    QString message;  // why it was cancelled or failed; after a stop with no
                      // frame written, what became of the output file
    int framesWritten = 0;
  };

  // The slide rows as they stand now. run() asks again after each slide, so
  // changes to the list take effect between slides.
  using SlideSource = std::function<std::vector<SlideRow>()>;

  Result run(const SlideSource& rows, const OutputOptions& options, const Hooks& hooks,
             const QLocale& locale = QLocale());
  // A list that does not change while it is converted.
  Result run(const std::vector<SlideRow>& rows, const OutputOptions& options, const Hooks& hooks,
             const QLocale& locale = QLocale()) {
    return run([&rows] { return rows; }, options, hooks, locale);
  }

  // `interrupt`, when given, is a flag that a signal handler may set at any
  // time, before or during run(): it ends the conversion like abortNow().
  explicit Conversion(const std::atomic<bool>* interrupt = nullptr) : interrupt_(interrupt) {}

  bool converting() const { return converting_; }
  // Ends the conversion after the slide being rendered.
  void stop() { converting_ = false; }
  // Ends it before the next frame; safe to call from a signal handler.
  void abortNow() {
    converting_ = false;
    aborted_ = true;
  }
  // abortNow() was called or the interrupt flag is set.
  bool aborting() const { return aborted_ || (interrupt_ && *interrupt_); }

 private:
  std::atomic<bool> converting_{false};
  std::atomic<bool> aborted_{false};
  const std::atomic<bool>* interrupt_ = nullptr;
};

}  // namespace reelcraft
