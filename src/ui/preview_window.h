#pragma once

#include <QDialog>
#include <QLocale>
#include <QSize>
#include <memory>
#include <vector>

#include "app/preview_schedule.h"
#include "app/settings.h"
#include "app/slide_list.h"
#include "app/slide_pictures.h"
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
// shows. F11 or a double-click toggles full screen; Escape closes. Closing
// stops everything at once.
class PreviewWindow : public QDialog, private PreviewSchedule::Stage {
  Q_OBJECT

 public:
  // `clock` drives the schedule (real time when null) and outlives the
  // window. The photos are fitted to `resolution`; the rows' durations are
  // read in `locale`.
  PreviewWindow(const std::vector<SlideRow>& rows, QSize resolution, QWidget* parent = nullptr,
                ScheduleClock* clock = nullptr, const QLocale& locale = QLocale());
  ~PreviewWindow() override;

  PlayerWidget& playerWidget() { return *player_; }
  const PreviewSchedule& schedule() const { return schedule_; }

  void done(int result) override;

 signals:
  // The last slide's time is over; the window stays open.
  void showEnded();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void stopTransition() override;
  void startTransition(int slide, int effect, std::uint16_t delay) override;
  void endShow() override;

  void toggleFullScreen();
  void updateFirstPhoto();
  void showPhotoError(const QString& error);
  void finish();

  QSize clientSize_;
  std::unique_ptr<ScheduleClock> ownClock_;
  PictureReadAhead pictures_;
  Bitmap firstPhoto_;  // shown until the first transition starts
  PlayerWidget* player_;
  PreviewSchedule schedule_;
};

// The Preview button: with fewer than two rows, the warning "Please add
// photos into the list"; otherwise the modal preview of the rows at the
// settings' resolution.
void openPreview(QWidget* parent, const std::vector<SlideRow>& rows, const Settings& settings);

}  // namespace reelcraft::ui
