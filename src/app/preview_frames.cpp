/*
 * Keeps the pictures of the slides near the shown frame, and passes one frame composition at a
 * time to a single composer thread. The owner's thread calls readAround to ask for pictures, then
 * frame() or composeAhead(). Both take any finished frame. When the wanted frame is not the one
 * held and its pictures are ready, compose() turns the pictures into a PlannedFrame, with the
 * plain frame for any that failed, and posts it as the only job. The composer composes it, puts
 * the result in finished_ and calls arrived, after which the owner asks again. composing_ keeps at
 * most one job in flight until collect() takes its result.
 */
#include "app/preview_frames.h"

#include <algorithm>

#include "app/show_frames.h"
#include "media/media_error.h"

namespace reelcraft {

namespace {

// Two readers: the next photo is read while the one after it is already
// being read.
constexpr int kReaders = 2;

std::vector<SlideValues> valuesOf(const std::vector<SlideRow>& rows) {
  return {rows.begin(), rows.end()};
}

}  // namespace

PreviewFrames::PreviewFrames(const std::vector<SlideRow>& rows, QSize frame, int frameRate,
                             PhotoReader::Ready arrived)
    : frameRate_(frameRate),
      plan_(valuesOf(rows), frameRate),
      arrived_(std::move(arrived)),
      reader_(frame, kReaders) {
  for (const SlideRow& row : rows) {
    paths_.push_back(row.path);
    looks_.push_back(slideLook(row));
  }
  // The plain frame first: it stands in for any photo that cannot be read.
  plain_ = reader_.plain(arrived_);
  // The composer starts last, after the slides and the plain frame it may be given are in place.
  composer_ = std::thread([this] { composeJobs(); });
}

PreviewFrames::~PreviewFrames() {
  {
    const std::lock_guard lock(lock_);
    // The composer finishes a frame it is composing before it sees this, so the join waits for at
    // most one composition.
    stopping_ = true;
  }
  asked_.notify_one();
  composer_.join();
}

int PreviewFrames::slideOf(std::int64_t frame) const {
  // Frames past the end are clamped to the last one, so the plain frame belongs to the last slide.
  return int(slideOfFrame(plan_, std::min(frame, totalFrames() - 1)));
}

std::pair<std::size_t, std::size_t> PreviewFrames::slidesShown(std::int64_t frame) const {
  // Past the end both indices are the slide count, which picture() maps to the plain frame and
  // ready() and reading() skip.
  if (frame >= totalFrames()) return {paths_.size(), paths_.size()};
  const FrameRecipe recipe = frameRecipe(plan_, looks_, frameRate_, frame);
  // A frame outside a transition shows one slide, given twice.
  return {recipe.slide, recipe.toNext ? recipe.slide + 1 : recipe.slide};
}

std::shared_ptr<ShowPicture> PreviewFrames::picture(std::size_t k) {
  if (k >= paths_.size()) return plain_;
  std::shared_ptr<ShowPicture>& picture = pictures_[k];
  if (!picture) picture = reader_.photo(paths_[k], looks_[k], arrived_);
  return picture;
}

void PreviewFrames::readAround(std::int64_t frame) {
  const std::size_t k = std::size_t(slideOf(frame));
  // Keeps slides k - 1 to k + 1; e.g. k = 5 keeps 4, 5 and 6. The test is written as first + 1 < k
  // so that k = 0 does not wrap the unsigned index.
  std::erase_if(pictures_,
                [&](const auto& held) { return held.first + 1 < k || held.first > k + 1; });
  picture(k);
  picture(k + 1);
}

bool PreviewFrames::ready(std::int64_t frame) const {
  // The plain frame must be ready too, since it replaces any photo that failed.
  if (!plain_->ready()) return false;
  const auto [from, to] = slidesShown(frame);
  for (const std::size_t k : {from, to}) {
    if (k >= paths_.size()) continue;
    const auto held = pictures_.find(k);
    // A picture never asked for counts as not ready; ready() itself asks for nothing.
    if (held == pictures_.end() || !held->second->ready()) return false;
  }
  return true;
}

QString PreviewFrames::reading(std::int64_t frame) const {
  const auto [from, to] = slidesShown(frame);
  for (const std::size_t k : {from, to}) {
    if (k >= paths_.size()) continue;
    const auto held = pictures_.find(k);
    if (held == pictures_.end() || !held->second->ready()) return paths_[k];
  }
  return {};
}

void PreviewFrames::collect() {
  const std::lock_guard lock(lock_);
  // finished_ is empty while the composer is busy or idle, so composing_ stays set until a result
  // is really taken.
  if (!finished_) return;
  held_ = std::move(*finished_);
  finished_.reset();
  composing_ = false;
}

const Bitmap* PreviewFrames::frame(std::int64_t frame, QString* error) {
  error->clear();
  collect();
  // Another frame is held: composing starts if possible, and the caller asks again once arrived
  // reports it done.
  if (held_.frame != frame) {
    compose(frame);
    return nullptr;
  }
  // A failure is rethrown once; exchange clears it so it is not thrown again.
  if (held_.failure) std::rethrow_exception(std::exchange(held_.failure, nullptr));
  *error = held_.error;
  return &held_.pixels;
}

void PreviewFrames::composeAhead(std::int64_t frame) {
  collect();
  if (held_.frame != frame) compose(frame);
}

void PreviewFrames::compose(std::int64_t frame) {
  // With a job in flight or pictures still being read nothing is posted; a later call after
  // arrived tries again.
  if (composing_ || !ready(frame)) return;
  // Throws the plain frame's MediaError before any job is built, since every failed photo would
  // fall back to it.
  plain_->get();  // throws when memory cannot hold a frame
  Composed composed;
  composed.frame = frame;
  const auto readable = [&](std::size_t k) {
    std::shared_ptr<ShowPicture> shown = picture(k);
    try {
      shown->get();
      return shown;
    } catch (const MediaError& e) {
      // Of two failed photos in one transition, the message of the second one checked is kept.
      composed.error = e.message();
      return plain_;
    }
  };
  PlannedFrame planned;
  // Past the end only the plain frame is shown, with no transition.
  if (frame >= totalFrames()) {
    planned.from = plain_;
  } else {
    const FrameRecipe recipe = frameRecipe(plan_, looks_, frameRate_, frame);
    planned.from = readable(recipe.slide);
    if (recipe.toNext) planned.to = readable(recipe.slide + 1);
    planned.effect = recipe.effect;
    planned.progress = recipe.progress;
    planned.fromAt = recipe.fromAt;
    planned.toAt = recipe.toAt;
  }
  // composing_ is touched only on the owner's thread, so it needs no lock.
  composing_ = true;
  {
    const std::lock_guard lock(lock_);
    job_ = Job{std::move(planned), std::move(composed)};
  }
  asked_.notify_one();
}

void PreviewFrames::composeJobs() {
  std::unique_lock lock(lock_);
  for (;;) {
    // A job still waiting when stopping is set is dropped without being composed.
    asked_.wait(lock, [&] { return stopping_ || job_; });
    if (stopping_) return;
    Job job = std::move(*job_);
    job_.reset();
    lock.unlock();
    try {
      // canvas_ and incoming_ belong to this thread alone and are reused from frame to frame.
      job.composed.pixels = composeFrame(job.planned, job.composed.frame, canvas_, incoming_);
    } catch (...) {
      job.composed.failure = std::current_exception();
    }
    lock.lock();
    finished_ = std::move(job.composed);
    // The lock is released before arrived_ runs, so the callback never holds lock_ while it passes
    // on the news.
    lock.unlock();
    arrived_();
    lock.lock();
  }
}

}  // namespace reelcraft
