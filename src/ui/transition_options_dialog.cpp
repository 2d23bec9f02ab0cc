/*
 * Builds the Photo and Transition options dialog from four groups and keeps a transition sample
 * running in its preview. The timer and every change of the Random/Same choice or of the effect
 * call playSample(), which stops the player, draws or keeps a style, switches to the other photo
 * and starts it again. okPressed_, set by the OK and Cancel buttons and cleared on each show,
 * decides in done() whether a close counts as accepted, and editTransitionDefaults() copies the
 * fields out only then.
 */
#include "ui/transition_options_dialog.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QVBoxLayout>
#include <algorithm>

#include "player/player_widget.h"

namespace reelcraft::ui {

namespace {

// Width and height in pixels of the sample player.
constexpr int kSampleSize = 140;

}  // namespace

TransitionOptionsDialog::TransitionOptionsDialog(const NewSlideDefaults& defaults,
                                                 const NewSlideLook& look, TransitionDraw draw,
                                                 QWidget* parent)
    : QDialog(parent),
      draw_(std::move(draw)),
      durations_(durationFields(this)),
      random_(new QRadioButton(QStringLiteral("Random"), this)),
      same_(new QRadioButton(QStringLiteral("Same"), this)),
      effect_(new QComboBox(this)),
      motion_(new QComboBox(this)),
      captions_(new QComboBox(this)),
      preview_(new QGroupBox(QStringLiteral("Preview: "), this)),
      player_(new PlayerWidget(preview_)),
      photos_{QImage(QStringLiteral(":/dialogs/photo_1.png")),
              QImage(QStringLiteral(":/dialogs/photo_2.png"))} {
  setWindowTitle(QStringLiteral("Photo and Transition options"));

  auto* groups = new QGridLayout;
  groups->addWidget(durationGroup(defaults), 0, 0);
  groups->addWidget(transitionGroup(defaults), 1, 0);
  groups->addWidget(lookGroup(look), 2, 0);
  // The preview spans all three rows at the right, kept at the top.
  groups->addWidget(previewGroup(), 0, 1, 3, 1, Qt::AlignTop);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(groups);
  const OkCancelButtons buttons = addOkCancel(this, layout, false);
  cancel_ = buttons.cancel;
  // OK only marks the choice; done() may still refuse the durations and keep the dialog open.
  connect(buttons.ok, &QPushButton::clicked, this, [this] {
    okPressed_ = true;
    accept();
  });
  connect(buttons.cancel, &QPushButton::clicked, this, [this] {
    okPressed_ = false;
    reject();
  });
  // The dialog stays at its layout's size hint, which previewGroup() sizes for the widest effect
  // title.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // Only the button being turned on reacts, since switching also untoggles the other one, which
  // would otherwise start a second sample.
  connect(random_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) playSample();
  });
  // Switching to Same puts the chosen effect back, as Random left its last drawn style on the
  // player.
  connect(same_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) sampleChosenEffect();
  });
  // In Random mode a new choice still restarts the sample, but playSample() then draws over the
  // style set.
  connect(effect_, &QComboBox::currentIndexChanged, this,
          &TransitionOptionsDialog::sampleChosenEffect);
  sampleTimer_.setInterval(kSampleIntervalMs);
  connect(&sampleTimer_, &QTimer::timeout, this, &TransitionOptionsDialog::playSample);
  // The timer runs from construction; showEvent() plays the first sample.
  sampleTimer_.start();
}

QGroupBox* TransitionOptionsDialog::durationGroup(const NewSlideDefaults& defaults) {
  auto* group = new QGroupBox(QStringLiteral("Default Duration"), this);
  auto* grid = new QGridLayout(group);
  const auto addRow = [&](int row, const QString& caption, QDoubleSpinBox* field,
                          const char* name) {
    auto* label = new QLabel(caption, group);
    label->setBuddy(field);
    field->setObjectName(QLatin1String(name));
    field->setAccessibleName(caption + QLatin1String(" duration"));
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("seconds"), group), row, 2);
  };
  addRow(0, QStringLiteral("Photo"), durations_.photo, "photoDuration");
  addRow(1, QStringLiteral("Transition"), durations_.transition, "transitionDuration");
  durations_.photo->setValue(defaults.timePhoto);
  durations_.transition->setValue(defaults.timeTrans);

  auto* picture = new QLabel(group);
  picture->setPixmap(QPixmap(QStringLiteral(":/dialogs/film_strip.png")));
  grid->addWidget(picture, 2, 0, 1, 3, Qt::AlignCenter);
  // The column of "seconds" labels takes the spare width, so the fields keep their size.
  grid->setColumnStretch(2, 1);

  return group;
}

QGroupBox* TransitionOptionsDialog::transitionGroup(const NewSlideDefaults& defaults) {
  auto* group = new QGroupBox(QStringLiteral("Default Transition Effects"), this);
  random_->setObjectName(QStringLiteral("random"));
  same_->setObjectName(QStringLiteral("same"));
  effect_->setObjectName(QStringLiteral("effect"));
  effect_->setAccessibleName(QStringLiteral("Transition effect"));
  effect_->addItems(transitionList());
  effect_->setMaxVisibleItems(20);
  effect_->setCurrentIndex(defaults.transEffect);
  // Set before the constructor connects toggled(), so no sample plays while the dialog is built.
  random_->setChecked(defaults.randomTrans);
  same_->setChecked(!defaults.randomTrans);

  auto* choice = new QHBoxLayout;
  choice->addWidget(random_);
  choice->addSpacing(24);
  choice->addWidget(same_);
  choice->addStretch();
  auto* layout = new QVBoxLayout(group);
  layout->addLayout(choice);
  layout->addWidget(effect_);
  return group;
}

