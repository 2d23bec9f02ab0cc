#pragma once

#include <QDialog>
#include <QSet>
#include <optional>
#include <vector>

#include "app/slide_list.h"
#include "ui/dialog_parts.h"

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace reelcraft::ui {

// "Change the photo and transition property": the photo duration, the
// transition and the transition duration, the motion over the photo and the
// caption on it, given to one or several slides at once. A value the slides
// differ in shows as "(mixed)" and is left alone unless it is changed; only
// the values changed are written. OK is refused with a warning, and the
// dialog stays open, while a slide's photo would not outlast its transition
// (checkSlideDurations(), the rule of the Transition dialog too). While the
// show is fitted to the music, the music sets the photo durations, and their
// field only shows them.
class SlidePropertiesDialog : public QDialog {
  Q_OBJECT

 public:
  SlidePropertiesDialog(std::vector<SlideRow> slides, bool fittedToMusic,
                        QWidget* parent = nullptr);

  // The values changed, the durations narrowed to floats.
  SlideEdit edit() const;

 private:
  QLayout* durationLayout();
  QWidget* motionGroup(const SlideEdit& shared);
  QWidget* captionGroup(const SlideEdit& shared);
  // Shows the slides' shared value in `field`, or "(mixed)", and notes
  // when the user changes it.
  template <typename Field, typename Value>
  void watch(Field* field, std::optional<Value> shared);
  void watch(QComboBox* field, std::optional<int> shared);
  // The value chosen in `field` once it was changed.
  std::optional<int> chosen(const QComboBox* field) const;
  void chooseColour();
  void showColour();
  void accepting();

  const std::vector<SlideRow> slides_;
  DurationFields durations_;
  QComboBox* transition_;
  QComboBox* motionKind_;
  QSpinBox* motionAmount_;  // percent of the photo
  QComboBox* motionEasing_;
  QPlainTextEdit* captionText_;
  QComboBox* captionVertical_;
  QComboBox* captionHorizontal_;
  QSpinBox* captionSize_;  // percent of the frame's height
  QPushButton* captionColour_;
  QComboBox* captionEdge_;
  QCheckBox* captionFade_;
  std::optional<QRgb> colour_;    // the caption colour shown; none while mixed
  QSet<const QObject*> changed_;  // the fields the user changed
};

// The slide properties command (its button and a double-click on the list).
// With nothing selected it warns "Please select an item(s).". Otherwise the
// dialog opens on the selected rows, and OK writes the values changed into
// every one of them, a Random motion drawn by `draw` for each. Returns
// whether rows were written.
bool editSlideProperties(QWidget* parent, std::vector<SlideRow>& rows,
                         const std::vector<int>& selected, const MotionDraw& draw,
                         bool fittedToMusic = false);

}  // namespace reelcraft::ui
