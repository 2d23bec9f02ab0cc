#include "ui/transition_options_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "player/player_widget.h"
#include "ui/modal_driver.h"

namespace reelcraft::ui {
namespace {

using testing::MessageLog;
using testing::whenShown;

constexpr char kWarning[] = "The Photo Duration must be bigger than the Transition Duration.";

template <typename W>
W* child(QWidget& dialog, const char* name) {
  W* w = dialog.findChild<W*>(name);
  EXPECT_NE(w, nullptr) << name;
  return w;
}

TransitionPlayer& samplePlayer(QWidget& dialog) {
  return child<PlayerWidget>(dialog, "samplePlayer")->player();
}

QString previewCaption(QWidget& dialog) {
  return child<QGroupBox>(dialog, "preview")->title();
}

void retype(QDoubleSpinBox* field, const QString& text) {
  field->selectAll();
  QTest::keyClicks(field, text);
}

// Serves events until `done` holds, at most 10 seconds.
bool waitFor(const std::function<bool()>& done) {
  return QTest::qWaitFor(done, 10000);
}

// The threads of this process but those of Qt's thread pool, which come and
// go on their own.
int threadCount() {
  int count = 0;
  const QDir tasks("/proc/self/task");
  for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile name(tasks.filePath(task + "/comm"));
    if (name.open(QIODevice::ReadOnly) && !name.readAll().startsWith("Thread (pooled)")) ++count;
  }
  return count;
}

enum class Step { Ok, Cancel, Escape, CloseBox, PhotoTo6 };

// Every way out of the dialog: what is stored, and when the warning shows.
// Each step but the last leaves the dialog open.
TEST(TransitionOptions, StoresTheValuesOnlyWhenClosedAfterAnAcceptedOk) {
  struct Case {
    const char* name;
    QString photo, transition;
    std::vector<Step> steps;
    bool stored;
    int warnings;
    float storedPhoto = 0, storedTransition = 0;  // when stored
  };
  const Case cases[] = {
      {"4/4 OK refused, then Cancel", "4", "4", {Step::Ok, Step::Cancel}, false, 1},
      {"4/4 Cancel", "4", "4", {Step::Cancel}, false, 0},
      {"2/6 OK refused, then Cancel", "2", "6", {Step::Ok, Step::Cancel}, false, 1},
      {"5/4.5 OK", "5", "4.5", {Step::Ok}, true, 0, 5.0f, 4.5f},
      {"refused OK, mended, close box",
       "4",
       "4",
       {Step::Ok, Step::PhotoTo6, Step::CloseBox},
       true,
       1,
       6.0f,
       4.0f},
      {"refused OK, then Escape", "4", "4", {Step::Ok, Step::Escape}, false, 1},
      {"4.01/4 OK", "4.01", "4", {Step::Ok}, true, 0, 4.01f, 4.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const NewSlideDefaults before{8.0f, 4.0f, true, 5};
    NewSlideDefaults defaults = before;
    MessageLog messages;
    whenShown<TransitionOptionsDialog>([&](TransitionOptionsDialog& dialog) {
      retype(child<QDoubleSpinBox>(dialog, "photoDuration"), c.photo);
      retype(child<QDoubleSpinBox>(dialog, "transitionDuration"), c.transition);
      child<QRadioButton>(dialog, "same")->click();
      child<QComboBox>(dialog, "effect")->setCurrentIndex(33);
      for (size_t i = 0; i < c.steps.size(); ++i) {
        EXPECT_TRUE(dialog.isVisible()) << "before step " << i;
        switch (c.steps[i]) {
          case Step::Ok:
            QTest::mouseClick(child<QPushButton>(dialog, "okButton"), Qt::LeftButton);
            break;
          case Step::Cancel:
            QTest::mouseClick(child<QPushButton>(dialog, "cancelButton"), Qt::LeftButton);
            break;
          case Step::Escape:
            QTest::keyClick(&dialog, Qt::Key_Escape);
            break;
          case Step::CloseBox:
            dialog.close();
            break;
          case Step::PhotoTo6:
            retype(child<QDoubleSpinBox>(dialog, "photoDuration"), "6");
            break;
        }
        // Whatever the outcome, no sample runs on past a try to close.
        if (c.steps[i] != Step::PhotoTo6) {
          EXPECT_FALSE(samplePlayer(dialog).hasWorker());
        }
      }
      EXPECT_FALSE(dialog.isVisible());
    });
    NewSlideLook look;
    EXPECT_EQ(editTransitionDefaults(nullptr, defaults, look), c.stored);
    EXPECT_EQ(messages.texts, QStringList(c.warnings, kWarning));
    if (c.stored) {
      EXPECT_EQ(defaults.timePhoto, c.storedPhoto);
      EXPECT_EQ(defaults.timeTrans, c.storedTransition);
      EXPECT_FALSE(defaults.randomTrans);
      EXPECT_EQ(defaults.transEffect, 33);
    } else {
      EXPECT_EQ(defaults.timePhoto, before.timePhoto);
      EXPECT_EQ(defaults.timeTrans, before.timeTrans);
      EXPECT_EQ(defaults.randomTrans, before.randomTrans);
      EXPECT_EQ(defaults.transEffect, before.transEffect);
    }
  }
}

// With Same, the sample plays the chosen effect: the second photo comes in
// first, then the first photo, each sample named in the caption.
TEST(TransitionOptions, SamplesTheChosenEffectOnTheTwoPhotos) {
  TransitionOptionsDialog dialog({8.0f, 4.0f, false, 5}, {}, [] { return 0; });
  EXPECT_EQ(previewCaption(dialog), "Preview: ");
  dialog.show();
  EXPECT_TRUE(child<QRadioButton>(dialog, "same")->isChecked());
  EXPECT_FALSE(child<QRadioButton>(dialog, "random")->isChecked());
  EXPECT_EQ(child<QComboBox>(dialog, "effect")->currentText(), transitionList()[5]);
  TransitionPlayer& player = samplePlayer(dialog);
  EXPECT_EQ(player.style(), 5);
  EXPECT_EQ(previewCaption(dialog), transitionList()[5]);
  EXPECT_TRUE(player.busy());

  const Bitmap photo1 = bitmapFromImage(QImage(":/dialogs/photo_1.png"), 0);
  const Bitmap photo2 = bitmapFromImage(QImage(":/dialogs/photo_2.png"), 0);
  ASSERT_EQ(photo1.width(), 140);
  ASSERT_EQ(photo2.height(), 140);
  ASSERT_NE(player.picture(), nullptr);
  EXPECT_EQ(*player.picture(), photo2);

  // A change of the effect starts the next sample at once.
  child<QComboBox>(dialog, "effect")->setCurrentIndex(40);
  EXPECT_EQ(player.style(), 40);
  EXPECT_EQ(previewCaption(dialog), transitionList()[40]);
  EXPECT_EQ(*player.picture(), photo1);
  ASSERT_TRUE(waitFor([&] { return player.progress() > 0; }));
  EXPECT_TRUE(player.busy());
  dialog.reject();
  EXPECT_FALSE(player.hasWorker());
}

// With Random, every sample draws its own effect from all 173 titles: on
// opening, on every change and every 3 seconds; the choice is kept as it is.
// The shortest ("0 - None") and the longest titles are among them.
TEST(TransitionOptions, RandomSamplesDrawANewEffectEachTime) {
  std::vector<int> draws{10, 173 + 27, 114, 0};
  size_t drawn = 0;
  TransitionOptionsDialog dialog({8.0f, 4.0f, true, 5}, {},
                                 [&] { return draws.at(std::min(drawn++, draws.size() - 1)); });
  TransitionPlayer& player = samplePlayer(dialog);
  int width = 0;
  const auto sampled = [&](int effect) {
    EXPECT_EQ(player.style(), effect);
    EXPECT_EQ(previewCaption(dialog), transitionList()[effect]);
    // However long the title, the dialog keeps its width.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(dialog.width(), width);
  };
  dialog.show();
  width = dialog.width();
  sampled(10);
  child<QComboBox>(dialog, "effect")->setCurrentIndex(60);
  sampled(27);
  ASSERT_TRUE(waitFor([&] { return drawn == 3; }));  // the timer's sample
  sampled(114);                                      // the longest title
  child<QRadioButton>(dialog, "same")->click();
  sampled(60);
  child<QRadioButton>(dialog, "random")->click();
  sampled(0);
  EXPECT_EQ(drawn, 4u);
  EXPECT_EQ(dialog.defaults().transEffect, 60);
  dialog.reject();
}

// Run under ThreadSanitizer too: the samples' threads meet the dialog's
// only through the player.
TEST(TransitionOptions, OpeningAndClosingWhileSamplesPlayLeavesNoThread) {
  const int threadsBefore = threadCount();
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    NewSlideDefaults defaults{8.0f, 4.0f, round % 2 == 0, 7};
    whenShown<TransitionOptionsDialog>([&](TransitionOptionsDialog& dialog) {
      TransitionPlayer& player = samplePlayer(dialog);
      EXPECT_TRUE(waitFor([&] { return player.progress() >= 5 * (1 + round % 3); }));
      EXPECT_TRUE(player.hasWorker());
      EXPECT_EQ(threadCount(), threadsBefore + 1);  // the sample's worker
      if (round % 2)
        dialog.close();
      else
        QTest::mouseClick(child<QPushButton>(dialog, "cancelButton"), Qt::LeftButton);
      EXPECT_FALSE(player.hasWorker());
    });
    NewSlideLook look;
    EXPECT_FALSE(editTransitionDefaults(nullptr, defaults, look));
    EXPECT_EQ(threadCount(), threadsBefore);
  }
}

}  // namespace
}  // namespace reelcraft::ui
