#pragma once

#include <QDialog>
#include <vector>

#include "app/slide_list.h"
#include "ui/dialog_parts.h"

class QComboBox;

namespace reelcraft::ui {

// "Change the photo and transition property": the photo duration, the
// transition and the transition duration, given to one or several slides at
// once. OK is refused with a warning, and the dialog stays open, while the
// photo does not outlast its transition (refuseDurations(), the rule of the
// Transition dialog too).
class SlidePropertiesDialog : public QDialog {
  Q_OBJECT

 public:
  explicit SlidePropertiesDialog(const SlideValues& values, QWidget* parent = nullptr);

  // The values as the fields hold them, the durations narrowed to floats.
  SlideValues values() const;

 private:
  DurationFields durations_;
  QComboBox* transition_;
};

// The slide properties command (its button and a double-click on the list).
// With nothing selected it warns "Please select an item(s).". Otherwise the
// dialog opens on the values of the first selected row, and OK writes what
// it holds into every selected row. Returns whether rows were written.
bool editSlideProperties(QWidget* parent, std::vector<SlideRow>& rows,
                         const std::vector<int>& selected);

}  // namespace reelcraft::ui
