/*
 * Tests the slide properties dialog by driving it through editSlideProperties, which returns true
 * only when OK writes the dialog's values into the selected rows. Each test queues a callback with
 * whenShown that reads and sets the dialog's named child widgets and then clicks OK or Cancel, and
 * checks the rows and the recorded messages once the call returns. Rows come from fourRows, whose
 * text depends on the default locale, which the fixture restores after each test. Values that
 * differ among the selected slides show as "(mixed)" and are written back only when the user
 * changes that field.
 */
#include "ui/slide_properties_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "ui/modal_driver.h"

namespace reelcraft::ui {
namespace {

using testing::MessageLog;
using testing::whenShown;

// A draw that always yields 0, for tests where nothing is drawn at random or where draw 0 is the
// result wanted.
const MotionDraw kNoDraw = [] { return 0; };

// Builds a row at "/photos/<name>" whose motion draw always yields 0; the brace list puts photo
// and transition times before the false flag and the effect, not in the order of the parameters.
SlideRow slide(const char* name, float photo, int effect, float transition) {
  return newSlideRow(QString::fromLatin1("/photos/") + QLatin1String(name),
                     {photo, transition, false, effect}, [] { return 0; });
}

// Types `text` into a field over what it holds.
void retype(QDoubleSpinBox* field, const QString& text) {
  // Selecting first makes the typed keys replace the field's text rather than add to it.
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
  // Tests call QLocale::setDefault, so the locale captured when the fixture was built is put back
  // to keep it from leaking into later tests.
  void TearDown() override { QLocale::setDefault(savedLocale_); }

 private:
  // Default-constructed, so it holds the default locale as it was when the fixture was made.
  QLocale savedLocale_;
};

// Values the selected slides differ in show as mixed and are left alone;
// OK writes only the values changed, in the user's locale, into every
// selected row.
TEST_F(SlidePropertiesTest, OkWritesOnlyTheValuesChanged) {
  // One case per locale and field choice; the expected texts are formatted with 2 decimals for
  // photo times and 1 for transition times.
  struct Case {
    QLocale::Language language;
    QString photo, transition;                // typed over the field; empty: left alone
    QStringList photoTexts, transitionTexts;  // of rows 0, 2 and 3 afterwards
  };
  // In German, "0,25" typed as a transition shows and is stored as 0,3, because the field keeps
  // one decimal; the check against QLocale().toFloat below asserts the stored float equals the
  // shown text.
  const Case cases[] = {
      {QLocale::C, "3.5", "", {"3.50", "3.50", "3.50"}, {"2.0", "0.5", "3.0"}},
      {QLocale::C, "", "0", {"8.00", "6.00", "7.00"}, {"0.0", "0.0", "0.0"}},
      {QLocale::German, "3,5", "0,25", {"3,50", "3,50", "3,50"}, {"0,3", "0,3", "0,3"}},
  };
  for (const Case& c : cases) {
    // Set before fourRows so the rows and the dialog use the same locale.
    QLocale::setDefault(QLocale(c.language));
    std::vector<SlideRow> rows = fourRows();
    // Row 1 is not in the selection {0, 2, 3}, so it must come back unchanged.
    const SlideRow untouched = rows[1];
    MessageLog messages;
    whenShown<SlidePropertiesDialog>([&](SlidePropertiesDialog& dialog) {
      auto* photo = dialog.findChild<QDoubleSpinBox*>("photoDuration");
      auto* transition = dialog.findChild<QDoubleSpinBox*>("transitionDuration");
      auto* effect = dialog.findChild<QComboBox*>("transition");
      // The selected rows differ in photo time (8, 6, 7), transition time and effect, so all three
      // fields start mixed.
      EXPECT_EQ(photo->text(), "(mixed)");
      EXPECT_EQ(transition->text(), "(mixed)");
      EXPECT_EQ(effect->currentIndex(), -1);
      EXPECT_EQ(effect->placeholderText(), "(mixed)");
      // The effect list has 173 entries.
      EXPECT_EQ(effect->count(), 173);
      if (!c.photo.isEmpty()) retype(photo, c.photo);
      if (!c.transition.isEmpty()) retype(transition, c.transition);
      QTest::mouseClick(dialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);
      // A refused OK leaves the modal dialog open and editSlideProperties would never return;
      // rejecting it ends the case so the expectations below fail with the logged messages as the
      // reason.
      if (dialog.isVisible()) dialog.reject();  // refused: the messages say why
    });
    EXPECT_TRUE(editSlideProperties(nullptr, rows, {0, 2, 3}, kNoDraw)) << c.photo.toStdString();
    EXPECT_EQ(messages.texts, QStringList()) << messages.texts.join('|').toStdString();
    const int effects[] = {12, 0, 9};
    for (int k = 0; k < 3; ++k) {
      // Maps k = 0, 1, 2 to rows 0, 2, 3, the selected ones.
      const SlideRow& row = rows[std::size_t(k == 0 ? 0 : k + 1)];
      SCOPED_TRACE(k);
      EXPECT_EQ(formatDuration(row.photoTime, 2), c.photoTexts[k]);
      EXPECT_EQ(row.effect, effects[k]);  // each keeps its own
      EXPECT_EQ(formatDuration(row.transitionTime, 1), c.transitionTexts[k]);
      // Held as shown: converted as shown.
      EXPECT_EQ(QLocale().toFloat(c.transitionTexts[k]), row.transitionTime);
    }
    EXPECT_EQ(rows[1], untouched);
  }
}

// Values the slides share show as they are, and a change of one of them
// leaves the others.
TEST_F(SlidePropertiesTest, SharedValuesShowAndAnEffectChosenIsWritten) {
  std::vector<SlideRow> rows = fourRows();
  // Rows 0 and 2 now share a photo time of 8, so that field shows the value, while their
  // transitions (2.0 and 0.5) still differ.
  rows[2].photoTime = 8.0f;
  whenShown<SlidePropertiesDialog>([&](SlidePropertiesDialog& dialog) {
    EXPECT_EQ(dialog.findChild<QDoubleSpinBox*>("photoDuration")->value(), 8.0);
    EXPECT_EQ(dialog.findChild<QDoubleSpinBox*>("transitionDuration")->text(), "(mixed)");
    dialog.findChild<QComboBox*>("transition")->setCurrentIndex(40);
    QTest::mouseClick(dialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);
  });
  EXPECT_TRUE(editSlideProperties(nullptr, rows, {0, 2}, kNoDraw));
  // The effect chosen (40) reaches both rows; each keeps its own transition time because that
  // field was left mixed.
  EXPECT_EQ(SlideValues(rows[0]), (SlideValues{8.0f, 2.0f, 40}));
  EXPECT_EQ(SlideValues(rows[2]), (SlideValues{8.0f, 0.5f, 40}));
}

TEST_F(SlidePropertiesTest, CancelAfterChangesLeavesEveryRow) {
  std::vector<SlideRow> rows = fourRows();
  // Cancel must undo both the typed photo time and the chosen effect, so the whole vector is
  // compared.
  const std::vector<SlideRow> before = rows;
  whenShown<SlidePropertiesDialog>([&](SlidePropertiesDialog& dialog) {
    retype(dialog.findChild<QDoubleSpinBox*>("photoDuration"), "1");
    dialog.findChild<QComboBox*>("transition")->setCurrentIndex(100);
    QTest::mouseClick(dialog.findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
  });
  EXPECT_FALSE(editSlideProperties(nullptr, rows, {1, 2}, kNoDraw));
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
  // Row 0 starts at 8/2 and row 1 at 5/1. Equal durations (4/4) are refused as well as shorter
  // ones, so the photo must be strictly longer; 0.01 over 0 is enough. Refused cases are mended to
  // 7, which outlasts both 6 and 4, so "7.00" is written.
  const Case cases[] = {
      {"2", "6", true, "7.00"},
      {"4", "4", true, "7.00"},
      {"0.01", "0", false, "0.01"},
      {"5", "4.5", false, "5.00"},
  };
  // The C locale makes "0.01" and "4.5" parse with a dot.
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
      // An accepted OK has closed the dialog, so there is nothing more to do.
      if (!c.refused) return;
      EXPECT_TRUE(dialog.isVisible());
      // Rows are checked while the dialog is still open, showing that a refused OK wrote nothing
      // yet.
      EXPECT_EQ(rows, before);
      retype(photo, "7");
      QTest::mouseClick(ok, Qt::LeftButton);
    });
    EXPECT_TRUE(editSlideProperties(nullptr, rows, {0, 1}, kNoDraw));
    // A refused case logs exactly one warning, since the second OK after mending is accepted.
    EXPECT_EQ(messages.texts,
              c.refused ? QStringList{"The Photo Duration must be bigger than the Transition "
                                      "Duration."}
                        : QStringList{});
    EXPECT_EQ(formatDuration(rows[0].photoTime, 2), c.written);
    EXPECT_EQ(formatDuration(rows[1].photoTime, 2), c.written);
  }
}

