/*
 * Implements the preview window that plays the show in real time, plus the sizing and labelling
 * helpers it uses. PreviewWindow is the Stage of its PreviewSchedule: the schedule calls
 * showFrame(), endShow(), timeRuns() and timeStops(). The window answers from PreviewFrames, which
 * reads photos and composes frames off the window's thread and reports each arrival through the
 * queued pictureReady signal to pictureArrived(). FrameView paints the frame centred on black, and
 * updateBar() keeps the slider and label on the schedule's position. Optional music is pulled by a
 * QAudioSink through SoundDevice from PreviewSound, restarted each time the schedule's time starts
 * running.
 */
#include "ui/preview_window.h"

#include <QAction>
#include <QAudioDevice>
#include <QAudioSink>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMediaDevices>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QTimer>

#include "app/conversion.h"
#include "media/audio_reader.h"
#include "media/media_error.h"
#include "player/player_widget.h"
#include "ui/message_box.h"

namespace reelcraft::ui {

namespace {

// How long the position bar stays after the mouse last moved while the show
// plays.
constexpr int kBarShownMs = 2000;

// The first frame of each slide, in slide order; the schedule is built with these as the slide
// starts.
std::vector<PreviewSchedule::Frame> slideStartsOf(const FramePlan& plan) {
  std::vector<PreviewSchedule::Frame> starts;
  for (const FramePlan::Slide& slide : plan.slides()) starts.push_back(slide.first);
  return starts;
}

// Truncates to hundredths. Example: frame 81 at 25 fps is 81*100/25 = 324 hundredths; 324/6000 = 0
// minutes, 324/100 % 60 = 3 seconds and 324 % 100 = 24, giving "0:03.24". A rate below 1 counts as
// 1, so nothing is divided by zero.
QString timeText(std::int64_t frame, int frameRate) {
  const std::int64_t hundredths = frame * 100 / std::max(1, frameRate);
  return QStringLiteral("%1:%2.%3")
      .arg(hundredths / 6000)
      .arg(hundredths / 100 % 60, 2, 10, QLatin1Char('0'))
      .arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

// The audio output's side of a preview's sound: what the output pulls is
// what the sound has ready, silence where it has not.
class SoundDevice : public QIODevice {
 public:
  explicit SoundDevice(PreviewSound& sound) : sound_(sound) {}
  // The sink reads a stream with no position or size.
  bool isSequential() const override { return true; }

 protected:
  // Bytes asked for become whole audio frames of one float per channel, and the frames read become
  // bytes again, so a trailing partial frame is never filled. Example in stereo: 8 bytes per
  // frame, so a 4100-byte request reads at most 512 frames and reports 4096 bytes. The count is
  // capped at INT32_MAX because it is passed as an int.
  qint64 readData(char* data, qint64 bytes) override {
    constexpr qint64 kFrameBytes = qint64(sizeof(float)) * kAudioChannels;
    return sound_.read(reinterpret_cast<float*>(data),
                       int(std::min<qint64>(bytes / kFrameBytes, INT32_MAX))) *
           kFrameBytes;
  }
  // Only read from; a write fails with -1.
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  PreviewSound& sound_;
};

}  // namespace

// Example: 1920x1080 with 1366x728 free is too tall, so it is scaled to 1294x728 (728*1920/1080
// truncated). An empty free area leaves the resolution unchanged.
QSize previewClientSize(QSize resolution, QSize available) {
  if (available.isEmpty() ||
      (resolution.width() <= available.width() && resolution.height() <= available.height()))
    return resolution;
  return resolution.scaled(available, Qt::KeepAspectRatio);
}

// Example: an 800x600 frame in a 1000x1000 area becomes 1000x750 at (0,125) with scaleUp, or stays
// 800x600 at (100,200) without. An empty frame keeps its empty size at the area's centre.
QRect shownFrameRect(QSize frame, QSize area, bool scaleUp) {
  QSize size = frame;
  const bool larger = frame.width() > area.width() || frame.height() > area.height();
  if (!frame.isEmpty() && (larger || scaleUp)) size = frame.scaled(area, Qt::KeepAspectRatio);
  return {QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2), size};
}

QString positionText(std::int64_t frame, std::int64_t end, int frameRate, int slide, int slides) {
  // Translated in PreviewWindow's context so the text shares the window's translations; the slide
  // counts from 1.
  return QCoreApplication::translate("reelcraft::ui::PreviewWindow", "%1 / %2   Slide %3 of %4")
      .arg(timeText(frame, frameRate), timeText(end, frameRate))
      .arg(slide + 1)
      .arg(slides);
}

FrameView::FrameView(QWidget* parent) : QWidget(parent) {
  // paintEvent fills every pixel itself, so Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Moves without a button reach the view and, left unhandled by QWidget, pass up to
  // PreviewWindow::mouseMoveEvent, which shows the bar.
  setMouseTracking(true);
}

void FrameView::setFrame(const Bitmap& frame) {
  frame_ = frame;
  update();
}

void FrameView::clear() {
  frame_ = Bitmap();
  update();
}

void FrameView::setScaleUp(bool on) {
  scaleUp_ = on;
  update();
}

QRect FrameView::frameRect() const {
  return shownFrameRect(QSize(frame_.width(), frame_.height()), size(), scaleUp_);
}

void FrameView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect shown = frameRect();
  if (frame_.empty()) {
    painter.fillRect(rect(), Qt::black);
    return;
  }
  // Black around the frame, never behind it: nothing flickers.
  for (const QRect& band : QRegion(rect()) - QRegion(shown)) painter.fillRect(band, Qt::black);
  const QImage image = imageOf(frame_.view());
  // Drawn pixel for pixel when no scaling is needed; smooth scaling is used only when the size
  // differs.
  if (shown.size() == image.size()) {
    painter.drawImage(shown.topLeft(), image);
  } else {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(shown, image);
  }
}

