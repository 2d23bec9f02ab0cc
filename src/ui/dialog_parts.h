#pragma once

#include <QString>

class QBoxLayout;
class QDialog;
class QDoubleSpinBox;
class QPushButton;
class QWidget;

namespace reelcraft::ui {

// Pieces the option dialogs share.

// The photo and transition durations of a slide: seconds with two decimals
// in steps of 0.5, in the user's locale, within kDurationLimit (limits.h),
// the photo's from kMinDialogPhotoDuration.
struct DurationFields {
  QDoubleSpinBox* photo;
  QDoubleSpinBox* transition;
};
DurationFields durationFields(QWidget* parent);

// The rule both dialogs that set durations keep to, checkSlideDurations():
// when the fields break it, shows why over `dialog` and returns true.
bool refuseDurations(QWidget* dialog, const DurationFields& fields);

// "OK" (the default button) and "Cancel" with the style's glyphs, at the
// right of a row added to `layout`. OK accepts `dialog` and Cancel rejects it
// unless `connectToDialog` is false.
struct OkCancelButtons {
  QPushButton* ok;
  QPushButton* cancel;
};
OkCancelButtons addOkCancel(QDialog* dialog, QBoxLayout* layout, bool connectToDialog = true);

// Moves `window` to the middle of its screen's available area.
void centreOnScreen(QWidget* window);

}  // namespace reelcraft::ui
