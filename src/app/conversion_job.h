#pragma once

#include <QObject>
#include <atomic>
#include <thread>
#include <vector>

#include "app/conversion.h"

namespace reelcraft {

// A conversion run off its owner's thread (the window's, the unattended
// run's, a test's). The owner makes it with the show as it stands, starts
// it, may stop or abort it at any moment, even before it starts, and hears
// of it through queued signals on its own thread: progress() after each
// slide, finished() once at the end, when result() holds what it did. (A
// functor connected without a context object would run on the conversion's
// thread: connect a member of an object of the owner's thread.)
//
// Threads: the job owns the conversion's thread (which owns the pipeline's
// and the photo reader's); the destructor aborts it and joins it, which
// takes a frame. Nothing but the control, set before the thread starts, is
// shared with it while it runs; the result is read after it is joined.
class ConversionJob : public QObject {
  Q_OBJECT

 public:
  // `interrupt`, when given, is a flag a signal handler sets: it aborts the
  // conversion.
  ConversionJob(std::vector<SlideRow> rows, OutputOptions options,
                const std::atomic<bool>* interrupt = nullptr, QObject* parent = nullptr);
  ~ConversionJob() override;

  void start();
  // Ends the conversion after the slide being written.
  void stop() { control_.stop(); }
  // Ends it before its next frame.
  void abort() { control_.abort(); }
  // Between start() and finished().
  bool running() const { return thread_.joinable(); }
  const OutputOptions& options() const { return options_; }
  int slideCount() const { return int(rows_.size()); }
  // At any moment: the frames of the video (0 until it is planned) and
  // those written so far.
  std::int64_t totalFrames() const { return control_.totalFrames(); }
  std::int64_t framesWritten() const { return control_.framesWritten(); }
  // After finished().
  const ConversionResult& result() const { return result_; }

 signals:
  // After each slide written: the percent of the show done, the slides and
  // the frames written.
  void progress(int percent, int slidesWritten, qint64 framesWritten);
  void finished();
  // From the conversion's thread: it has ended.
  void ended(QPrivateSignal);

 private:
  void join();

  const std::vector<SlideRow> rows_;
  const OutputOptions options_;
  ConversionControl control_;
  ConversionResult result_;
  std::thread thread_;
};

}  // namespace reelcraft
