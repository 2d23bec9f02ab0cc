#include "app/conversion_pipeline.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "app/slide_pictures.h"
#include "effects/arith.h"
#include "effects/effects.h"
#include "media/bitmap_image.h"

namespace reelcraft {

namespace {

using namespace std::chrono_literals;

// How often the watcher looks at the abort flag, which a signal handler sets
// without notifying anyone.
constexpr auto kAbortPoll = 20ms;

// The start of the random sequence of frame `frame`: the frame number
// spread over the 32 bits (Knuth's multiplicative hash), so that neighbouring
// frames do not start their draws alike.
std::uint32_t frameSeed(std::int64_t frame) {
  return std::uint32_t(frame) * 2654435761u;
}

}  // namespace

const Bitmap& composeFrame(const PlannedFrame& planned, std::int64_t number, Bitmap& canvas,
                           Bitmap& incoming) {
  const Bitmap& outgoing = planned.from->get().frameAt(planned.fromAt, canvas);
  if (planned.progress == 0) return outgoing;
  // Every frame of a transition starts from the outgoing picture. The
  // effects that draw random numbers draw them from a sequence of the
  // frame's own, so that the frame is the same whoever composes it.
  if (&outgoing != &canvas) canvas = outgoing;
  const ThreadRandomSequence draws(frameSeed(number));
  drawEffect(planned.effect, canvas.view(),
             planned.to->get().frameAt(planned.toAt, incoming).view(), planned.progress);
  return canvas;
}

int conversionThreads() {
  if (const char* text = std::getenv("REELCRAFT_THREADS")) {
    char* end = nullptr;
    const long threads = std::strtol(text, &end, 10);
    if (end != text && *end == '\0' && threads > 0) return int(std::min(threads, 256L));
  }
  return int(std::max(1u, std::thread::hardware_concurrency()));
}

ConversionPipeline::ConversionPipeline(const VideoFormat& format, const QString& path, int threads,
                                       const ConversionControl& control)
    : format_(format),
      path_(path),
      segment_(FrameEncoder::keyFrameInterval(format.compressor, format.frameRate)),
      // Per-frame segments: a few each, so that no worker waits for the
      // owner to take a single frame.
      window_(threads * std::max(segment_, 4)),
      control_(control),
      end_(INT_MAX),
      wantedEnd_(INT_MAX),
      failedAt_(INT_MAX) {
  for (int i = 0; i < threads; ++i) workers_.emplace_back([this] { work(); });
  watcher_ = std::thread([this] { watch(); });
}

ConversionPipeline::~ConversionPipeline() {
  {
    std::lock_guard lock(mutex_);
    aborted_ = true;
  }
  changed_.notify_all();
  for (std::thread& worker : workers_) worker.join();
  watcher_.join();
}

void ConversionPipeline::watch() {
  std::unique_lock lock(mutex_);
  while (!aborted_) {
    lock.unlock();
    const bool aborting = control_.aborting();
    lock.lock();
    if (aborting) {
      aborted_ = true;
      changed_.notify_all();
    } else {
      changed_.wait_for(lock, kAbortPoll);
    }
  }
}

void ConversionPipeline::abort() {
  {
    std::lock_guard lock(mutex_);
    aborted_ = true;
  }
  changed_.notify_all();
}

void ConversionPipeline::append(PlannedFrame frame) {
  {
    std::lock_guard lock(mutex_);
    frames_.push_back(std::move(frame));
  }
  changed_.notify_all();
}

void ConversionPipeline::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    end_ = std::min(end_, base_ + int(frames_.size()));
    wantedEnd_ = std::min(wantedEnd_, base_ + int(frames_.size()));
  }
  changed_.notify_all();
}

void ConversionPipeline::truncate(int end) {
  {
    std::lock_guard lock(mutex_);
    wantedEnd_ = std::min(wantedEnd_, end);
    end_ = std::max(taken_, std::min(end_, end));
  }
  changed_.notify_all();
}

int ConversionPipeline::planned() const {
  std::lock_guard lock(mutex_);
  return base_ + int(frames_.size());
}

int ConversionPipeline::composedFrontier() const {
  std::lock_guard lock(mutex_);
  return frontier();
}