// The motion and the caption of one slide: each field shows the slide's
// value, and each value set in the dialog is the slide's after OK.
TEST_F(SlidePropertiesTest, EveryMotionAndCaptionFieldRoundTripsForOneSlide) {
  std::vector<SlideRow> rows = fourRows();
  // An amount of 0.3 shows as "30 %" in a field whose maximum is 50.
  rows[1].motion = {MotionKind::PanUp, 0.3f, MotionEasing::Smooth};
  // Size 0.1 shows as 10; the colour 0xFFFFFF00 shows as "#FFFF00", from its low 24 bits.
  rows[1].caption = {"Rome\n2024", CaptionVertical::Top, CaptionHorizontal::Left,
                     0.1f,         0xFFFFFF00u,          CaptionEdge::Shadow,
                     true};
  const SlideRow after = [&] {
    SlideRow r = rows[1];
    r.motion = {MotionKind::ZoomOut, 0.45f, MotionEasing::Linear};
    r.caption = {"Athens\nمرحبا",
                 CaptionVertical::Middle,
                 CaptionHorizontal::Right,
                 0.2f,
                 0xFF102030u,
                 CaptionEdge::None,
                 false};
    return r;
  }();
  whenShown<SlidePropertiesDialog>([&](SlidePropertiesDialog& dialog) {
    auto* kind = dialog.findChild<QComboBox*>("motionKind");
    auto* amount = dialog.findChild<QSpinBox*>("motionAmount");
    auto* easing = dialog.findChild<QComboBox*>("motionEasing");
    auto* text = dialog.findChild<QPlainTextEdit*>("captionText");
    auto* vertical = dialog.findChild<QComboBox*>("captionVertical");
    auto* horizontal = dialog.findChild<QComboBox*>("captionHorizontal");
    auto* size = dialog.findChild<QSpinBox*>("captionSize");
    auto* colour = dialog.findChild<QPushButton*>("captionColour");
    auto* edge = dialog.findChild<QComboBox*>("captionEdge");
    auto* fade = dialog.findChild<QCheckBox*>("captionFade");
    EXPECT_EQ(kind->currentText(), "Pan up");
    EXPECT_EQ(kind->count(), 8);  // None to Random
    EXPECT_EQ(amount->text(), "30 %");
    EXPECT_EQ(amount->maximum(), 50);
    EXPECT_EQ(easing->currentText(), "Smooth start and end");
    EXPECT_EQ(text->toPlainText(), "Rome\n2024");
    EXPECT_EQ(vertical->currentText(), "Top");
    EXPECT_EQ(horizontal->currentText(), "Left");
    EXPECT_EQ(size->value(), 10);
    EXPECT_EQ(colour->text(), "#FFFF00");
    EXPECT_EQ(edge->currentText(), "Shadow");
    EXPECT_EQ(fade->checkState(), Qt::Checked);

    // Choosing None disables amount and easing; choosing a moving kind again re-enables them.
    EXPECT_TRUE(amount->isEnabled() && easing->isEnabled());
    kind->setCurrentIndex(kind->findText("None"));
    EXPECT_FALSE(amount->isEnabled() || easing->isEnabled());
    kind->setCurrentIndex(kind->findText("Zoom out"));
    amount->selectAll();
    // "45" typed after selecting all is stored as 0.45.
    QTest::keyClicks(amount, "45");
    easing->setCurrentIndex(easing->findText("Linear"));
    text->setPlainText(after.caption.text);
    vertical->setCurrentIndex(vertical->findText("Middle"));
    horizontal->setCurrentIndex(horizontal->findText("Right"));
    size->setValue(20);
    edge->setCurrentIndex(edge->findText("None"));
    // Fade starts checked, so one click clears it, matching false in the expected caption.
    fade->click();
    // Queued before the click, because the click opens the modal colour dialog and blocks until it
    // closes; 0x10, 0x20, 0x30 comes back as 0xFF102030.
    whenShown<QColorDialog>([](QColorDialog& colours) {
      colours.setCurrentColor(QColor(0x10, 0x20, 0x30));
      colours.accept();
    });
    colour->click();  // returns when the colour is chosen
    EXPECT_EQ(colour->text(), "#102030");
    QTest::mouseClick(dialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);
  });
  // Taken after the callback is queued, before the call; only row 1 is selected, so row 0 must
  // match this copy.
  const std::vector<SlideRow> before = rows;
  EXPECT_TRUE(editSlideProperties(nullptr, rows, {1}, kNoDraw));
  EXPECT_EQ(rows[1].motion, after.motion);
  EXPECT_EQ(rows[1].caption, after.caption);
  EXPECT_EQ(rows[0], before[0]);
}

