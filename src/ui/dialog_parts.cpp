/*
 * Builds the widgets the option dialogs share: duration spin boxes, a row of OK and Cancel
 * buttons, and centring on screen. The spin boxes are plain widgets parented to the caller;
 * refuseDurations reads their values and, when checkSlideDurations returns a reason, shows it as a
 * warning over the dialog.
 */
#include "ui/dialog_parts.h"

#include <QBoxLayout>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include "app/conversion_check.h"
#include "ui/message_box.h"

namespace reelcraft::ui {

namespace {

// Both fields share the upper bound kDurationLimit.max; only the minimum passed in differs between
// the photo field and the transition field.
QDoubleSpinBox* durationField(double minimum, QWidget* parent) {
  auto* field = new QDoubleSpinBox(parent);
  field->setDecimals(2);
  field->setRange(minimum, kDurationLimit.max);
  field->setSingleStep(0.5);
  field->setAlignment(Qt::AlignRight);
  field->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return field;
}

}  // namespace

DurationFields durationFields(QWidget* parent) {
  return {durationField(kMinDialogPhotoDuration, parent),
          durationField(kDurationLimit.min, parent)};
}

// An empty optional means the two durations pass the check; the result is true only when a warning
// was shown.
bool refuseDurations(QWidget* dialog, const DurationFields& fields) {
  const std::optional<QString> refusal =
      checkSlideDurations(fields.photo->value(), fields.transition->value());
  if (refusal) showMessage(dialog, MessageKind::Warning, *refusal);
  return refusal.has_value();
}

OkCancelButtons addOkCancel(QDialog* dialog, QBoxLayout* layout, bool connectToDialog) {
  auto* ok = new QPushButton(dialog->style()->standardIcon(QStyle::SP_DialogOkButton),
                             QStringLiteral("OK"), dialog);
  auto* cancel = new QPushButton(dialog->style()->standardIcon(QStyle::SP_DialogCancelButton),
                                 QStringLiteral("Cancel"), dialog);
  ok->setObjectName(QStringLiteral("okButton"));
  cancel->setObjectName(QStringLiteral("cancelButton"));
  ok->setDefault(true);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  layout->addLayout(row);
  // With connectToDialog false the buttons are only created and laid out, and the caller connects
  // their clicked signals itself.
  if (connectToDialog) {
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  }
  return {ok, cancel};
}

void centreOnScreen(QWidget* window) {
  // adjustSize comes first so rect() below is the window's final size.
  window->adjustSize();
  const QRect area = window->screen()->availableGeometry();
  // Subtracting the window's own centre from the area's centre gives the top-left corner that
  // makes both centres coincide.
  window->move(area.center() - window->rect().center());
}

}  // namespace reelcraft::ui
