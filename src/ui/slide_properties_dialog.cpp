#include "ui/slide_properties_dialog.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/message_box.h"

namespace reelcraft::ui {

SlidePropertiesDialog::SlidePropertiesDialog(const SlideValues& values, QWidget* parent)
    : QDialog(parent), durations_(durationFields(this)), transition_(new QComboBox(this)) {
  setWindowTitle(QStringLiteral("Change the photo and transition property"));
  durations_.photo->setObjectName(QStringLiteral("photoDuration"));
  transition_->setObjectName(QStringLiteral("transition"));
  durations_.transition->setObjectName(QStringLiteral("transitionDuration"));
  transition_->addItems(transitionList());
  transition_->setMaxVisibleItems(20);
  setTabOrder(durations_.photo, transition_);
  setTabOrder(transition_, durations_.transition);

  durations_.photo->setValue(values.photoTime);
  transition_->setCurrentIndex(values.effect);
  durations_.transition->setValue(values.transitionTime);

  auto* fields = new QGridLayout;
  const auto addRow = [&](int row, const QString& caption, QWidget* field, bool seconds) {
    auto* label = new QLabel(caption, this);
    label->setBuddy(field);
    field->setAccessibleName(caption.chopped(1));
    fields->addWidget(label, row, 0);
    if (seconds) {
      fields->addWidget(field, row, 1);
      fields->addWidget(new QLabel(QStringLiteral("seconds"), this), row, 2);
    } else {
      fields->addWidget(field, row, 1, 1, 2);
    }
  };
  addRow(0, QStringLiteral("Photo Duration:"), durations_.photo, true);
  addRow(1, QStringLiteral("Transition Effect:"), transition_, false);
  addRow(2, QStringLiteral("Transition Duration:"), durations_.transition, true);
  fields->setColumnStretch(2, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addSpacing(8);
  const OkCancelButtons buttons = addOkCancel(this, layout, false);
  connect(buttons.ok, &QPushButton::clicked, this, [this] {
    if (!refuseDurations(this, durations_)) accept();
  });
  connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

SlideValues SlidePropertiesDialog::values() const {
  return {float(durations_.photo->value()), float(durations_.transition->value()),
          transition_->currentIndex()};
}

bool editSlideProperties(QWidget* parent, std::vector<SlideRow>& rows,
                         const std::vector<int>& selected) {
  if (selected.empty()) {
    showMessage(parent, MessageKind::Warning, QStringLiteral("Please select an item(s)."));
    return false;
  }
  SlidePropertiesDialog dialog(rows.at(selected.front()), parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  const SlideValues values = listedValues(dialog.values());
  for (const int row : selected) static_cast<SlideValues&>(rows.at(row)) = values;
  return true;
}

}  // namespace reelcraft::ui