int ConversionPipeline::frontier() const {
  int first = std::min(nextSegment_ * segment_, base_ + int(frames_.size()));
  for (const auto& [index, segment] : segments_) {
    if (!segment.done) first = std::min(first, segment.composing);
  }
  return first;
}

void ConversionPipeline::fail(int frame, std::exception_ptr error) {
  if (!failure_ || frame < failedAt_) {
    failure_ = std::move(error);
    failedAt_ = frame;
  }
  end_ = std::max(taken_, std::min(end_, frame));
}

void ConversionPipeline::rethrowFailure() {
  std::lock_guard lock(mutex_);
  if (failure_ && failedAt_ < wantedEnd_) std::rethrow_exception(failure_);
}

void ConversionPipeline::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    const int start = nextSegment_ * segment_;
    if (aborted_ || start >= end_) return;
    if (start < base_ + int(frames_.size()) && start < taken_ + window_) {
      const int index = nextSegment_++;
      segments_[index].composing = start;
      encodeSegment(index, lock);
      changed_.notify_all();
    } else {
      changed_.wait(lock);
    }
  }
}

// Called and returns with the lock held; composes and compresses without it.
void ConversionPipeline::encodeSegment(int index, std::unique_lock<std::mutex>& lock) {
  const int start = index * segment_;
  int frame = start;
  std::vector<EncodedFrame> encoded;
  const auto hand = [&] {
    Segment& segment = segments_[index];
    std::move(encoded.begin(), encoded.end(), std::back_inserter(segment.encoded));
    encoded.clear();
    segment.composing = frame;
    changed_.notify_all();
  };
  try {
    lock.unlock();
    FrameEncoder encoder(format_, path_);
    Bitmap canvas;    // for the frames that are not a picture as it is
    Bitmap incoming;  // a moving incoming picture's frame
    lock.lock();
    while (frame < start + segment_) {
      while (frame < end_ && frame >= base_ + int(frames_.size()) && !aborted_) changed_.wait(lock);
      if (frame >= end_ || aborted_) break;
      const PlannedFrame planned = frames_[std::size_t(frame - base_)];
      lock.unlock();
      if (planned.sameAsPrevious && frame > start) {
        encoder.repeat(encoded);
      } else {
        encoder.encode(composeFrame(planned, frame, canvas, incoming).view(), encoded);
      }
      lock.lock();
      ++frame;
      hand();
    }
    if (!aborted_) {
      lock.unlock();
      encoder.flush(encoded);
      lock.lock();
      hand();
    }
  } catch (...) {
    if (!lock.owns_lock()) lock.lock();
    fail(frame, std::current_exception());
  }
  segments_[index].done = true;
}

bool ConversionPipeline::take(std::vector<EncodedFrame>& out) {
  std::unique_lock lock(mutex_);
  const auto ready = [&] {
    const auto head = segments_.find(taken_ / segment_);
    return taken_ >= end_ || aborted_ ||
           (head != segments_.end() && (!head->second.encoded.empty() || head->second.done)) ||
           (!closed_ && frontier() == base_ + int(frames_.size()));
  };
  changed_.wait(lock, ready);
  while (taken_ < end_) {
    const auto head = segments_.find(taken_ / segment_);
    if (head == segments_.end()) break;
    Segment& segment = head->second;
    const int start = head->first * segment_;
    const int length = std::min(segment_, end_ - start);
    const int count = std::min(int(segment.encoded.size()), length - segment.taken);
    std::move(segment.encoded.begin(), segment.encoded.begin() + count, std::back_inserter(out));
    segment.encoded.erase(segment.encoded.begin(), segment.encoded.begin() + count);
    segment.taken += count;
    taken_ += count;
    if (segment.taken == length) {
      if (segment.done) segments_.erase(head);
      continue;
    }
    // A segment that ended short was aborted or failed: the video ends here.
    if (segment.done) end_ = taken_;
    break;
  }
  // The frames before the first one still to compose are done with, and
  // with them their pictures.
  for (const int first = frontier(); base_ < first;) {
    frames_.pop_front();
    ++base_;
  }
  const bool more = taken_ < end_ && !aborted_;
  lock.unlock();
  changed_.notify_all();
  return more;
}

}  // namespace reelcraft
