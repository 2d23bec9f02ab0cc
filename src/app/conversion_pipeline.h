#pragma once

#include <QSize>
#include <QString>
#include <condition_variable>
#include <deque>
#include <exception>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "app/conversion.h"
#include "app/photo_reader.h"
#include "effects/bitmap.h"
#include "media/frame_encoder.h"

namespace reelcraft {

// The number of threads that compose and encode a video: REELCRAFT_THREADS
// when it holds a positive number, otherwise one per core. The photos are
// read on threads of their own besides.
int conversionThreads();

// One frame of the video: `from` alone at progress 0, or a frame of the
// transition from `from` to `to` through `effect` at progress 1 to 99. A
// moving picture shows itself at its moment.
struct PlannedFrame {
  std::shared_ptr<ShowPicture> from, to;
  int effect = 0;
  int progress = 0;
  bool sameAsPrevious = false;  // the frame before it shows the same
  FrameMoment fromAt, toAt;
};

// The pixels of `planned`, frame `number` of its video: the outgoing
// picture itself, or the frame composed into `canvas`. `incoming` is scratch
// for a moving incoming picture. Throws what reading the pictures threw.
const Bitmap& composeFrame(const PlannedFrame& planned, std::int64_t number, Bitmap& canvas,
                           Bitmap& incoming);

// Composes and compresses the frames of one video on worker threads while
// the thread that owns it plans the frames and writes what comes out.
//
// The video is cut into segments of FrameEncoder::keyFrameInterval() frames
// (one frame for compressors whose every frame is a key frame); each segment
// is compressed by an encoder of its own, starting with a key frame, so the
// video's bytes depend on its frames alone, never on the number of threads.
// A worker takes the next segment, composes its frames (reading the
// pictures, which were started ahead) and compresses them; the owner takes
// the compressed frames in video order. At most `threads` segments are in
// hand at a time, so memory stays bounded whatever the length of the show.
//
// Threads: the pipeline owns its workers and a watcher; the thread that
// made it (the conversion's) is its owner, the only one to call its
// members, and the destructor ends and joins them. No lock is held while a
// frame is composed or compressed, nor while the control is read.
class ConversionPipeline {
 public:
  // `control` is watched: once it aborts, the workers end within a frame.
  // It must outlive the pipeline.
  ConversionPipeline(const VideoFormat& format, const QString& path, int threads,
                     const ConversionControl& control);
  // Ends the workers, waiting for them (a frame at most).
  ~ConversionPipeline();
  ConversionPipeline(const ConversionPipeline&) = delete;
  ConversionPipeline& operator=(const ConversionPipeline&) = delete;

  // The owner's side.
  void append(PlannedFrame frame);
  // No frame follows those appended.
  void close();
  // The video ends at frame `end` (not before the frames taken): frames from
  // there on are dropped. A failure ends it at the failing frame.
  void truncate(int end);
  // Ends the workers before their next frame.
  void abort();
  int planned() const;
  // The first frame not yet composed: the pictures before it are free.
  int composedFrontier() const;
  // Frames that may be planned beyond the composed ones to keep every worker
  // busy.
  int lookahead() const { return window_ + segment_; }
  // Waits until the next compressed frames are ready, or every frame
  // appended is composed and the workers wait for more, and moves the ready
  // ones, in video order, to `out`. Returns false when nothing more will
  // come: the video is complete, truncated, aborted or failed (see
  // rethrowFailure()).
  bool take(std::vector<EncodedFrame>& out);
  // Throws the failure of the earliest failing frame, if any, unless it lies
  // at or past the end given to truncate(): a photo that fails past the end
  // of a stopped video is not a failure of that video.
  void rethrowFailure();

 private:
  struct Segment {
    std::vector<EncodedFrame> encoded;  // compressed, not yet taken
    int taken = 0;                      // frames of it taken
    int composing = 0;                  // the next frame to compose
    bool done = false;
  };

  void work();
  // Turns the control's abort, which comes without a notification (from a
  // signal handler, say), into one.
  void watch();
  void encodeSegment(int index, std::unique_lock<std::mutex>& lock);
  void fail(int frame, std::exception_ptr error);
  int frontier() const;

  const VideoFormat format_;
  const QString path_;
  const int segment_;  // frames per segment
  const int window_;   // frames in hand at most
  const ConversionControl& control_;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<PlannedFrame> frames_;  // from frame base_ on
  int base_ = 0;
  int end_;        // no frame from here on is made
  int wantedEnd_;  // the end the owner asked for
  bool closed_ = false;
  bool aborted_ = false;
  int nextSegment_ = 0;
  std::map<int, Segment> segments_;  // in hand
  int taken_ = 0;                    // frames moved out by take()
  int failedAt_;
  std::exception_ptr failure_;
  std::vector<std::thread> workers_;
  std::thread watcher_;
};

}  // namespace reelcraft
