/*
 * Lets the user edit one or more slides at once: each field starts at the matching member of
 * SlideEdit::shared(), or shows "(mixed)" when that member is unset, and joins changed_ once the
 * user edits it. edit() turns only the changed fields into a SlideEdit and leaves the rest unset.
 * accepting() checks every slide's durations with that edit applied before closing, and
 * editSlideProperties() runs the dialog on copies of the selected rows and writes the edited rows
 * back.
 */
#include "ui/slide_properties_dialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

#include "app/conversion_check.h"
#include "app/limits.h"
#include "app/slide_look_defaults.h"
#include "ui/message_box.h"

namespace reelcraft::ui {

namespace {

// The text every field shows while its slides disagree.
QString mixed() {
  return QObject::tr("(mixed)");
}

// A share (0.15) as the whole percent the fields show (15).
std::optional<int> percent(std::optional<float> share) {
  // An unset share stays unset, so a mixed value stays mixed.
  if (!share) return std::nullopt;
  return int(std::lround(double(*share) * 100));
}

QSpinBox* percentField(Limit limit, QWidget* parent) {
  auto* field = new QSpinBox(parent);
  // The limit is a share, so bounds of 0.05 and 0.5 give a range of 5 to 50.
  field->setRange(int(std::lround(limit.min * 100)), int(std::lround(limit.max * 100)));
  field->setSuffix(QStringLiteral(" %"));
  field->setAlignment(Qt::AlignRight);
  return field;
}

// Fills `field` with the names of `names`, each item holding its value.
template <typename Entry, typename Value>
void addChoices(QComboBox* field, std::span<const Entry> names, Value Entry::*value) {
  // Each item holds its value as an int, which watch() finds with findData() and chosen() reads
  // back.
  for (const Entry& entry : names)
    field->addItem(QString::fromLatin1(entry.name), int(entry.*value));
}

template <typename Value>
std::optional<int> number(std::optional<Value> value) {
  return value ? std::optional(int(*value)) : std::nullopt;
}

// A grid of "Caption:" labels and their fields in `group`.
class FieldGrid {
 public:
  explicit FieldGrid(QWidget* group) : group_(group), grid_(new QGridLayout(group)) {
    grid_->setColumnStretch(1, 1);
  }
  void add(const QString& caption, QWidget* field, QWidget* second = nullptr) {
    auto* label = new QLabel(caption, group_);
    label->setBuddy(field);
    // Drops the caption's last character, the colon: "Kind:" names the field "Kind".
    field->setAccessibleName(caption.chopped(1));
    grid_->addWidget(label, row_, 0, Qt::AlignTop);
    if (!second) {
      grid_->addWidget(field, row_++, 1);
      return;
    }
    // A second widget shares the field's row, as the caption's vertical and horizontal positions
    // do.
    auto* line = new QHBoxLayout;
    line->addWidget(field);
    line->addWidget(second);
    grid_->addLayout(line, row_++, 1);
  }

