#include "ui/slide_properties_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTest>

#include "ui/modal_driver.h"

namespace reelcraft::ui {
namespace {

using testing::MessageLog;
using testing::whenShown;

SlideRow slide(const char* name, float photo, int effect, float transition) {
  return newSlideRow(QString::fromLatin1("/photos/") + QLatin1String(name),
                     {photo, transition, false, effect}, [] { return 0; });
}

// Types `text` into a field over what it holds.
void retype(QDoubleSpinBox* field, const QString& text) {
  field->selectAll();
  QTest::keyClicks(field, text);
}

class SlidePropertiesTest : public ::testing::Test {
 protected:
  // Rows in the locale that is the default while the test runs.
  std::vector<SlideRow> fourRows() const {
    return {slide("a.jpg", 8.0f, 12, 2.0f), slide("b.jpg", 5.0f, 3, 1.0f),
            slide("c.jpg", 6.0f, 0, 0.5f), slide("d.jpg", 7.0f, 9, 3.0f)};
  }
  void TearDown() override { QLocale::setDefault(savedLocale_); }

 private:
  QLocale savedLocale_;
};

// The dialog opens on the first selected row; OK writes the three values it
// holds into every selected row, replacing their own.
TEST_F(SlidePropertiesTest, OkWritesTheValuesIntoEverySelectedRow) {
  struct Case {
    QLocale::Language language;
    QString photo, transition;  // typed over the field; empty: left alone
    QString photoText, transitionText;
  };
  const Case cases[] = {
      {QLocale::C, "3.5", "", "3.50", "2.0"},
      {QLocale::C, "", "0", "8.00", "0.0"},
      {QLocale::German, "3,5", "0,25", "3,50", "0,3"},
  };
  for (const Case& c : cases) {
    QLocale::setDefault(QLocale(c.language));
    std::vector<SlideRow> rows = fourRows();
    const SlideRow untouched = rows[1];
    whenShown<SlidePropertiesDialog>([&](SlidePropertiesDialog& dialog) {
      auto* photo = dialog.findChild<QDoubleSpinBox*>("photoDuration");
      auto* transition = dialog.findChild<QDoubleSpinBox*>("transitionDuration");
      auto* effect = dialog.findChild<QComboBox*>("transition");
      EXPECT_EQ(photo->value(), 8.0);
      EXPECT_EQ(effect->currentIndex(), 12);
      EXPECT_EQ(effect->count(), 173);
      EXPECT_EQ(transition->value(), 2.0);
      if (!c.photo.isEmpty()) retype(photo, c.photo);
      if (!c.transition.isEmpty()) retype(transition, c.transition);
      QTest::mouseClick(dialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);
    });
    EXPECT_TRUE(editSlideProperties(nullptr, rows, {0, 2, 3})) << c.photoText.toStdString();
    for (const int i : {0, 2, 3}) {
      SCOPED_TRACE(i);
      EXPECT_EQ(formatDuration(rows[i].photoTime, 2), c.photoText);
      EXPECT_EQ(rows[i].effect, 12);
      EXPECT_EQ(formatDuration(rows[i].transitionTime, 1), c.transitionText);
      // Held as shown: converted as shown.
      EXPECT_EQ(QLocale().toFloat(c.transitionText), rows[i].transitionTime);
    }
    EXPECT_EQ(rows[1], untouched);
  }
}

TEST_F(SlidePropertiesTest, CancelAfterChangesLeavesEveryRow) {
  std::vector<SlideRow> rows = fourRows();
  const std::vector<SlideRow> before = rows;
  whenShown<SlidePropertiesDialog>([&](SlidePropertiesDialog& dialog) {
    retype(dialog.findChild<QDoubleSpinBox*>("photoDuration"), "1");
    dialog.findChild<QComboBox*>("transition")->setCurrentIndex(100);
    QTest::mouseClick(dialog.findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
  });
  EXPECT_FALSE(editSlideProperties(nullptr, rows, {1, 2}));
  EXPECT_EQ(rows, before);
}

// The rule of the Transition dialog: the photo outlasts its transition. A
// refused OK says so, keeps the dialog open and writes nothing; mended, OK
// writes.
TEST_F(SlidePropertiesTest, OkIsRefusedWhileThePhotoDoesNotOutlastItsTransition) {
  struct Case {
    QString photo, transition;
    bool refused;
    QString written;  // the photo duration written at last
  };
  const Case cases[] = {
      {"2", "6", true, "7.00"},
      {"4", "4", true, "7.00"},
      {"0.01", "0", false, "0.01"},
      {"5", "4.5", false, "5.00"},
  };
  QLocale::setDefault(QLocale::c());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.photo.toStdString() + " / " + c.transition.toStdString());
    std::vector<SlideRow> rows = fourRows();
    const std::vector<SlideRow> before = rows;
    MessageLog messages;
    whenShown<SlidePropertiesDialog>([&](SlidePropertiesDialog& dialog) {
      auto* photo = dialog.findChild<QDoubleSpinBox*>("photoDuration");
      retype(photo, c.photo);
      retype(dialog.findChild<QDoubleSpinBox*>("transitionDuration"), c.transition);
      auto* ok = dialog.findChild<QPushButton*>("okButton");
      QTest::mouseClick(ok, Qt::LeftButton);
      if (!c.refused) return;
      EXPECT_TRUE(dialog.isVisible());
      EXPECT_EQ(rows, before);
      retype(photo, "7");
      QTest::mouseClick(ok, Qt::LeftButton);
    });
    EXPECT_TRUE(editSlideProperties(nullptr, rows, {0, 1}));
    EXPECT_EQ(messages.texts,
              c.refused ? QStringList{"The Photo Duration must be bigger than the Transition "
                                      "Duration."}
                        : QStringList{});
    EXPECT_EQ(formatDuration(rows[0].photoTime, 2), c.written);
    EXPECT_EQ(formatDuration(rows[1].photoTime, 2), c.written);
  }
}

// The button and the list's double-click both reach the command.
TEST_F(SlidePropertiesTest, NothingSelectedWarnsAndOpensNoDialog) {
  std::vector<SlideRow> rows = fourRows();
  const std::vector<SlideRow> before = rows;
  MessageLog messages;
  EXPECT_FALSE(editSlideProperties(nullptr, rows, {}));
  EXPECT_EQ(messages.texts, QStringList{"Please select an item(s)."});
  EXPECT_EQ(messages.kinds, std::vector{MessageKind::Warning});
  EXPECT_EQ(rows, before);
}

}  // namespace
}  // namespace reelcraft::ui
