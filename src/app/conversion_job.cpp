/*
 * Runs runConversion on a thread of its own, sending each progress report as a signal; when that
 * thread ends, a queued signal back to the job's thread joins it and emits finished().
 */
#include "app/conversion_job.h"

namespace reelcraft {

ConversionJob::ConversionJob(std::vector<SlideRow> rows, OutputOptions options,
                             const std::atomic<bool>* interrupt, QObject* parent)
    : QObject(parent), rows_(std::move(rows)), options_(std::move(options)), control_(interrupt) {
  // Queued, so join() runs on the job's thread, never on the conversion's thread, which cannot
  // join itself.
  connect(this, &ConversionJob::ended, this, &ConversionJob::join, Qt::QueuedConnection);
}

ConversionJob::~ConversionJob() {
  if (thread_.joinable()) {
    // Aborting first means the join waits a frame at most, not for the rest of the show.
    control_.abort();
    thread_.join();
  }
}

void ConversionJob::start() {
  if (thread_.joinable()) return;
  thread_ = std::thread([this] {
    result_ = runConversion(rows_, options_, control_, [this](const ConversionProgress& done) {
      emit progress(done.percent, done.slidesWritten, done.framesWritten);
    });
    emit ended(QPrivateSignal());
  });
}

void ConversionJob::join() {
  if (!thread_.joinable()) return;
  // The thread has sent its last signal: it is ending.
  thread_.join();
  emit finished();
}

}  // namespace reelcraft
