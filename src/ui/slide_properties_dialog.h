#pragma once

#include <QDialog>
#include <vector>

#include "app/slide_list.h"

class QComboBox;
class QDoubleSpinBox;

namespace reelcraft::ui {

// "Change the photo and transition property": the photo duration, the
// transition and the transition duration, given to one or several slides at
// once. It only shows the values; it checks nothing.
class SlidePropertiesDialog : public QDialog {
  Q_OBJECT

 public:
  explicit SlidePropertiesDialog(const SlideValues& values, QWidget* parent = nullptr);

  // The values as the fields hold them, the durations narrowed to floats.
  SlideValues values() const;

 private:
  QDoubleSpinBox* photoTime_;
  QComboBox* transition_;
  QDoubleSpinBox* transitionTime_;
};

// The slide properties command (its button and a double-click on the list).
// With nothing selected it warns "Please select an item(s).". Otherwise the
// dialog opens on the values of the first selected row, and OK writes what
// it holds into every selected row. Returns whether rows were written.
bool editSlideProperties(QWidget* parent, std::vector<SlideRow>& rows,
                         const std::vector<int>& selected);

}  // namespace reelcraft::ui