// Members are built in declaration order, so ownClock_ and frames_ exist before schedule_ is built
// from them.
PreviewWindow::PreviewWindow(const std::vector<SlideRow>& rows, const PreviewOptions& options,
                             QWidget* parent, ScheduleClock* clock)
    : QDialog(parent),
      options_(options),
      ownClock_(clock ? nullptr : std::make_unique<EventLoopClock>()),
      // Each photo's arrival is posted to the window's thread. One that
      // comes before the connection below is made is found by the first
      // frame's own look at what is read.
      frames_(rows, options.resolution, options.frameRate,
              [this] { emit pictureReady(QPrivateSignal()); }),
      view_(new FrameView(this)),
      bar_(new QWidget(this)),
      slider_(new QSlider(Qt::Horizontal, bar_)),
      label_(new QLabel(bar_)),
      barTimer_(new QTimer(this)),
      scaleUpAction_(new QAction(tr("&Scale Up to the Window"), this)),
      schedule_(slideStartsOf(frames_.plan()), frames_.totalFrames(),
                frames_.plan().slides().empty() ? 0 : frames_.plan().slides().back().stills,
                options.frameRate, clock ? *clock : *ownClock_, *this) {
  // Queued because the signal is emitted on reader and composer threads while pictureArrived()
  // must run on the window's thread.
  connect(this, &PreviewWindow::pictureReady, this, &PreviewWindow::pictureArrived,
          Qt::QueuedConnection);
  setWindowTitle(QString::fromLatin1(kPreviewCaption));
  setMouseTracking(true);
  view_->setAccessibleName(tr("Slide show"));
  view_->setScaleUp(options.scaleUp);

  // The position bar lies over the bottom of the frame.
  bar_->setAutoFillBackground(true);
  auto* barLayout = new QHBoxLayout(bar_);
  barLayout->addWidget(slider_, 1);
  barLayout->addWidget(label_);
  slider_->setFocusPolicy(Qt::NoFocus);  // the arrow keys step frames
  // One slider step per frame, from 0 to the frame count.
  slider_->setRange(0, int(frames_.totalFrames()));
  slider_->setAccessibleName(tr("Position"));
  // Dragging the slider seeks; updateBar() sets the value with signals blocked, so its own updates
  // never seek.
  connect(slider_, &QSlider::valueChanged, this, [this](int frame) { schedule_.seek(frame); });
  bar_->hide();
  // When the time is up, updateBar() hides the bar unless the show is paused or ended.
  barTimer_->setSingleShot(true);
  connect(barTimer_, &QTimer::timeout, this, [this] { updateBar(); });

  scaleUpAction_->setCheckable(true);
  scaleUpAction_->setChecked(options.scaleUp);
  scaleUpAction_->setShortcut(Qt::Key_S);
  connect(scaleUpAction_, &QAction::toggled, this, &PreviewWindow::setScaleUp);

  // Without a soundtrack sound_ stays null, and timeRuns() returns at once.
  if (!options.soundtrack.isEmpty()) {
    sound_ = std::make_unique<PreviewSound>(options.soundtrack, frames_.totalFrames(),
                                            options.frameRate);
    // 48 kHz stereo in floats, as the sound is made; no output, no sound.
    QAudioFormat format;
    format.setSampleRate(kAudioRate);
    format.setChannelCount(kAudioChannels);
    format.setSampleFormat(QAudioFormat::Float);
    const QAudioDevice output = QMediaDevices::defaultAudioOutput();
    // With no default output, or one that cannot take this format, sink_ stays null and the show
    // plays silent; soundHeard() then reports false.
    if (!output.isNull() && output.isFormatSupported(format)) {
      soundDevice_ = std::make_unique<SoundDevice>(*sound_);
      sink_ = std::make_unique<QAudioSink>(output, format);
    }
  }

  const QRect available = screen()->availableGeometry();
  // The title bar's height is taken off the free height so that the framed window fits; the window
  // is then centred on the free area.
  const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
  clientSize_ = previewClientSize(options.resolution, available.size() - QSize(0, titleBar));
  setFixedSize(clientSize_);
  move(available.center() - rect().center());
  // The slide it opens at is read at once.
  frames_.readAround(firstFrame());
}

