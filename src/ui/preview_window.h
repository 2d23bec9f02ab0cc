#pragma once

#include <QDialog>
#include <QSize>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/photo_reader.h"
#include "app/preview_schedule.h"
#include "app/settings.h"
#include "app/slide_list.h"
#include "effects/bitmap.h"

namespace reelcraft {
class PlayerWidget;
}

namespace reelcraft::ui {

inline constexpr char kPreviewCaption[] = "AVI Preview";

// The client area of a preview of `resolution` on a screen whose free area
// is `available`: the resolution when it fits, else the largest size of the
// same aspect ratio that does.
QSize previewClientSize(QSize resolution, QSize available);

// The show in real time: the slides' photos, fitted as the video fits them,
// and their transitions, run by a player in timed threaded mode and started
// by the preview's schedule. The next photo is read while the current one
// shows; the window never waits for a photo: a transition whose photo is
// still being read starts when it arrives, the caption saying so meanwhile.
// A photo that cannot be read shows as the plain frame, its error in the
// caption; frames memory cannot hold close the window with a message. F11 or
// a double-click toggles full screen; Escape closes. Closing stops
// everything at once.
//
// Threads: the window owns its photo reader's threads (see PhotoReader),
// which post each photo's arrival to the window's thread; the player owns
// its worker.
class PreviewWindow : public QDialog, private PreviewSchedule::Stage {
  Q_OBJECT

 public:
  // `clock` drives the schedule (real time when null) and outlives the
  // window. The photos are fitted to `resolution`.
  PreviewWindow(const std::vector<SlideRow>& rows, QSize resolution, QWidget* parent = nullptr,
                ScheduleClock* clock = nullptr);
  ~PreviewWindow() override;

  PlayerWidget& playerWidget() { return *player_; }
  // Picture `index` (photo k, or the plain frame after the last) is read, and
  // so is the plain frame it falls back on.
  bool arrived(int index) const;
  const PreviewSchedule& schedule() const { return schedule_; }

  void done(int result) override;

 signals:
  // The last slide's time is over; the window stays open.
  void showEnded();
  // Emitted by the reader's threads when a picture is ready; connected on
  // the window's thread, which it wakes.
  void pictureReady(QPrivateSignal);

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void stopTransition() override;
  void startTransition(int slide, int effect, std::uint16_t delay) override;
  void endShow() override;

  // A transition due while its pictures are still being read.
  struct DueTransition {
    int slide;
    int effect;
    std::uint16_t delay;
  };

  void toggleFullScreen();
  void updateFirstPhoto();
  void setCaption(const QString& note);
  void finish();

  // Asks the reader for picture `index` (photo k, or the plain frame after
  // the last) unless it is asked for already.
  void readAhead(int index);
  // Picture `index`, now that it has arrived; a photo that cannot be read
  // gives the plain frame, and `error` says why.
  Bitmap take(int index, QString* error);
  // A picture has arrived (on the window's thread).
  void pictureArrived();
  // False once the plain frame could not be made: the window then says so
  // and closes.
  bool framesFit();
  void runTransition(const DueTransition& due);

  QSize clientSize_;
  std::unique_ptr<ScheduleClock> ownClock_;
  QStringList paths_;
  PhotoReader reader_;
  std::shared_ptr<ShowPicture> plain_;
  std::map<int, std::shared_ptr<ShowPicture>> pictures_;
  bool firstShown_ = false;
  bool failed_ = false;
  std::optional<DueTransition> due_;
  Bitmap firstPhoto_;  // shown until the first transition starts
  PlayerWidget* player_;
  PreviewSchedule schedule_;
};

// The Preview button: with fewer than two rows, the warning "Please add
// photos into the list"; otherwise the modal preview of the rows at the
// settings' resolution.
void openPreview(QWidget* parent, const std::vector<SlideRow>& rows, const Settings& settings);

}  // namespace reelcraft::ui
