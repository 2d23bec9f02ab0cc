// The main window's buttons that open the dialogs and the preview: what each
// takes from the window and what the window does with the answer.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include "app/soundtrack.h"
#include "main_window_fixture.h"
#include "modal_driver.h"

namespace reelcraft::ui::test {
namespace {

using reelcraft::test::solidImage;
using reelcraft::ui::testing::whenShown;

template <typename T>
T* field(QWidget* dialog, const char* name) {
  T* child = dialog->findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

class MainWindowDialogs : public MainWindowTest {
 protected:
  void addThree() {
    open([](Settings& s) {
      s.randomTrans = false;
      s.transEffect = 12;
    });
    addPhotos({photo("a.png", solidImage(40, 30, 0xff0000)),
               photo("b.png", solidImage(40, 30, 0x00ff00)),
               photo("c.png", solidImage(40, 30, 0x0000ff))});
  }
};

TEST_F(MainWindowDialogs, PropertiesWithNothingSelectedSayItByButtonAndDoubleClick) {
  addThree();
  window->slideView()->clearSelection();
  click(MainWindow::Command::ItemProperties);
  QTest::mouseDClick(window->slideView()->viewport(), Qt::LeftButton, {},
                     QPoint(5, window->slideView()->viewport()->height() - 5));
  ASSERT_EQ(messages.size(), 2u);
  for (const Message& m : messages) {
    EXPECT_EQ(m.kind, MessageKind::Warning);
    EXPECT_EQ(m.text, "Please select an item(s).");
  }
}

TEST_F(MainWindowDialogs, PropertiesOkWritesEverySelectedRowAndKeepsTheirThumbnails) {
  addThree();
  select({0, 2});
  const int thumbnail0 = window->slides().row(0).imageIndex;
  const int thumbnail2 = window->slides().row(2).imageIndex;
  const SlideRow untouched = window->slides().row(1);
  whenShown<QDialog>([](QDialog& d) {
    QDialog* dialog = &d;
    field<QDoubleSpinBox>(dialog, "photoDuration")->setValue(3.5);
    field<QComboBox>(dialog, "transition")->setCurrentIndex(7);
    field<QDoubleSpinBox>(dialog, "transitionDuration")->setValue(1.5);
    field<QPushButton>(dialog, "okButton")->click();
  });
  click(MainWindow::Command::ItemProperties);
  for (int r : {0, 2}) {
    const SlideValues& v = window->slides().row(r);
    EXPECT_FLOAT_EQ(v.photoTime, 3.5f);
    EXPECT_EQ(v.effect, 7);
    EXPECT_FLOAT_EQ(v.transitionTime, 1.5f);
  }
  EXPECT_EQ(window->slides().row(0).imageIndex, thumbnail0);
  EXPECT_EQ(window->slides().row(2).imageIndex, thumbnail2);
  EXPECT_EQ(window->slides().row(1), untouched);
}

TEST_F(MainWindowDialogs, TransitionOkGivesNewSlidesTheNewDefaults) {
  addThree();
  whenShown<QDialog>([](QDialog& d) {
    QDialog* dialog = &d;
    field<QRadioButton>(dialog, "same")->setChecked(true);
    field<QComboBox>(dialog, "effect")->setCurrentIndex(40);
    field<QPushButton>(dialog, "okButton")->click();
  });
  click(MainWindow::Command::Transition);
  EXPECT_FALSE(window->settings().randomTrans);
  EXPECT_EQ(window->settings().transEffect, 40);
  addPhotos({photo("d.png", solidImage(40, 30, 0xffffff))});
  EXPECT_EQ(window->slides().row(3).effect, 40);
}

// The default motion and caption source are kept in the settings between
// runs, and Add Photo gives new slides their look from them; the list marks
// a slide's motion and caption and tells them in the file name's tooltip, and
// a change of them in the properties can be undone.
TEST_F(MainWindowDialogs, DefaultMotionAndCaptionReachNewSlidesAndTheNextRun) {
  open();
  whenShown<QDialog>([](QDialog& d) {
    field<QComboBox>(&d, "motion")->setCurrentText("Random");
    field<QComboBox>(&d, "captions")->setCurrentText("File name");
    field<QPushButton>(&d, "okButton")->click();
  });
  click(MainWindow::Command::Transition);
  addPhotos({photo("holiday 1.png", solidImage(40, 30, 0xff0000))});
  const SlideRow& added = window->slides().row(0);
  EXPECT_EQ(added.caption.text, "holiday 1");
  EXPECT_TRUE(added.motion.moves());  // a kind drawn for it and kept
  const QModelIndex name = window->slides().index(0, SlideListModel::FileNameColumn);
  EXPECT_EQ(name.data(Qt::DecorationRole).value<QImage>().size(), QSize(32, 16));
  const QString tooltip = name.data(Qt::ToolTipRole).toString();
  EXPECT_TRUE(tooltip.startsWith("Motion: " + motionKindName(added.motion.kind) + ", 15 %, Linear"))
      << tooltip.toStdString();
  EXPECT_TRUE(tooltip.endsWith("Caption: holiday 1 (Bottom, Centre)")) << tooltip.toStdString();

  select({0});
  whenShown<QDialog>([](QDialog& d) {
    field<QComboBox>(&d, "motionKind")->setCurrentText("None");
    field<QPlainTextEdit>(&d, "captionText")->clear();
    field<QPushButton>(&d, "okButton")->click();
  });
  click(MainWindow::Command::ItemProperties);
  EXPECT_EQ(window->slides().row(0).motion.kind, MotionKind::None);
  EXPECT_TRUE(name.data(Qt::DecorationRole).isNull());
  EXPECT_FALSE(name.data(Qt::ToolTipRole).isValid());
  window->undoStack().undo();
  EXPECT_EQ(window->slides().row(0).caption.text, "holiday 1");

  answer = kDiscard;
  window->close();
  open();
  EXPECT_EQ(window->settings().motion, "random");
  EXPECT_EQ(window->settings().captions, "filename");
  whenShown<QDialog>([](QDialog& d) {
    EXPECT_EQ(field<QComboBox>(&d, "motion")->currentText(), "Random");
    EXPECT_EQ(field<QComboBox>(&d, "captions")->currentText(), "File name");
    field<QPushButton>(&d, "cancelButton")->click();
  });
  click(MainWindow::Command::Transition);
}

// The status line and the thumbnails follow the options, whatever the answer.
TEST_F(MainWindowDialogs, OptionsApplyTheirSettingsWhenTheDialogCloses) {
  addThree();
  window->settings().fileName = dir.filePath("\"show\".avi");
  whenShown<QDialog>([](QDialog& d) {
    QDialog* dialog = &d;
    field<QPushButton>(dialog, "cancelButton")->click();
  });
  click(MainWindow::Command::Options);
  EXPECT_TRUE(window->statusLine()->text().endsWith(
      QStringLiteral("Output file: %1 | Resolution: 800 x 600").arg(dir.filePath("show.avi"))))
      << window->statusLine()->text().toStdString();

  whenShown<QDialog>([](QDialog& d) {
    QDialog* dialog = &d;
    field<QCheckBox>(dialog, "showThumbnails")->setChecked(false);
    field<QPushButton>(dialog, "okButton")->click();
  });
  click(MainWindow::Command::Options);
  EXPECT_FALSE(window->settings().showThumb);
  EXPECT_FALSE(window->slides().showThumbnails());

  // Another format is named at the end.
  whenShown<QDialog>([](QDialog& d) {
    QDialog* dialog = &d;
    field<QComboBox>(dialog, "format")->setCurrentText("WebM");
    field<QPushButton>(dialog, "okButton")->click();
  });
  click(MainWindow::Command::Options);
  EXPECT_TRUE(window->statusLine()->text().endsWith(
      QStringLiteral("Output file: %1 | Resolution: 800 x 600 | Format: WebM")
          .arg(dir.filePath("show.webm"))))
      << window->statusLine()->text().toStdString();
}

// With the show fitted to the music the list holds the durations the video
// will use: fitted when the option is turned on (one change to undo), and
// again with every later change of the slides, as part of it. The Music page
// shows the music's length beside the show's; the status line names the
// music's length, and says when it is too short to fit, which Convert
// refuses.
TEST_F(MainWindowDialogs, FittingTheShowToTheMusicKeepsTheListFitted) {
  const auto track = [&](const char* name, const char* seconds) {
    const QString path = dir.filePath(name);
    EXPECT_EQ(QProcess::execute("/usr/bin/ffmpeg",
                                {"-v", "error", "-nostdin", "-f", "lavfi", "-i",
                                 QStringLiteral("sine=d=") + seconds, "-ar", "8000", "-y", path}),
              0);
    return path;
  };
  const QString longTrack = track("long.wav", "12"), shortTrack = track("short.wav", "2");
  open([&](Settings& s) {
    s.randomTrans = false;
    s.timePhoto = 3;
    s.timeTrans = 1;
    s.music = {longTrack};
  });
  addPhotos({photo("a.png", solidImage(40, 30, 0xff0000)),
             photo("b.png", solidImage(40, 30, 0x00ff00)),
             photo("c.png", solidImage(40, 30, 0x0000ff))});
  const auto shown = [&] { return showSeconds(window->slides().snapshot(), 25); };
  const double unfitted = shown();
  EXPECT_LT(unfitted, 10.0);
  EXPECT_TRUE(window->statusLine()->text().endsWith(" | Music: 0:12"))
      << window->statusLine()->text().toStdString();

  whenShown<QDialog>([&](QDialog& d) {
    EXPECT_EQ(field<QLabel>(&d, "musicTotal")->text(),
              "Music: 0:12 | Show: " + clockText(unfitted));
    field<QCheckBox>(&d, "fitMusic")->setChecked(true);
    field<QPushButton>(&d, "okButton")->click();
  });
  click(MainWindow::Command::Options);
  EXPECT_DOUBLE_EQ(shown(), 12.0);
  EXPECT_EQ(window->undoStack().undoText(), "Fit to Music");
  EXPECT_EQ(window->slides().row(0).transitionTime, 1.0f);  // transitions are kept

  // The music sets the photo durations now.
  select({1});
  whenShown<QDialog>([](QDialog& d) {
    EXPECT_FALSE(field<QDoubleSpinBox>(&d, "photoDuration")->isEnabled());
    field<QPushButton>(&d, "cancelButton")->click();
  });
  click(MainWindow::Command::ItemProperties);

  addPhotos({photo("d.png", solidImage(40, 30, 0xffffff))});
  EXPECT_DOUBLE_EQ(shown(), 12.0);
  window->undoStack().undo();  // the photo and the fit that came with it
  EXPECT_EQ(window->slides().rowCount(), 3);
  EXPECT_DOUBLE_EQ(shown(), 12.0);

  window->settings().music = {shortTrack};
  whenShown<QDialog>([](QDialog& d) { field<QPushButton>(&d, "okButton")->click(); });
  click(MainWindow::Command::Options);
  EXPECT_TRUE(window->statusLine()->text().endsWith(" | Music: 0:02, too short to fit the show"))
      << window->statusLine()->text().toStdString();
  EXPECT_DOUBLE_EQ(shown(), 12.0);  // left as they were
  click(MainWindow::Command::Convert);
  EXPECT_FALSE(window->converting());
  ASSERT_EQ(messages.size(), 2u);
  for (const Message& m : messages)
    EXPECT_EQ(m.text,
              "The music lasts 2.00 seconds: too short for 3 slides with their transitions.");
}

TEST_F(MainWindowDialogs, PreviewNeedsTwoSlides) {
  open();
  addPhotos({photo("a.png", solidImage(40, 30, 0xff0000))});
  click(MainWindow::Command::Preview);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].kind, MessageKind::Warning);
  EXPECT_EQ(messages[0].text, "Please add photos into the list");
}

// Every window shows the program's own icon, the one the desktop entry names.
TEST(ApplicationIcon, IsInTheResources) {
  EXPECT_FALSE(QIcon(QStringLiteral(":/icons/reelcraft.svg")).pixmap(32, 32).isNull());
}

}  // namespace
}  // namespace reelcraft::ui::test
