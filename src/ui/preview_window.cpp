#include "ui/preview_window.h"

#include <QKeyEvent>
#include <QScreen>
#include <QStyle>

#include "app/conversion.h"
#include "media/bitmap_image.h"
#include "media/media_error.h"
#include "player/player_widget.h"
#include "ui/message_box.h"

namespace reelcraft::ui {

namespace {

QStringList pathsOf(const std::vector<SlideRow>& rows) {
  QStringList paths;
  for (const SlideRow& row : rows) paths << row.path;
  return paths;
}

}  // namespace

QSize previewClientSize(QSize resolution, QSize available) {
  if (available.isEmpty() ||
      (resolution.width() <= available.width() && resolution.height() <= available.height()))
    return resolution;
  return resolution.scaled(available, Qt::KeepAspectRatio);
}

// Two readers: the next photo is read while the one after it is already
// being read.
constexpr int kReaders = 2;

PreviewWindow::PreviewWindow(const std::vector<SlideRow>& rows, QSize resolution, QWidget* parent,
                             ScheduleClock* clock)
    : QDialog(parent),
      ownClock_(clock ? nullptr : std::make_unique<EventLoopClock>()),
      paths_(pathsOf(rows)),
      reader_(resolution, kReaders),
      player_(new PlayerWidget(this)),
      schedule_(std::vector<SlideValues>(rows.begin(), rows.end()), clock ? *clock : *ownClock_,
                *this) {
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

  // The plain frame first: it stands in for any photo that cannot be read.
  // The first two photos are read side by side; the window opens on the
  // first as soon as it is there.
  connect(this, &PreviewWindow::pictureReady, this, &PreviewWindow::pictureArrived,
          Qt::QueuedConnection);
  plain_ = reader_.plain([this] { emit pictureReady(QPrivateSignal()); });
  readAhead(0);
  readAhead(1);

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

void PreviewWindow::readAhead(int index) {
  if (index < 0 || index > paths_.size() || pictures_.contains(index)) return;
  const auto arrived = [this] { emit pictureReady(QPrivateSignal()); };
  pictures_[index] = index < paths_.size() ? reader_.photo(paths_[index], arrived) : plain_;
}

bool PreviewWindow::arrived(int index) const {
  const auto picture = pictures_.find(index);
  return picture != pictures_.end() && picture->second->ready() && plain_->ready();
}

Bitmap PreviewWindow::take(int index, QString* error) {
  const std::shared_ptr<ShowPicture> picture = pictures_.at(index);
  pictures_.erase(index);
  try {
    return picture->get();
  } catch (const MediaError& e) {
    *error = e.message();
    return plain_->get();
  }
}

bool PreviewWindow::framesFit() {
  if (failed_) return false;
  if (!plain_->ready()) return true;
  try {
    plain_->get();
    return true;
  } catch (const MediaError& e) {
    // Not even a black frame fits in memory: there is nothing to show.
    failed_ = true;
    finish();
    showMessage(this, MessageKind::Warning, e.message());
    reject();
    return false;
  }
}

void PreviewWindow::pictureArrived() {
  if (!framesFit()) return;
  if (!firstShown_ && arrived(0)) {
    firstShown_ = true;
    QString error;
    firstPhoto_ = take(0, &error);
    setCaption(error);
    updateFirstPhoto();
  }
  if (due_ && firstShown_ && arrived(due_->slide + 1)) runTransition(*std::exchange(due_, {}));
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
  if (state == PreviewSchedule::State::Ended || state == PreviewSchedule::State::Stopped ||
      firstPhoto_.empty())
    return;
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

void PreviewWindow::setCaption(const QString& note) {
  const QString caption = QString::fromLatin1(kPreviewCaption);
  setWindowTitle(note.isEmpty() ? caption : caption + QLatin1String(" - ") + note);
}

void PreviewWindow::stopTransition() {
  TransitionPlayer& player = player_->player();
  if (player.busy()) player.stop();
}

void PreviewWindow::startTransition(int slide, int effect, std::uint16_t delay) {
  if (!framesFit()) return;
  readAhead(slide + 1);
  if (firstShown_ && arrived(slide + 1)) {
    due_.reset();
    runTransition({slide, effect, delay});
    return;
  }
  // Late: it starts when its photo is there.
  due_ = DueTransition{slide, effect, delay};
  const QString reading = !firstShown_ ? paths_.value(0) : paths_.value(slide + 1);
  setCaption(reading.isEmpty() ? QString() : tr("still reading %1").arg(reading));
}

void PreviewWindow::runTransition(const DueTransition& due) {
  TransitionPlayer& player = player_->player();
  QString error;
  player.setPicture(take(due.slide + 1, &error));
  player.setStyle(due.effect);
  player.setDelay(due.delay);
  setCaption(error);
  player.execute();
  // The photo after it is read while this transition and the still part of
  // the slide it leads to play.
  readAhead(due.slide + 2);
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
  due_.reset();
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
