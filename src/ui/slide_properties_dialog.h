#pragma once

#include <QDialog>
#include <vector>

#include "app/slide_list.h"
#include "ui/dialog_parts.h"

class QComboBox;

namespace reelcraft::ui {

// "Change the photo and transition property": the photo duration, the
// transition and the transition duration, given to one or several slides at
// once. A value the slides differ in shows as "(mixed)" and is left alone
// unless it is changed; only the values changed are written. OK is refused
// with a warning, and the dialog stays open, while a slide's photo would not
// outlast its transition (checkSlideDurations(), the rule of the Transition
// dialog too).
class SlidePropertiesDialog : public QDialog {
  Q_OBJECT

 public:
  explicit SlidePropertiesDialog(std::vector<SlideValues> slides, QWidget* parent = nullptr);

  // The values changed, the durations narrowed to floats.
  SlideEdit edit() const;

 private:
  void accepting();

  const std::vector<SlideValues> slides_;
  DurationFields durations_;
  QComboBox* transition_;
  bool photoChanged_ = false;
  bool transitionChanged_ = false;
  bool effectChanged_ = false;
};

// The slide properties command (its button and a double-click on the list).
// With nothing selected it warns "Please select an item(s).". Otherwise the
// dialog opens on the selected rows, and OK writes the values changed into
// every one of them. Returns whether rows were written.
bool editSlideProperties(QWidget* parent, std::vector<SlideRow>& rows,
                         const std::vector<int>& selected);

}  // namespace reelcraft::ui