PreviewSchedule::Frame PreviewWindow::firstFrame() const {
  const std::vector<FramePlan::Slide>& slides = frames_.plan().slides();
  if (slides.empty()) return 0;
  // An out-of-range firstSlide is clamped to the first or last slide; with no slides the show
  // starts at frame 0.
  return slides[std::size_t(std::clamp(options_.firstSlide, 0, int(slides.size()) - 1))].first;
}

PreviewWindow::~PreviewWindow() {
  finish();
}

void PreviewWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only the first showing starts the schedule; a later show event finds it past Idle and changes
  // nothing.
  if (schedule_.state() == PreviewSchedule::State::Idle) schedule_.start(firstFrame());
}

bool PreviewWindow::showFrame(PreviewSchedule::Frame frame) {
  // After a fatal error every frame counts as handled, so the schedule never waits on a closed
  // window.
  if (failed_) return true;
  frames_.readAround(frame);
  // False tells the schedule to wait; pictureArrived() resumes it once the photo is read.
  if (!frames_.ready(frame)) {
    setCaption(tr("still reading %1").arg(frames_.reading(frame)));
    updateBar();
    return false;
  }
  if (present(frame)) return true;
  updateBar();
  // Playing, the time goes on while the frame is composed: it shows when it
  // is done if it is still due, else the next frame does.
  return schedule_.state() == PreviewSchedule::State::Playing && onScreen_ >= 0;
}

bool PreviewWindow::present(PreviewSchedule::Frame frame) {
  QString error;
  try {
    // Null while the frame is still being composed; error receives a photo's read error, which the
    // caption shows beside the frame.
    const Bitmap* composed = frames_.frame(frame, &error);
    if (!composed) return false;
    view_->setFrame(*composed);
    // The next frame is composed while this one shows.
    if (schedule_.state() == PreviewSchedule::State::Playing && frame < frames_.totalFrames())
      frames_.composeAhead(frame + 1);
  } catch (const MediaError& e) {
    // Not even a black frame fits in memory: there is nothing to show.
    failed_ = true;
    // The schedule is stopped before the message and reject(), so no further frame is asked for.
    finish();
    showMessage(this, MessageKind::Warning, e.message());
    reject();
    return true;
  }
  onScreen_ = frame;
  // An empty error also clears a "still reading" note left in the caption.
  setCaption(error);
  updateBar();
  emit frameShown(frame);
  return true;
}

void PreviewWindow::pictureArrived() {
  // A waiting schedule decides for itself what comes next; otherwise, while playing, the due frame
  // is presented if it is not yet on screen.
  if (schedule_.waiting()) return schedule_.pictureArrived();
  if (!failed_ && schedule_.state() == PreviewSchedule::State::Playing &&
      onScreen_ != schedule_.position())
    present(schedule_.position());
}

void PreviewWindow::endShow() {
  view_->clear();
  // With -1, a later showFrame() whose frame is not yet composed makes the schedule wait instead
  // of letting time run on.
  onScreen_ = -1;
  updateBar();
  emit showEnded();
}

