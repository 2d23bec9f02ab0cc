#pragma once

#include <QString>

class QBoxLayout;
class QDialog;
class QDoubleSpinBox;
class QPushButton;
class QWidget;

namespace reelcraft::ui {

// Pieces the option dialogs share.

// A duration in seconds with two decimals, from `minimum` up to 10000 in
// steps of 0.5, in the user's locale.
QDoubleSpinBox* durationField(double minimum, QWidget* parent);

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