QGroupBox* TransitionOptionsDialog::lookGroup(const NewSlideLook& look) {
  auto* group = new QGroupBox(QStringLiteral("Default Motion and Caption"), this);
  motion_->setObjectName(QStringLiteral("motion"));
  captions_->setObjectName(QStringLiteral("captions"));
  // A new slide moves not at all, or in a way drawn for it.
  for (const MotionKind kind : {MotionKind::None, MotionKind::Random})
    motion_->addItem(motionKindName(kind), int(kind));
  for (const CaptionSourceName& source : captionSourceNames())
    captions_->addItem(QString::fromLatin1(source.name), int(source.source));
  // findData() gives -1 for a motion not offered here, such as a pan, and max() falls back to the
  // first item, None.
  motion_->setCurrentIndex(std::max(0, motion_->findData(int(look.motion))));
  // Likewise an unknown caption source falls back to the first one listed.
  captions_->setCurrentIndex(std::max(0, captions_->findData(int(look.captions))));
  auto* grid = new QGridLayout(group);
  const auto addRow = [&](int row, const QString& caption, QComboBox* field) {
    auto* label = new QLabel(caption, group);
    label->setBuddy(field);
    // The accessible name is the label without its trailing colon.
    field->setAccessibleName(caption.chopped(1));
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
  };
  addRow(0, QStringLiteral("Motion:"), motion_);
  addRow(1, QStringLiteral("Caption from:"), captions_);
  grid->setColumnStretch(1, 1);
  return group;
}

QGroupBox* TransitionOptionsDialog::previewGroup() {
  preview_->setObjectName(QStringLiteral("preview"));
  player_->setObjectName(QStringLiteral("samplePlayer"));
  player_->setAccessibleName(QStringLiteral("Sample of the transition"));
  player_->setFixedSize(kSampleSize, kSampleSize);
  TransitionPlayer& player = player_->player();
  player.setCenter(true);
  player.setColor(0xFFFFFF);
  player.setDelay(100);
  player.setStep(5);
  // Starts on the chosen effect; in Random mode playSample() replaces it.
  player.setStyle(effect_->currentIndex());

  auto* inside = new QVBoxLayout(preview_);
  inside->addWidget(player_, 0, Qt::AlignCenter);

  // As wide as the widest title needs, so that the dialog keeps its size from
  // one sample to the next.
  const QStringList& titles = transitionList();
  const QFontMetrics metrics = preview_->fontMetrics();
  // The box is titled for a moment with the widest effect name so that minimumSizeHint() measures
  // it, then the plain title is put back.
  preview_->setTitle(*std::max_element(titles.begin(), titles.end(), [&](auto& a, auto& b) {
    return metrics.horizontalAdvance(a) < metrics.horizontalAdvance(b);
  }));
  preview_->setMinimumWidth(preview_->minimumSizeHint().width());
  preview_->setTitle(QStringLiteral("Preview: "));
  return preview_;
}

NewSlideDefaults TransitionOptionsDialog::defaults() const {
  return {float(durations_.photo->value()), float(durations_.transition->value()),
          random_->isChecked(), effect_->currentIndex()};
}

NewSlideLook TransitionOptionsDialog::look() const {
  // Item data holds the enum values stored by lookGroup().
  return {MotionKind(motion_->currentData().toInt()),
          CaptionSource(captions_->currentData().toInt())};
}

void TransitionOptionsDialog::playSample() {
  TransitionPlayer& player = player_->player();
  // Stopped before the style and picture change under it.
  player.stop();
  // The draw is reduced to an effect index, e.g. 1000 with 30 effects gives 1000 % 30 = 10; with
  // no effects the style is 0.
  if (random_->isChecked()) player.setStyle(effect_->count() ? draw_() % effect_->count() : 0);
  player_->setPicture(photos_[nextPhoto_]);
  // Alternates 1, 0, 1, ..., so each sample moves to the other photo.
  nextPhoto_ = 1 - nextPhoto_;
  // The title names the effect actually played, drawn or chosen.
  preview_->setTitle(effect_->itemText(player.style()));
  player.execute();
}

void TransitionOptionsDialog::sampleChosenEffect() {
  player_->player().setStyle(effect_->currentIndex());
  playSample();
}

void TransitionOptionsDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show, one from the window system such as restoring a minimised window, neither
  // re-centres nor restarts anything.
  if (event->spontaneous()) return;
  centreOnScreen(this);
  playSample();
  // An OK from an earlier showing of the same dialog object does not carry over.
  okPressed_ = false;
}

void TransitionOptionsDialog::keyPressEvent(QKeyEvent* event) {
  // Escape is the Cancel button, which forgets an earlier OK.
  if (event->matches(QKeySequence::Cancel)) {
    // Clicking Cancel runs its handler, clearing okPressed_ before reject().
    cancel_->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TransitionOptionsDialog::done(int result) {
  Q_UNUSED(result);  // whether the values are kept is okPressed_'s to say
  player_->player().stop();
  if (okPressed_ && refuseDurations(this, durations_)) return;  // the timer plays the next sample
  // Stopped only on a real close, so no sample starts on a hidden dialog.
  sampleTimer_.stop();
  QDialog::done(okPressed_ ? Accepted : Rejected);
}

bool editTransitionDefaults(QWidget* parent, NewSlideDefaults& defaults, NewSlideLook& look) {
  TransitionOptionsDialog dialog(
      defaults, look, [] { return int(QRandomGenerator::global()->bounded(1u << 31)); }, parent);
  // Any close not accepted leaves `defaults` and `look` as they were.
  if (dialog.exec() != QDialog::Accepted) return false;
  defaults = dialog.defaults();
  look = dialog.look();
  return true;
}

}  // namespace reelcraft::ui
