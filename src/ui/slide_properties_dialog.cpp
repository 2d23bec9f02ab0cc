#include "ui/slide_properties_dialog.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <tuple>

#include "app/conversion_check.h"
#include "ui/message_box.h"

namespace reelcraft::ui {

SlidePropertiesDialog::SlidePropertiesDialog(std::vector<SlideValues> slides, QWidget* parent)
    : QDialog(parent),
      slides_(std::move(slides)),
      durations_(durationFields(this)),
      transition_(new QComboBox(this)) {
  setWindowTitle(QStringLiteral("Change the photo and transition property"));
  durations_.photo->setObjectName(QStringLiteral("photoDuration"));
  transition_->setObjectName(QStringLiteral("transition"));
  durations_.transition->setObjectName(QStringLiteral("transitionDuration"));
  transition_->addItems(transitionList());
  transition_->setMaxVisibleItems(20);
  setTabOrder(durations_.photo, transition_);
  setTabOrder(transition_, durations_.transition);

  // A value the slides differ in shows as mixed until it is changed.
  const SlideEdit shared = SlideEdit::shared(slides_);
  const QString mixed = tr("(mixed)");
  for (auto [field, value, changed] :
       {std::tuple{durations_.photo, shared.photoTime, &photoChanged_},
        std::tuple{durations_.transition, shared.transitionTime, &transitionChanged_}}) {
    if (value) {
      field->setValue(*value);
    } else {
      field->setSpecialValueText(mixed);
      field->setValue(field->minimum());
    }
    // Any edit of the text counts, also one that types the value it shows;
    // the field stops showing "(mixed)" once the edit is done.
    connect(field, &QDoubleSpinBox::valueChanged, this, [changed] { *changed = true; });
    connect(field->findChild<QLineEdit*>(), &QLineEdit::textEdited, this,
            [changed] { *changed = true; });
    connect(field, &QDoubleSpinBox::editingFinished, this, [field, changed] {
      if (*changed) field->setSpecialValueText({});
    });
  }
  transition_->setPlaceholderText(mixed);
  transition_->setCurrentIndex(shared.effect.value_or(-1));
  connect(transition_, &QComboBox::currentIndexChanged, this, [this] { effectChanged_ = true; });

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
  connect(buttons.ok, &QPushButton::clicked, this, &SlidePropertiesDialog::accepting);
  connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

SlideEdit SlidePropertiesDialog::edit() const {
  SlideEdit edit;
  if (photoChanged_) edit.photoTime = float(durations_.photo->value());
  if (transitionChanged_) edit.transitionTime = float(durations_.transition->value());
  if (effectChanged_ && transition_->currentIndex() >= 0) edit.effect = transition_->currentIndex();
  return edit;
}

void SlidePropertiesDialog::accepting() {
  const SlideEdit changes = edit();
  for (const SlideValues& slide : slides_) {
    const SlideValues after = changes.applied(slide);
    if (const auto refusal = checkSlideDurations(after.photoTime, after.transitionTime)) {
      showMessage(this, MessageKind::Warning, *refusal);
      return;
    }
  }
  accept();
}

bool editSlideProperties(QWidget* parent, std::vector<SlideRow>& rows,
                         const std::vector<int>& selected) {
  if (selected.empty()) {
    showMessage(parent, MessageKind::Warning, QStringLiteral("Please select an item(s)."));
    return false;
  }
  std::vector<SlideValues> slides;
  for (const int row : selected) slides.push_back(rows.at(row));
  SlidePropertiesDialog dialog(std::move(slides), parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  const SlideEdit edit = dialog.edit();
  for (const int row : selected)
    static_cast<SlideValues&>(rows.at(row)) = edit.applied(rows.at(row));
  return true;
}

}  // namespace reelcraft::ui
