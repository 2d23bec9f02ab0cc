#pragma once

#include <QImage>
#include <QWidget>

#include "player/transition_player.h"

class QEventLoop;

namespace reelcraft {

// A transition player shown in a window. The widget is the player's host:
// it paints the frame, its border and the background (opaque, without
// erasing first), and runs on the GUI thread whatever the player's worker
// asks of it. Set the player's properties and events through player().
class PlayerWidget : public QWidget, private PlayerHost {
  Q_OBJECT

 public:
  explicit PlayerWidget(QWidget* parent = nullptr);
  ~PlayerWidget() override;

  TransitionPlayer& player() { return player_; }
  const TransitionPlayer& player() const { return player_; }

  // The incoming picture of the next transition; one with transparency is
  // laid over the player's colour. A null image clears it.
  void setPicture(const QImage& image);
  // The background picture; a null image clears it.
  void setBgPicture(const QImage& image);
  // The name under which older settings stored the proportional placement.
  void setStretchFine(bool on) { player_.setProportional(on); }

 signals:
  void mouseEntered();
  void mouseLeft();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  Rect clientRect() const override;
  void resizeClient(int width, int height) override;
  void invalidate(const Rect& area) override;
  void repaintNow(const Rect& area) override;
  void post(std::function<void()> task) override;
  void processEventsUntil(Clock::time_point deadline) override;
  void interruptEvents() override;

  QEventLoop* eventLoop_ = nullptr;  // the inline timed loop's wait, while one runs
  TransitionPlayer player_{this};    // last: it stops its worker before the rest goes
};

// A copy of `image` as a bitmap; transparent parts show `background`.
Bitmap bitmapFromImage(const QImage& image, Pixel background);
// An image that shares the pixels of `view`; valid while they are.
QImage imageOf(const ConstBitmapView& view);

}  // namespace reelcraft