void PreviewWindow::timeRuns(PreviewSchedule::Frame frame) {
  if (!sound_) return;
  // The sound is moved to frame even without an output; with one, the sink is stopped and the
  // device reopened so playback restarts from there.
  sound_->playFrom(frame);
  if (!sink_) return;
  // Whatever the output still held belongs to another moment.
  sink_->stop();
  soundDevice_->close();
  soundDevice_->open(QIODevice::ReadOnly);
  sink_->start(soundDevice_.get());
}

void PreviewWindow::timeStops() {
  if (sink_) sink_->stop();
}

bool PreviewWindow::barShown() const {
  return !bar_->isHidden();
}

QString PreviewWindow::positionLabel() const {
  return label_->text();
}

// The bar shows the position while paused, after the show, and for a while
// after the mouse moved.
void PreviewWindow::updateBar() {
  const PreviewSchedule::Frame position = schedule_.position();
  {
    // Blocked so that setting the value does not emit valueChanged and seek the schedule to where
    // it already is.
    const QSignalBlocker quiet(slider_);
    slider_->setValue(int(position));
  }
  label_->setText(positionText(position, frames_.totalFrames(), options_.frameRate,
                               frames_.slideOf(position), frames_.slideCount()));
  const PreviewSchedule::State state = schedule_.state();
  bar_->setVisible(state == PreviewSchedule::State::Paused ||
                   state == PreviewSchedule::State::Ended || barTimer_->isActive());
}

void PreviewWindow::layoutBar() {
  // The bar spans the full width at the bottom, at its preferred height, over the view.
  const int height = bar_->sizeHint().height();
  bar_->setGeometry(0, this->height() - height, width(), height);
}

void PreviewWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The view covers the whole window; the bar is then laid over it.
  view_->setGeometry(rect());
  layoutBar();
}

void PreviewWindow::setScaleUp(bool on) {
  view_->setScaleUp(on);
  scaleUpAction_->setChecked(on);
}

void PreviewWindow::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_F11:
      toggleFullScreen();
      break;
    case Qt::Key_Space:
      // The bar is refreshed here because pausing shows it and playing on may hide it.
      schedule_.togglePause();
      updateBar();
      break;
    case Qt::Key_Left:
      schedule_.step(-1);
      break;
    case Qt::Key_Right:
      schedule_.step(1);
      break;
    case Qt::Key_PageUp:
      schedule_.previousSlide();
      break;
    case Qt::Key_PageDown:
      schedule_.nextSlide();
      break;
    case Qt::Key_S:
      scaleUpAction_->toggle();
      break;
    default:
      QDialog::keyPressEvent(event);  // Escape closes
  }
}

void PreviewWindow::mouseDoubleClickEvent(QMouseEvent* event) {
  QDialog::mouseDoubleClickEvent(event);
  toggleFullScreen();
}

void PreviewWindow::mouseMoveEvent(QMouseEvent* event) {
  QDialog::mouseMoveEvent(event);
  // Restarted on every move, so the bar hides 2 s after the last move unless the show is paused or
  // ended.
  barTimer_->start(kBarShownMs);
  updateBar();
}

void PreviewWindow::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  menu.addAction(scaleUpAction_);
  menu.exec(event->globalPos());
}

void PreviewWindow::toggleFullScreen() {
  if (isFullScreen()) {
    showNormal();
    // The fixed size blocks full screen, so it is lifted before entering and restored on leaving.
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

void PreviewWindow::done(int result) {
  // Every close goes through done(), so the schedule stops before the dialog closes.
  finish();
  QDialog::done(result);
}

// Stops the show at once: no frame is due any more, and no sound.
void PreviewWindow::finish() {
  schedule_.stop();
}

void openPreview(QWidget* parent, const std::vector<SlideRow>& rows, Settings& settings,
                 int firstSlide) {
  if (rows.size() < 2) {
    showMessage(parent, MessageKind::Warning, QString::fromLatin1(kTooFewSlides));
    return;
  }
  PreviewOptions options;
  options.resolution = QSize(settings.resX, settings.resY);
  options.frameRate = settings.frameRate;
  options.firstSlide = firstSlide;
  options.scaleUp = settings.previewScaleUp;
  options.soundtrack = settings.outputOptions().soundtrack;
  // Modal; the scale-up choice is read back from the window after exec() returns.
  PreviewWindow window(rows, options, parent);
  window.exec();
  settings.previewScaleUp = window.scaleUp();
}

}  // namespace reelcraft::ui
