#include "ui/preview_window.h"

#include <QKeyEvent>
#include <QScreen>
#include <QStyle>

#include "app/conversion.h"
#include "media/bitmap_image.h"
#include "player/player_widget.h"
#include "ui/message_box.h"

namespace reelcraft::ui {

namespace {

QStringList pathsOf(const std::vector<SlideRow>& rows) {
  QStringList paths;
  for (const SlideRow& row : rows) paths << row.path;
  return paths;
}

std::vector<SlideValues> valuesOf(const std::vector<SlideRow>& rows, const QLocale& locale) {
  std::vector<SlideValues> values;
  for (const SlideRow& row : rows) values.push_back(readSlide(row, locale));
  return values;
}

}  // namespace

QSize previewClientSize(QSize resolution, QSize available) {
  if (available.isEmpty() ||
      (resolution.width() <= available.width() && resolution.height() <= available.height()))
    return resolution;
  return resolution.scaled(available, Qt::KeepAspectRatio);
}

PreviewWindow::PreviewWindow(const std::vector<SlideRow>& rows, QSize resolution, QWidget* parent,
                             ScheduleClock* clock, const QLocale& locale)
    : QDialog(parent),
      ownClock_(clock ? nullptr : std::make_unique<EventLoopClock>()),
      pictures_(pathsOf(rows), resolution),
      player_(new PlayerWidget(this)),
      schedule_(valuesOf(rows, locale), clock ? *clock : *ownClock_, *this) {
  setWindowTitle(QString::fromLatin1(kPreviewCaption));
  player_->setAccessibleName(tr("Slide show"));

  // The window sizes the player to its client area, and the player shows
  // the frame over all of it, keeping its aspect ratio in full screen.
  TransitionPlayer& player = player_->player();
  player.setExactTiming(true);
  player.setStretch(true);
  player.setProportional(true);
  player.setCenter(true);
  player.setBgMode(BackgroundMode::Centered);
  player.setColor(0x000000);
  player.setThreaded(true);
  player.setManual(false);
  player.setOverDraw(true);  // a transition starts from the photo the last one ended on
  player.setStep(PreviewSchedule::kStep);
  player.events.onStop = [this](TransitionPlayer&) { schedule_.transitionEnded(); };

  // The first two pictures are read side by side; the window opens on the
  // first.
  pictures_.prefetch(0);
  pictures_.prefetch(1);
  PictureReadAhead::Picture first = pictures_.take(0);
  firstPhoto_ = std::move(first.bitmap);
  showPhotoError(first.error);

  const QRect available = screen()->availableGeometry();
  const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
  clientSize_ = previewClientSize(resolution, available.size() - QSize(0, titleBar));
  setFixedSize(clientSize_);
  move(available.center() - rect().center());
}

PreviewWindow::~PreviewWindow() {
  finish();
  player_->player().events = {};
}

void PreviewWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (schedule_.state() == PreviewSchedule::State::Idle) schedule_.start();
}

void PreviewWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  player_->setGeometry(rect());
  updateFirstPhoto();
}

// The first photo is the player's background, centred, at the size the
// frames are shown at: until the first transition starts it is all there is
// to see, and that transition starts from it.
void PreviewWindow::updateFirstPhoto() {
  const PreviewSchedule::State state = schedule_.state();
  if (state == PreviewSchedule::State::Ended || state == PreviewSchedule::State::Stopped) return;
  TransitionPlayer& player = player_->player();
  const Rect shown =
      displayRectFor(player_->width(), player_->height(), firstPhoto_.width(), firstPhoto_.height(),
                     {player.center(), player.stretch(), player.proportional(), 0});
  if (shown.width() == firstPhoto_.width() && shown.height() == firstPhoto_.height()) {
    player.setBgPicture(firstPhoto_);
  } else if (!shown.empty()) {
    player.setBgPicture(toBitmap(imageOf(firstPhoto_.view())
                                     .scaled(shown.width(), shown.height(), Qt::IgnoreAspectRatio,
                                             Qt::SmoothTransformation)));
  }
}

void PreviewWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F11) {
    toggleFullScreen();
  } else {
    QDialog::keyPressEvent(event);  // Escape closes
  }
}

void PreviewWindow::mouseDoubleClickEvent(QMouseEvent* event) {
  QDialog::mouseDoubleClickEvent(event);
  toggleFullScreen();
}

void PreviewWindow::toggleFullScreen() {
  if (isFullScreen()) {
    showNormal();
    setFixedSize(clientSize_);
  } else {
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    showFullScreen();
  }
}

void PreviewWindow::showPhotoError(const QString& error) {
  const QString caption = QString::fromLatin1(kPreviewCaption);
  setWindowTitle(error.isEmpty() ? caption : caption + QLatin1String(" - ") + error);
}

void PreviewWindow::stopTransition() {
  TransitionPlayer& player = player_->player();
  if (player.busy()) player.stop();
}

void PreviewWindow::startTransition(int slide, int effect, std::uint16_t delay) {
  TransitionPlayer& player = player_->player();
  PictureReadAhead::Picture next = pictures_.take(slide + 1);
  player.setPicture(std::move(next.bitmap));
  player.setStyle(effect);
  player.setDelay(delay);
  showPhotoError(next.error);
  player.execute();
  // The photo after it is read while this transition and the still part of
  // the slide it leads to play.
  pictures_.prefetch(slide + 2);
}

void PreviewWindow::endShow() {
  TransitionPlayer& player = player_->player();
  player.stop();
  player.clear();
  player.clearBgPicture();
  emit showEnded();
}

void PreviewWindow::done(int result) {
  finish();
  QDialog::done(result);
}

// Stops the show at once: no step is due any more, and the player's thread
// has ended.
void PreviewWindow::finish() {
  schedule_.stop();
  TransitionPlayer& player = player_->player();
  player.stop();
  player.clear();
  player.clearBgPicture();
}

void openPreview(QWidget* parent, const std::vector<SlideRow>& rows, const Settings& settings) {
  if (rows.size() < 2) {
    showMessage(parent, MessageKind::Warning, QString::fromLatin1(kTooFewSlides));
    return;
  }
  PreviewWindow window(rows, QSize(settings.resX, settings.resY), parent);
  window.exec();
}

}  // namespace reelcraft::ui
