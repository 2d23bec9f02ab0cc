#pragma once

#include <QDialog>
#include <QImage>
#include <QTimer>

#include "app/slide_list.h"
#include "app/slide_look_defaults.h"
#include "ui/dialog_parts.h"

class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace reelcraft {
class PlayerWidget;
}

namespace reelcraft::ui {

// "Photo and Transition options": the durations and the transition that new
// slides get, their motion (None or Random) and where their captions come
// from, with a live sample of the transition on two small photos: one
// transition at a time, a new one every 3 seconds and on every change of the
// choice. In Random mode each sample draws its own effect.
//
// The values are stored when the dialog closes after OK: OK with a photo
// duration not above the transition duration is refused with a warning
// (refuseDurations(), the rule of the slide properties dialog too), and the
// dialog stays open, but any later close (the close box too) stores them
// unless Cancel (or Escape) was pressed since. The sample is stopped, its
// thread joined, before the next one starts and whenever a close is tried.
class TransitionOptionsDialog : public QDialog {
  Q_OBJECT

 public:
  // `draw` gives the random numbers of the samples in Random mode.
  TransitionOptionsDialog(const NewSlideDefaults& defaults, const NewSlideLook& look,
                          TransitionDraw draw, QWidget* parent = nullptr);

  // What the fields hold, durations narrowed to floats.
  NewSlideDefaults defaults() const;
  NewSlideLook look() const;

  static constexpr int kSampleIntervalMs = 3000;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // Every close ends here: OK, Cancel, Escape and the close box.
  void done(int result) override;

 private:
  QGroupBox* durationGroup(const NewSlideDefaults& defaults);
  QGroupBox* transitionGroup(const NewSlideDefaults& defaults);
  QGroupBox* previewGroup();
  QGroupBox* lookGroup(const NewSlideLook& look);
  void playSample();
  void sampleChosenEffect();

  TransitionDraw draw_;
  DurationFields durations_;
  QRadioButton* random_;
  QRadioButton* same_;
  QComboBox* effect_;
  QComboBox* motion_;
  QComboBox* captions_;
  QGroupBox* preview_;
  PlayerWidget* player_;
  QPushButton* cancel_ = nullptr;
  QImage photos_[2];
  int nextPhoto_ = 1;  // the second photo comes in first, over white
  bool okPressed_ = false;
  QTimer sampleTimer_;
};

// The Transition command: opens the dialog on `defaults` and `look`, which
// receive the new values when it closes after OK. True when they did.
bool editTransitionDefaults(QWidget* parent, NewSlideDefaults& defaults, NewSlideLook& look);

}  // namespace reelcraft::ui
