#pragma once

#include <QDialog>
#include <QSize>
#include <memory>
#include <vector>

#include "app/preview_frames.h"
#include "app/preview_schedule.h"
#include "app/preview_sound.h"
#include "app/settings.h"
#include "app/slide_list.h"
#include "effects/bitmap.h"

class QAction;
class QAudioSink;
class QIODevice;
class QLabel;
class QSlider;
class QTimer;

namespace reelcraft::ui {

inline constexpr char kPreviewCaption[] = "AVI Preview";

// The client area of a preview of `resolution` on a screen whose free area
// is `available`: the resolution when it fits, else the largest size of the
// same aspect ratio that does.
QSize previewClientSize(QSize resolution, QSize available);

// Where a frame of `frame` pixels shows in an area of `area`, centred: shrunk
// to fit keeping its aspect ratio when it is larger, and enlarged likewise
// when it is smaller and `scaleUp` is asked for.
QRect shownFrameRect(QSize frame, QSize area, bool scaleUp);

// "0:03.24 / 0:20.00   Slide 2 of 5": the time of frame `frame` and of
// frame `end` at `frameRate`, and slide `slide` (from 0) of `slides`.
QString positionText(std::int64_t frame, std::int64_t end, int frameRate, int slide, int slides);

// Shows one frame, centred on black (see shownFrameRect()).
class FrameView : public QWidget {
  Q_OBJECT

 public:
  explicit FrameView(QWidget* parent = nullptr);

  void setFrame(const Bitmap& frame);
  void clear();
  const Bitmap& frame() const { return frame_; }
  void setScaleUp(bool on);
  bool scaleUp() const { return scaleUp_; }
  // Where the frame shows in the view.
  QRect frameRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Bitmap frame_;
  bool scaleUp_ = true;
};

// What a preview shows and how.
struct PreviewOptions {
  QSize resolution{800, 600};
  int frameRate = 25;
  int firstSlide = 0;     // the slide it opens at
  bool scaleUp = true;    // a frame smaller than the window fills it
  Soundtrack soundtrack;  // the music under the show
};

// The show in real time: the video's own frames (the photos fitted as the
// video fits them, with their motion, captions and transitions, see
// PreviewFrames), played by the preview's schedule from the first slide
// asked for. Space pauses and plays on from the frame shown; Left and Right
// step a frame (pausing first); Page Up and Page Down jump to the slide
// before or after; the position bar (shown while paused and when the mouse
// moves) shows the time and the slide and can be dragged. The photos are
// read ahead; the window never waits for one: a frame whose photo is still
// being read shows when it arrives, the caption saying so meanwhile, and
// the time goes on from there. Frames are composed likewise off the
// window's thread, the next one while one shows. A photo that cannot be read shows as the
// plain frame, its error in the caption; frames memory cannot hold close
// the window with a message. F11 or a double-click toggles full screen, S
// or the context menu scaling up to the window; Escape closes. Closing
// stops everything at once. The music plays in step with the frames, from
// the frame the time runs from, on the default audio output; without one
// the show is silent, without a message.
//
// Threads: the window owns its photo reader's threads and its frame
// composer (through PreviewFrames), which post each photo's arrival and each
// finished frame to the window's thread, and its sound's decoder thread
// (through PreviewSound), which the audio output reads from without waiting.
class PreviewWindow : public QDialog, private PreviewSchedule::Stage {
  Q_OBJECT

 public:
  // `clock` drives the schedule (real time when null) and outlives the
  // window.
  PreviewWindow(const std::vector<SlideRow>& rows, const PreviewOptions& options,
                QWidget* parent = nullptr, ScheduleClock* clock = nullptr);
  ~PreviewWindow() override;

  const PreviewSchedule& schedule() const { return schedule_; }
  const FrameView& frameView() const { return *view_; }
  // The video frame on screen (-1 when none is).
  PreviewSchedule::Frame frameOnScreen() const { return onScreen_; }
  QSlider& positionSlider() { return *slider_; }
  QString positionLabel() const;
  bool barShown() const;
  bool scaleUp() const { return view_->scaleUp(); }
  // The music, when the show has any.
  const PreviewSound* sound() const { return sound_.get(); }
  // Whether the music goes to an audio output.
  bool soundHeard() const { return sink_ != nullptr; }
  void setScaleUp(bool on);

  void done(int result) override;

 signals:
  // Frame `frame` of the video is on screen.
  void frameShown(qint64 frame);
  // The show's time is over; the window stays open.
  void showEnded();
  // Emitted by the reader's and composer's threads when a picture is ready
  // or a frame composed; connected on the window's thread, which it wakes.
  void pictureReady(QPrivateSignal);

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  bool showFrame(PreviewSchedule::Frame frame) override;
  void endShow() override;
  void timeRuns(PreviewSchedule::Frame frame) override;
  void timeStops() override;
  // Shows frame `frame` when it is composed; false while it is not.
  bool present(PreviewSchedule::Frame frame);
  // A picture was read or a frame composed.
  void pictureArrived();

  // The first frame of the slide the preview opens at.
  PreviewSchedule::Frame firstFrame() const;
  void toggleFullScreen();
  void setCaption(const QString& note);
  void updateBar();
  void layoutBar();
  void finish();

  PreviewOptions options_;
  QSize clientSize_;
  std::unique_ptr<ScheduleClock> ownClock_;
  PreviewFrames frames_;
  FrameView* view_;
  QWidget* bar_;
  QSlider* slider_;
  QLabel* label_;
  QTimer* barTimer_;
  QAction* scaleUpAction_;
  bool failed_ = false;
  PreviewSchedule::Frame onScreen_ = -1;
  std::unique_ptr<PreviewSound> sound_;
  std::unique_ptr<QIODevice> soundDevice_;  // reads sound_
  std::unique_ptr<QAudioSink> sink_;        // reads soundDevice_
  PreviewSchedule schedule_;
};

// The Preview button: with fewer than two rows, the warning "Please add
// photos into the list"; otherwise the modal preview of the rows at the
// settings' resolution and frame rate, opening at slide `firstSlide`. The
// scaling chosen in it is kept in the settings.
void openPreview(QWidget* parent, const std::vector<SlideRow>& rows, Settings& settings,
                 int firstSlide = 0);

}  // namespace reelcraft::ui
