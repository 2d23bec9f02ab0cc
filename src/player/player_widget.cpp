#include "player/player_widget.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QTimer>
#include <exception>
#include <utility>

#include "media/bitmap_image.h"

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace reelcraft {

namespace {

// One of the program's own categories, which pass its message filter.
Q_LOGGING_CATEGORY(lcPlayer, "reelcraft.player")

QRect toQRect(const Rect& r) {
  return {r.left, r.top, r.width(), r.height()};
}

QColor toQColor(Pixel color) {
  return QColor::fromRgb(0xFF000000u | color);
}

// A task posted to the widget's thread.
class TaskEvent : public QEvent {
 public:
  static inline const Type kType = Type(registerEventType());

  explicit TaskEvent(std::function<void()> task) : QEvent(kType), task(std::move(task)) {}
  std::function<void()> task;
};

// Qt's event queue hands an event from one thread to another under locks of
// its own, which the thread sanitizer does not see unless Qt itself was built
// with it: these tell it, so that it reports the races of our code alone.
void handOver([[maybe_unused]] const void* what) {
#if defined(__SANITIZE_THREAD__)
  __tsan_release(const_cast<void*>(what));
#endif
}
void takeOver([[maybe_unused]] const void* what) {
#if defined(__SANITIZE_THREAD__)
  __tsan_acquire(const_cast<void*>(what));
#endif
}

}  // namespace

Bitmap bitmapFromImage(const QImage& image, Pixel background) {
  if (!image.hasAlphaChannel()) return toBitmap(image);
  QImage opaque(image.size(), QImage::Format_RGB32);
  opaque.fill(toQColor(background));
  QPainter(&opaque).drawImage(0, 0, image);
  return toBitmap(opaque);
}

QImage imageOf(const ConstBitmapView& view) {
  return QImage(reinterpret_cast<const uchar*>(view.bits), view.width, view.height,
                view.stride * qsizetype(sizeof(Pixel)), QImage::Format_RGB32);
}

PlayerWidget::PlayerWidget(QWidget* parent) : QWidget(parent) {
  // The widget covers every pixel itself on every paint: nothing is erased
  // first, so a frame never flickers through the background.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  resize(100, 100);
}

PlayerWidget::~PlayerWidget() = default;

void PlayerWidget::setPicture(const QImage& image) {
  if (image.isNull()) {
    player_.clearPicture();
  } else {
    player_.setPicture(bitmapFromImage(image, player_.color()));
  }
}

void PlayerWidget::setBgPicture(const QImage& image) {
  if (image.isNull()) {
    player_.clearBgPicture();
  } else {
    player_.setBgPicture(bitmapFromImage(image, player_.color()));
  }
}

void PlayerWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect display = toQRect(player_.displayRect());
  bool framed = false;
  player_.withScreen([&](const ConstBitmapView& screen) {
    if (screen.empty()) return;
    framed = true;
    // One scaled copy, nearest neighbour: no smoothing is asked for.
    if (event->region().intersects(display)) painter.drawImage(display, imageOf(screen));
  });
  // A frame repaint, the common case, covers nothing else.
  if (framed && display.contains(event->rect())) return;

  QRegion rest = event->region();
  if (framed) {
    const int border = player_.frameWidth();
    const QRect bordered = display.adjusted(-border, -border, border, border);
    if (border > 0) {
      const QColor color = toQColor(player_.frameColor());
      for (const QRect& r : (QRegion(bordered) - QRegion(display)) & rest)
        painter.fillRect(r, color);
    }
    rest -= QRegion(bordered);
  }
  // The background, rendered only where it is to be seen.
  const Background background = player_.background();
  const Rect client = clientRect();
  for (const QRect& r : rest) {
    QImage part(r.size(), QImage::Format_RGB32);
    drawBackground(bitmapView(part), {r.x(), r.y()}, background, client);
    painter.drawImage(r.topLeft(), part);
  }
}

void PlayerWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  player_.updateDisplayRect();
  update();
}

void PlayerWidget::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  emit mouseEntered();
}

void PlayerWidget::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  emit mouseLeft();
}

Rect PlayerWidget::clientRect() const {
  return {0, 0, width(), height()};
}

void PlayerWidget::resizeClient(int width, int height) {
  resize(width, height);
}

void PlayerWidget::invalidate(const Rect& area) {
  update(toQRect(area));
}

void PlayerWidget::repaintNow(const Rect& area) {
  repaint(toQRect(area));
}

void PlayerWidget::post(std::function<void()> task) {
  // Qt drops the events still queued for a widget when it goes.
  auto* event = new TaskEvent(std::move(task));
  handOver(event);
  QCoreApplication::postEvent(this, event);
}

bool PlayerWidget::event(QEvent* event) {
  takeOver(event);
  if (event->type() != TaskEvent::kType) return QWidget::event(event);
  try {
    static_cast<TaskEvent*>(event)->task();
  } catch (const std::exception& e) {
    // Nothing may leave an event handler; the transition has ended.
    qCWarning(lcPlayer, "Transition failed: %s", e.what());
  } catch (...) {
    qCWarning(lcPlayer, "Transition failed");
  }
  return true;
}

void PlayerWidget::processEventsUntil(Clock::time_point deadline) {
  QEventLoop loop;
  QEventLoop* outer = std::exchange(eventLoop_, &loop);
  const auto rest = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  if (rest > 0) {
    QTimer::singleShot(std::chrono::milliseconds(rest), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
  } else {
    loop.processEvents(QEventLoop::AllEvents);
  }
  eventLoop_ = outer;
}

void PlayerWidget::interruptEvents() {
  if (eventLoop_) eventLoop_->quit();
}

}  // namespace reelcraft