 private:
  QWidget* group_;
  QGridLayout* grid_;
  int row_ = 0;
};

}  // namespace

SlidePropertiesDialog::SlidePropertiesDialog(std::vector<SlideRow> slides, bool fittedToMusic,
                                             QWidget* parent)
    : QDialog(parent),
      slides_(std::move(slides)),
      durations_(durationFields(this)),
      transition_(new QComboBox(this)) {
  setWindowTitle(QStringLiteral("Change the photo and transition property"));
  // Its unset members are the values the slides don't agree on, and each field shows those as
  // "(mixed)".
  const SlideEdit shared = SlideEdit::shared(slides_);
  auto* layout = new QVBoxLayout(this);
  // This adds transition_'s items, which must be there before watch() selects one of them.
  layout->addLayout(durationLayout());
  watch(durations_.photo, shared.photoTime);
  watch(durations_.transition, shared.transitionTime);
  watch(transition_, shared.effect);
  if (fittedToMusic) {
    // The photo duration is still watched, but while disabled it can't be edited, so edit() leaves
    // it unset.
    durations_.photo->setEnabled(false);
    durations_.photo->setToolTip(tr("Set by the music: the show is fitted to it (Options, Music)"));
  }
  auto* looks = new QHBoxLayout;
  looks->addWidget(motionGroup(shared), 0, Qt::AlignTop);
  looks->addWidget(captionGroup(shared));
  layout->addLayout(looks);
  layout->addSpacing(8);
  const OkCancelButtons buttons = addOkCancel(this, layout, false);
  // OK goes through accepting(), which checks the durations before the dialog closes; Cancel
  // rejects at once.
  connect(buttons.ok, &QPushButton::clicked, this, &SlidePropertiesDialog::accepting);
  connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

QLayout* SlidePropertiesDialog::durationLayout() {
  durations_.photo->setObjectName(QStringLiteral("photoDuration"));
  transition_->setObjectName(QStringLiteral("transition"));
  durations_.transition->setObjectName(QStringLiteral("transitionDuration"));
  transition_->addItems(transitionList());
  transition_->setMaxVisibleItems(20);
  setTabOrder(durations_.photo, transition_);
  setTabOrder(transition_, durations_.transition);

  auto* fields = new QGridLayout;
  const auto addRow = [&](int row, const QString& caption, QWidget* field, bool seconds) {
    auto* label = new QLabel(caption, this);
    label->setBuddy(field);
    field->setAccessibleName(caption.chopped(1));
    fields->addWidget(label, row, 0);
    // Duration fields get a "seconds" label in column 2; the effect list spans columns 1 and 2.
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
  // Column 2 stretches, so extra width goes beside the "seconds" labels rather than into the
  // fields.
  fields->setColumnStretch(2, 1);
  return fields;
}

QWidget* SlidePropertiesDialog::motionGroup(const SlideEdit& shared) {
  auto* group = new QGroupBox(tr("Motion"), this);
  motionKind_ = new QComboBox(group);
  addChoices(motionKind_, motionKindNames(), &MotionKindName::kind);
  motionAmount_ = percentField(kMotionAmountLimit, group);
  motionEasing_ = new QComboBox(group);
  addChoices(motionEasing_, motionEasingNames(), &MotionEasingName::easing);
  motionKind_->setObjectName(QStringLiteral("motionKind"));
  motionAmount_->setObjectName(QStringLiteral("motionAmount"));
  motionEasing_->setObjectName(QStringLiteral("motionEasing"));
  motionAmount_->setToolTip(tr("How far the picture pans or zooms, as a share of the photo"));

  FieldGrid grid(group);
  grid.add(tr("Kind:"), motionKind_);
  grid.add(tr("Amount:"), motionAmount_);
  grid.add(tr("Easing:"), motionEasing_);
  watch(motionKind_, number(shared.motionKind));
  watch(motionAmount_, percent(shared.motionAmount));
  watch(motionEasing_, number(shared.motionEasing));
  // Without motion there is no amount or easing to set; mixed kinds may move.
  const auto moving = [this] {
    // With no current item (mixed kinds), currentData() is an empty QVariant, which doesn't equal
    // None's number, so amount and easing stay enabled.
    const bool still = motionKind_->currentData() == int(MotionKind::None);
    motionAmount_->setEnabled(!still);
    motionEasing_->setEnabled(!still);
  };
  moving();
  connect(motionKind_, &QComboBox::currentIndexChanged, this, moving);
  return group;
}

QWidget* SlidePropertiesDialog::captionGroup(const SlideEdit& shared) {
  auto* group = new QGroupBox(tr("Caption"), this);
  captionText_ = new QPlainTextEdit(group);
  captionVertical_ = new QComboBox(group);
  addChoices(captionVertical_, captionVerticalNames(), &CaptionVerticalName::value);
  captionHorizontal_ = new QComboBox(group);
  addChoices(captionHorizontal_, captionHorizontalNames(), &CaptionHorizontalName::value);
  captionSize_ = percentField(kCaptionSizeLimit, group);
  captionColour_ = new QPushButton(group);
  captionEdge_ = new QComboBox(group);
  addChoices(captionEdge_, captionEdgeNames(), &CaptionEdgeName::value);
  captionFade_ = new QCheckBox(tr("Fade in and out"), group);
  captionText_->setObjectName(QStringLiteral("captionText"));
  captionVertical_->setObjectName(QStringLiteral("captionVertical"));
  captionHorizontal_->setObjectName(QStringLiteral("captionHorizontal"));
  captionSize_->setObjectName(QStringLiteral("captionSize"));
  captionColour_->setObjectName(QStringLiteral("captionColour"));
  captionEdge_->setObjectName(QStringLiteral("captionEdge"));
  captionFade_->setObjectName(QStringLiteral("captionFade"));
  // Room for three lines; more scroll.
  captionText_->setFixedHeight(captionText_->fontMetrics().lineSpacing() * 3 + 12);
  // Tab moves to the next field instead of typing a tab into the caption.
  captionText_->setTabChangesFocus(true);
  captionSize_->setToolTip(tr("The height of the letters, as a share of the frame's height"));

  FieldGrid grid(group);
  grid.add(tr("Text:"), captionText_);
  grid.add(tr("Position:"), captionVertical_, captionHorizontal_);
  grid.add(tr("Size:"), captionSize_);
  grid.add(tr("Colour:"), captionColour_);
  grid.add(tr("Edge:"), captionEdge_);
  grid.add(QString(), captionFade_);

  if (shared.captionText) {
    // Set before textChanged is connected, so loading the shared text doesn't count as an edit.
    captionText_->setPlainText(*shared.captionText);
  } else {
    // For mixed text the field stays empty with a placeholder; left untouched, edit() leaves each
    // slide's own text.
    captionText_->setPlaceholderText(mixed());
  }
  connect(captionText_, &QPlainTextEdit::textChanged, this,
          [this] { changed_.insert(captionText_); });
  watch(captionVertical_, number(shared.captionVertical));
  watch(captionHorizontal_, number(shared.captionHorizontal));
  watch(captionSize_, percent(shared.captionSize));
  watch(captionEdge_, number(shared.captionEdge));
  // Unset when the slides' colours differ; showColour() then shows "(mixed)".
  colour_ = shared.captionColour;
  showColour();
  connect(captionColour_, &QPushButton::clicked, this, &SlidePropertiesDialog::chooseColour);
  // Mixed shows as the third state, which the first click leaves for good.
  if (!shared.captionFade) {
    captionFade_->setTristate(true);
    // A click on a partly checked box moves it to checked, and the clicked handler then drops the
    // third state.
    captionFade_->setCheckState(Qt::PartiallyChecked);
    captionFade_->setToolTip(mixed());
  } else {
    captionFade_->setChecked(*shared.captionFade);
  }
  connect(captionFade_, &QCheckBox::clicked, this, [this] {
    captionFade_->setTristate(false);
    captionFade_->setToolTip({});
    changed_.insert(captionFade_);
  });
  return group;
}

template <typename Field, typename Value>
void SlidePropertiesDialog::watch(Field* field, std::optional<Value> shared) {
  // The value is set before the signals are connected, so loading it doesn't mark the field
  // changed.
  if (shared) {
    field->setValue(*shared);
  } else {
    field->setSpecialValueText(mixed());
    // At the minimum the special value text replaces the number: a percent field ranging from 5 to
    // 50 shows "(mixed)" instead of "5 %".
    field->setValue(field->minimum());
  }
  // Any edit of the text counts, also one that types the value it shows;
  // the field stops showing "(mixed)" once the edit is done.
  connect(field, &Field::valueChanged, this, [this, field] { changed_.insert(field); });
  // findChild() reaches the line edit inside the spin box, where keystrokes are reported.
  connect(field->template findChild<QLineEdit*>(), &QLineEdit::textEdited, this,
          [this, field] { changed_.insert(field); });
  connect(field, &Field::editingFinished, this, [this, field] {
    // Clearing the special text lets the minimum show as a number again.
    if (changed_.contains(field)) field->setSpecialValueText({});
  });
}

void SlidePropertiesDialog::watch(QComboBox* field, std::optional<int> shared) {
  // The placeholder shows only while no item is current, at index -1.
  field->setPlaceholderText(mixed());
  // The effect list's index is its number; the other lists hold their values.
  field->setCurrentIndex(!shared ? -1 : field == transition_ ? *shared : field->findData(*shared));
  connect(field, &QComboBox::currentIndexChanged, this, [this, field] { changed_.insert(field); });
}

std::optional<int> SlidePropertiesDialog::chosen(const QComboBox* field) const {
  // Unset for a list left alone, or for one that still shows no item.
  if (!changed_.contains(field) || field->currentIndex() < 0) return std::nullopt;
  return field == transition_ ? field->currentIndex() : field->currentData().toInt();
}

void SlidePropertiesDialog::chooseColour() {
  // A mixed colour opens the picker at a fixed starting colour.
  const QColor colour = QColorDialog::getColor(QColor::fromRgb(colour_.value_or(0xFFFFFFFFu)), this,
                                               tr("Caption colour"));
  // A cancelled picker returns an invalid colour, which leaves everything as it was.
  if (!colour.isValid()) return;
  colour_ = colour.rgb();
  changed_.insert(captionColour_);
  showColour();
}

void SlidePropertiesDialog::showColour() {
  if (!colour_) {
    captionColour_->setText(mixed());
    captionColour_->setIcon({});
    return;
  }
  const QColor colour = QColor::fromRgb(*colour_);
  QPixmap swatch(24, 14);
  swatch.fill(colour);
  // The temporary painter ends with the statement, finishing the 1-pixel outline before the pixmap
  // becomes an icon; the -1 keeps its right and bottom edges inside the 24 x 14 pixmap.
  QPainter(&swatch).drawRect(swatch.rect().adjusted(0, 0, -1, -1));
  captionColour_->setIcon(swatch);
  // name() gives "#rrggbb", so the button reads, for example, "#FF8000".
  captionColour_->setText(colour.name().toUpper());
}

SlideEdit SlidePropertiesDialog::edit() const {
  // Members left unset keep each slide's own value when the edit is applied.
  SlideEdit edit;
  const auto changed = [this](const QObject* field) { return changed_.contains(field); };
  if (changed(durations_.photo)) edit.photoTime = float(durations_.photo->value());
  if (changed(durations_.transition)) edit.transitionTime = float(durations_.transition->value());
  edit.effect = chosen(transition_);
  if (const auto kind = chosen(motionKind_)) edit.motionKind = MotionKind(*kind);
  // The field shows whole percent, so 15 becomes a share of 0.15.
  if (changed(motionAmount_)) edit.motionAmount = float(motionAmount_->value() / 100.0);
  if (const auto easing = chosen(motionEasing_)) edit.motionEasing = MotionEasing(*easing);
  if (changed(captionText_)) edit.captionText = captionText_->toPlainText();
  if (const auto v = chosen(captionVertical_)) edit.captionVertical = CaptionVertical(*v);
  if (const auto h = chosen(captionHorizontal_)) edit.captionHorizontal = CaptionHorizontal(*h);
  if (changed(captionSize_)) edit.captionSize = float(captionSize_->value() / 100.0);
  if (changed(captionColour_)) edit.captionColour = colour_;
  if (const auto e = chosen(captionEdge_)) edit.captionEdge = CaptionEdge(*e);
  // The box only joins changed_ through a click, which has already dropped the third state, so
  // isChecked() reads a real choice.
  if (changed(captionFade_)) edit.captionFade = captionFade_->isChecked();
  return edit;
}

void SlidePropertiesDialog::accepting() {
  const SlideEdit changes = edit();
  for (const SlideRow& slide : slides_) {
    // Each slide is checked as it would be after the edit; the draw passed returns 0, since only
    // the two durations are checked.
    const SlideRow after = changes.applied(slide, [] { return 0; });
    if (const auto refusal = checkSlideDurations(after.photoTime, after.transitionTime)) {
      // The first refusal warns and keeps the dialog open with the user's edits.
      showMessage(this, MessageKind::Warning, *refusal);
      return;
    }
  }
  accept();
}

bool editSlideProperties(QWidget* parent, std::vector<SlideRow>& rows,
                         const std::vector<int>& selected, const MotionDraw& draw,
                         bool fittedToMusic) {
  if (selected.empty()) {
    showMessage(parent, MessageKind::Warning, QStringLiteral("Please select an item(s)."));
    return false;
  }
  std::vector<SlideRow> slides;
  // The dialog works on copies, and rows changes only once the dialog is accepted; at() throws
  // std::out_of_range for a row number outside rows.
  for (const int row : selected) slides.push_back(rows.at(row));
  SlidePropertiesDialog dialog(std::move(slides), fittedToMusic, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  const SlideEdit edit = dialog.edit();
  // Each selected row is rewritten from its own values, so fields left alone can keep differing
  // between slides.
  for (const int row : selected) rows.at(row) = edit.applied(rows.at(row), draw);
  return true;
}

}  // namespace reelcraft::ui