// Several slides that differ in every motion and caption value: each field
// shows "(mixed)", and a field left alone leaves each slide its own. Random
// draws a moving kind for each slide.
TEST_F(SlidePropertiesTest, MixedMotionAndCaptionFieldsAreLeftAsEachSlideHasThem) {
  std::vector<SlideRow> rows = fourRows();
  rows[0].motion = {MotionKind::PanUp, 0.3f, MotionEasing::Smooth};
  rows[0].caption = {"Rome", CaptionVertical::Top, CaptionHorizontal::Left,
                     0.1f,   0xFFFFFF00u,          CaptionEdge::Shadow,
                     true};
  // Only the two changed fields differ from the rows as they were: amount, easing, text, size,
  // colour, edge and fade stay as each slide has them.
  std::vector<SlideRow> expected = rows;
  expected[0].caption.vertical = expected[2].caption.vertical = CaptionVertical::Middle;
  expected[0].motion.kind = MotionKind::ZoomIn;  // the draws 0 and 1
  expected[2].motion.kind = MotionKind::ZoomOut;
  whenShown<SlidePropertiesDialog>([&](SlidePropertiesDialog& dialog) {
    for (const char* name :
         {"motionKind", "motionEasing", "captionVertical", "captionHorizontal", "captionEdge"}) {
      auto* field = dialog.findChild<QComboBox*>(name);
      EXPECT_EQ(field->currentIndex(), -1) << name;
      EXPECT_EQ(field->placeholderText(), "(mixed)") << name;
    }
    for (const char* name : {"motionAmount", "captionSize"})
      EXPECT_EQ(dialog.findChild<QSpinBox*>(name)->text(), "(mixed)") << name;
    EXPECT_EQ(dialog.findChild<QPlainTextEdit*>("captionText")->placeholderText(), "(mixed)");
    EXPECT_EQ(dialog.findChild<QPlainTextEdit*>("captionText")->toPlainText(), "");
    EXPECT_EQ(dialog.findChild<QPushButton*>("captionColour")->text(), "(mixed)");
    // Fade is true on row 0 and false on row 2, hence the partial state.
    EXPECT_EQ(dialog.findChild<QCheckBox*>("captionFade")->checkState(), Qt::PartiallyChecked);
    auto* kind = dialog.findChild<QComboBox*>("motionKind");
    kind->setCurrentIndex(kind->findText("Random"));
    auto* vertical = dialog.findChild<QComboBox*>("captionVertical");
    vertical->setCurrentIndex(vertical->findText("Middle"));
    QTest::mouseClick(dialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);
  });
  // Each call returns the current count and then adds one, so the selected rows 0 and 2 receive
  // draws 0 and 1 in selection order.
  int draws = 0;
  EXPECT_TRUE(editSlideProperties(nullptr, rows, {0, 2}, [&] { return draws++; }));
  EXPECT_EQ(rows, expected);
}

// The button and the list's double-click both reach the command.
TEST_F(SlidePropertiesTest, NothingSelectedWarnsAndOpensNoDialog) {
  std::vector<SlideRow> rows = fourRows();
  const std::vector<SlideRow> before = rows;
  MessageLog messages;
  // No whenShown callback is queued; the call returns false with a single warning and the rows
  // untouched.
  EXPECT_FALSE(editSlideProperties(nullptr, rows, {}, kNoDraw));
  EXPECT_EQ(messages.texts, QStringList{"Please select an item(s)."});
  EXPECT_EQ(messages.kinds, std::vector{MessageKind::Warning});
  EXPECT_EQ(rows, before);
}

}  // namespace
}  // namespace reelcraft::ui
