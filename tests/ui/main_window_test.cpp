/*
 * Drives the main window through the fixture's open(), addPhotos() and click() helpers and checks
 * what a user would see. The checks cover the title, sizes and status line, the sorted slide list
 * with its 64 x 64 thumbnails, and the edit commands with the selection they leave. They also
 * cover shortcuts, accessible names, batches still loading when Clear or Convert is pressed, the
 * Help fallback and the settings file. Nothing blocks: the fixture counts the dialogs shown and
 * records messages, and whenShown answers other dialogs from inside their own event loop.
 * EditingTest and AddingTest add helpers for filling, selecting and reading the list, and for
 * batches large enough to still be loading.
 */
#include <QAccessible>
#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTableView>

#include "effects/effects.h"
#include "main_window_fixture.h"
#include "modal_driver.h"
#include "ui/help.h"
#include "ui/thumbnail_loader.h"

namespace reelcraft::ui::test {
namespace {

using C = MainWindow::Command;
using reelcraft::test::patternImage;
using reelcraft::test::solidImage;

// The Base colour of the list's palette; thumbnails fill the space around a photo with it, so it
// is the expected band colour in the pixel checks below.
QColor windowColour(const MainWindow& w) {
  return w.slideView()->palette().color(QPalette::Base);
}

TEST_F(MainWindowTest, StartsAsTheProgramsWindow) {
  MainWindow& w = open();
  EXPECT_EQ(w.windowTitle(), QString("Reelcraft ") + REELCRAFT_VERSION);
  EXPECT_EQ(w.size(), QSize(650, 525));
  EXPECT_FALSE(w.progressBar()->isVisible());
  EXPECT_EQ(w.progressBar()->width(), 180);
  EXPECT_EQ(w.statusLine()->text(), QString("Files: 0 | Output file: %1 | Resolution: 800 x 600")
                                        .arg(Settings::defaultVideoFileName()));
  const QHeaderView* header = w.slideView()->horizontalHeader();
  const QStringList headers{"Preview", "Photo File Name", "Duration", "Transition", "Duration"};
  // Column 0 has no fixed width to compare because it stretches, so only columns 1 to 4 are
  // checked against this table.
  const int widths[] = {0, 210, 60, 160, 60};
  for (int c = 0; c < 5; ++c) {
    EXPECT_EQ(w.slides().headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), headers[c]);
    if (c > 0) {
      EXPECT_EQ(header->sectionSize(c), widths[c]) << c;
    }
  }
  // The first column takes the width the others leave, at any window size.
  for (int width : {650, 900}) {
    w.resize(width, 525);
    // Lets the layout and header apply the resize before the header length is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(header->length(), w.slideView()->viewport()->width()) << width;
  }
  EXPECT_EQ(w.button(C::AddPhoto)->text(), "Add Photo");
  // Hints name the command's key; a command without one has the hint alone.
  EXPECT_EQ(w.button(C::AddPhoto)->toolTip(), "Add photos to list (Ctrl+O)");
  EXPECT_EQ(w.button(C::ItemProperties)->toolTip(), "Change selected item's properties (F2)");
  EXPECT_EQ(w.button(C::About)->toolTip(), "About");
  EXPECT_EQ(w.button(C::MoveUp)->size(), QSize(25, 25));
}

TEST_F(MainWindowTest, AddsPhotosSortedWithThumbnailsOnTheWindowColour) {
  open();
  const QString b = photo("b.png", solidImage(1600, 1200, qRgb(200, 0, 0)));
  const QString a = photo("A.png", solidImage(300, 600, qRgb(0, 200, 0)));
  const QString c = photo("c.png", solidImage(500, 500, qRgb(0, 0, 200)));
  // Given out of order; the rows come back sorted by name.
  addPhotos({b, a, c});
  EXPECT_EQ(fileNames(), (QStringList{"A.png", "b.png", "c.png"}));
  EXPECT_EQ(window->slides().row(0).path, a);
  EXPECT_EQ(window->statusLine()->text().left(10), "Files: 3 |");
  EXPECT_FALSE(window->progressBar()->isVisible());

  const QRgb band = windowColour(*window).rgb();
  struct Case {
    int row;
    QRect picture;  // where the photo lies in its thumbnail
    QRgb colour;
  };
  // Each photo is scaled to fit 64 x 64 and centred: 300 x 600 becomes 32 x 64 starting at x 16,
  // 1600 x 1200 becomes 64 x 48 starting at y 8, and 500 x 500 fills the whole square.
  for (const Case& k : {Case{0, {16, 0, 32, 64}, qRgb(0, 200, 0)},    // portrait: height 64
                        Case{1, {0, 8, 64, 48}, qRgb(200, 0, 0)},     // landscape: 64 x 48
                        Case{2, {0, 0, 64, 64}, qRgb(0, 0, 200)}}) {  // square
    const SlideRow& row = window->slides().row(k.row);
    ASSERT_GE(row.imageIndex, 0);
    const QImage t = window->slides().thumbnail(row.imageIndex).toImage();
    ASSERT_EQ(t.size(), QSize(64, 64));
    // Every pixel is compared, with the mask dropping alpha so only colour counts; ASSERT stops at
    // the first wrong pixel instead of reporting up to 4096.
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        ASSERT_EQ(t.pixel(x, y) & 0xFFFFFF, (k.picture.contains(x, y) ? k.colour : band) & 0xFFFFFF)
            << "row " << k.row << " at " << x << "," << y;
  }
  // Rows with thumbnails have room for them.
  EXPECT_GE(window->slideView()->rowHeight(0), 64);
}

TEST_F(MainWindowTest, WithoutThumbnailsNoFileIsRead) {
  // Thumbnails are switched off before the window opens.
  open([](Settings& s) { s.showThumb = false; });
  // Files that do not exist: nothing tries to read them.
  addPhotos({dir.filePath("gone2.jpg"), dir.filePath("gone1.jpg")});
  EXPECT_EQ(fileNames(), (QStringList{"gone1.jpg", "gone2.jpg"}));
  // -1 marks a row with no thumbnail.
  EXPECT_EQ(window->slides().row(0).imageIndex, -1);
  EXPECT_EQ(window->slides().thumbnailCount(), 0);
  // Without a thumbnail the row keeps a text height, well below the 64 a thumbnail needs.
  EXPECT_LT(window->slideView()->rowHeight(0), 40);
  EXPECT_TRUE(messages.empty());
}

TEST_F(MainWindowTest, AnUnreadablePhotoGetsAPlaceholder) {
  open();
  const QString bad = dir.filePath("notes.jpg");
  QFile f(bad);
  // A file with a photo's extension but plain text inside.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not a photo");
  f.close();
  addPhotos({bad, photo("z.png", patternImage(80, 60))});
  ASSERT_EQ(window->slides().row(0).fileName(), "notes.jpg");
  const QImage placeholder =
      window->slides().thumbnail(window->slides().row(0).imageIndex).toImage();
  const QImage fine = window->slides().thumbnail(window->slides().row(1).imageIndex).toImage();
  EXPECT_EQ(placeholder.size(), QSize(64, 64));
  // The placeholder is its own image, not a copy of the good photo's thumbnail, and it comes
  // without any message.
  EXPECT_NE(placeholder, fine);
  EXPECT_TRUE(messages.empty());
}

TEST_F(MainWindowTest, NewRowsTakeTheDefaults) {
  open([](Settings& s) {
    s.randomTrans = false;
    s.transEffect = 5;
    s.timePhoto = 5.25f;
    s.timeTrans = 2.25f;
  });
  // Changed after opening: the new row takes the value current when it is added, 6.0, not the 5.25
  // it started with.
  window->settings().timePhoto = 6.0f;  // as a dialog would change it
  addPhotos({photo("a.png", patternImage(40, 30))});
  const SlideListModel& slides = window->slides();
  const auto shown = [&](int column) { return slides.index(0, column).data().toString(); };
  const QLocale locale;
  // Photo durations show two decimals and transition durations one, so the transition's 2.25 is
  // expected as 2.3.
  EXPECT_EQ(shown(SlideListModel::PhotoDurationColumn), formatDuration(6.0, 2, locale));
  EXPECT_EQ(shown(SlideListModel::TransitionColumn), transitionList()[5]);
  EXPECT_EQ(shown(SlideListModel::TransitionDurationColumn), formatDuration(2.3, 1, locale));
  // What is shown is what is converted.
  EXPECT_EQ(SlideValues(slides.row(0)), (SlideValues{6.0f, 2.3f, 5}));
}

TEST_F(MainWindowTest, CancellingTheDialogAddsNothing) {
  open();
  // The empty choice is the cancelled dialog; it still counts as one dialog shown.
  addPhotos({});
  EXPECT_EQ(dialogsShown, 1);
  EXPECT_EQ(window->slides().rowCount(), 0);
}

// Rows named 0 to n-1, thumbnails on.
class EditingTest : public MainWindowTest {
 protected:
  void fill(int n) {
    open();
    QStringList paths;
    // Each photo gets its own pattern, seeded with i, so rows have distinct pictures.
    for (int i = 0; i < n; ++i) paths << photo(QString("%1.png").arg(i), patternImage(32, 24, i));
    addPhotos(paths);
  }
  void select(const QList<int>& rows) {
    QItemSelection selection;
    // Columns 0 to 4 are all selected because selectedRows() only reports rows whose every column
    // is selected.
    for (int r : rows) selection.select(window->slides().index(r, 0), window->slides().index(r, 4));
    // ClearAndSelect drops any earlier selection, so an empty list leaves nothing selected.
    window->slideView()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  }
  QList<int> selected() const {
    QList<int> rows;
    for (const QModelIndex& i : window->slideView()->selectionModel()->selectedRows())
      rows << i.row();
    // Sorted so the result does not depend on the order the selection model reports rows in.
    std::sort(rows.begin(), rows.end());
    return rows;
  }
  // The rows by name, and their thumbnail indexes.
  QString order() const {
    QString s;
    for (int i = 0; i < window->slides().rowCount(); ++i)
      s += window->slides().row(i).fileName().left(1) +
           QString::number(window->slides().row(i).imageIndex);
    return s;
  }
};

TEST_F(EditingTest, MovesSelectedRowsAsBlocks) {
  struct Case {
    QList<int> selected;
    C command;
    QString order;  // name and thumbnail index of each row afterwards
    QList<int> selectedAfter;
  };
  // Trace: {1, 3} with MoveUp swaps row 1 with row 0 and row 3 with row 2, giving 1 0 3 2 4 with
  // rows 0 and 2 selected; a selection already at the top or bottom edge stays where it is.
  const Case cases[] = {
      {{2, 3}, C::MoveUp, "0022331144", {1, 2}}, {{1, 2}, C::MoveDown, "0033112244", {2, 3}},
      {{0}, C::MoveUp, "0011223344", {0}},       {{4}, C::MoveDown, "0011223344", {4}},
      {{0, 1}, C::MoveUp, "0011223344", {0, 1}}, {{1, 3}, C::MoveUp, "1100332244", {0, 2}},
  };
  for (const Case& k : cases) {
    fill(5);
    select(k.selected);
    click(k.command);
    // Compared as std::string so a failure prints the text.
    EXPECT_EQ(order().toStdString(), k.order.toStdString());
    EXPECT_EQ(selected(), k.selectedAfter) << k.order.toStdString();
    // After a button click the list has the focus back, so the keys keep working on it.
    EXPECT_TRUE(window->slideView()->hasFocus());
  }
}

TEST_F(EditingTest, KeyboardMovesAndDeletes) {
  fill(3);
  window->slideView()->setFocus();
  select({2});
  // Ctrl+Up moves row 2 to place 1 and the selection follows it, so the Ctrl+Down and Delete that
  // come next act on the same photo.
  QTest::keyClick(window->slideView(), Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(order(), "002211");
  QTest::keyClick(window->slideView(), Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(order(), "001122");
  QTest::keyClick(window->slideView(), Qt::Key_Delete);
  EXPECT_EQ(order(), "0011");
  // Ctrl+Shift+Delete is Clear, which empties the list whatever is selected.
  QTest::keyClick(window->slideView(), Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(window->slides().rowCount(), 0);
}

TEST_F(EditingTest, DeleteKeepsTheOtherRowsAndEveryThumbnail) {
  fill(4);
  select({1, 2});
  click(C::Delete);
  EXPECT_EQ(order(), "0033");
  // Deleting rows keeps their thumbnails in the store, so the remaining rows keep indexes 0 and 3
  // and the count stays 4.
  EXPECT_EQ(window->slides().thumbnailCount(), 4);
  EXPECT_EQ(window->statusLine()->text().left(10), "Files: 2 |");
  // With nothing selected nothing changes.
  select({});
  click(C::Delete);
  EXPECT_EQ(order(), "0033");
}

TEST_F(EditingTest, AfterDeleteTheRowInItsPlaceIsSelected) {
  struct Case {
    QList<int> selected;
    QString order;  // after one Delete
    QList<int> selectedAfter;
  };
  // Trace: deleting rows 1 and 2 of four leaves 0 3, and row 3, now at place 1, is selected;
  // deleting the last row selects the one before it; deleting all leaves no selection.
  for (const Case& k : {Case{{1, 2}, "0033", {1}}, Case{{3}, "001122", {2}},
                        Case{{0}, "112233", {0}}, Case{{0, 1, 2, 3}, "", {}}}) {
    fill(4);
    select(k.selected);
    click(C::Delete);
    EXPECT_EQ(order(), k.order);
    EXPECT_EQ(selected(), k.selectedAfter) << k.order.toStdString();
  }
  // So Delete again goes on deleting, down to the last row.
  fill(3);
  select({0});
  for (const char* left : {"1122", "22", ""}) {
    click(C::Delete);
    EXPECT_EQ(order(), left);
  }
}

TEST_F(EditingTest, ClearEmptiesRowsAndThumbnails) {
  fill(3);
  click(C::Clear);
  EXPECT_EQ(window->slides().rowCount(), 0);
  EXPECT_EQ(window->slides().thumbnailCount(), 0);
  EXPECT_EQ(window->statusLine()->text().left(10), "Files: 0 |");
  // New thumbnails start again from index 0.
  addPhotos({photo("n.png", patternImage(10, 10))});
  EXPECT_EQ(order(), "n0");
}

TEST_F(EditingTest, ThumbnailsSwitchedOffAndOnKeepTheirIndexes) {
  fill(2);
  window->settings().showThumb = false;
  // applySettings is what makes the changed flag take effect on the list.
  window->applySettings();
  EXPECT_FALSE(window->slides().data(window->slides().index(0, 0), Qt::DecorationRole).isValid());
  EXPECT_LT(window->slideView()->rowHeight(0), 40);
  addPhotos({photo("x.png", patternImage(10, 10))});  // added while off: no thumbnail
  window->settings().showThumb = true;
  window->applySettings();
  EXPECT_TRUE(window->slides().data(window->slides().index(0, 0), Qt::DecorationRole).isValid());
  // Row 2, added while thumbnails were off, has none to show, while the first rows get theirs back
  // under their old indexes.
  EXPECT_FALSE(window->slides().data(window->slides().index(2, 0), Qt::DecorationRole).isValid());
  EXPECT_GE(window->slideView()->rowHeight(0), 64);
}

TEST_F(MainWindowTest, EnterAndCtrlOPressAddPhoto) {
  open();
  window->slideView()->setFocus();
  // Return in the list runs Add Photo.
  QTest::keyClick(window->slideView(), Qt::Key_Return);
  EXPECT_EQ(dialogsShown, 1);
  QTest::keyClick(window->slideView(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(dialogsShown, 2);
  // Enter on another button presses that button.
  window->button(C::About)->setFocus();
  QTest::keyClick(window->button(C::About), Qt::Key_Return);
  EXPECT_EQ(dialogsShown, 2);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].text.startsWith("Reelcraft"));
}

TEST_F(MainWindowTest, EveryCommandHasItsShortcut) {
  open();
  window->slideView()->setFocus();
  struct Case {
    C command;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool opensDialog;  // closed again as soon as it shows
  };
  for (const Case& k :
       {Case{C::Transition, Qt::Key_T, Qt::ControlModifier, true},
        Case{C::Options, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier, true},
        Case{C::Preview, Qt::Key_F5, Qt::NoModifier, false},
        Case{C::Convert, Qt::Key_R, Qt::ControlModifier, false},
        Case{C::ItemProperties, Qt::Key_F2, Qt::NoModifier, false},
        Case{C::MoveUp, Qt::Key_Up, Qt::ControlModifier, false},
        Case{C::MoveDown, Qt::Key_Down, Qt::ControlModifier, false},
        Case{C::Delete, Qt::Key_Delete, Qt::NoModifier, false},
        Case{C::Clear, Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier, false}}) {
    // Armed before the key, because the dialog's exec blocks until it is closed.
    if (k.opensDialog) ui::testing::whenShown<QDialog>([](QDialog& dialog) { dialog.reject(); });
    // A dialog that closed leaves the keyboard to the window again.
    window->activateWindow();
    // Waiting for activation makes sure the next key goes to this window and not to a dialog that
    // is still closing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->slideView()->setFocus();
    // One spy per command: a count of one shows that the key triggered that command's action once.
    QSignalSpy triggered(window->action(k.command), &QAction::triggered);
    QTest::keyClick(window->slideView(), k.key, k.modifiers);
    EXPECT_EQ(triggered.count(), 1) << int(k.command);
  }
}

TEST_F(MainWindowTest, EveryControlHasANameAndTheKeyboardReachesIt) {
  open();
  std::vector<QWidget*> controls{window->slideView(), window->statusLine(), window->progressBar()};
  for (C c : {C::Transition, C::AddPhoto, C::Options, C::Preview, C::Convert, C::Help, C::MoveUp,
              C::MoveDown, C::Delete, C::Clear, C::ItemProperties, C::HomePage, C::About})
    controls.push_back(window->button(c));
  for (QWidget* w : controls) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << w->objectName().toStdString();
  }
  EXPECT_EQ(
      QAccessible::queryAccessibleInterface(window->button(C::Delete))->text(QAccessible::Name),
      "Delete selected item");
  // Tab from the first button visits every button and the list.
  std::set<QWidget*> reached;
  QWidget* w = window->button(C::Transition);
  // Forty steps around the focus chain are enough to pass the 13 buttons and the list; widgets
  // without Tab focus are not counted.
  for (int i = 0; i < 40; ++i, w = w->nextInFocusChain())
    if (w->focusPolicy() & Qt::TabFocus) reached.insert(w);
  // From index 3 on the controls are the buttons; the status line and progress bar are not
  // expected to take focus.
  for (std::size_t i = 3; i < controls.size(); ++i) EXPECT_TRUE(reached.count(controls[i])) << i;
  EXPECT_TRUE(reached.count(window->slideView()));
}

class AddingTest : public MainWindowTest {
 protected:
  // Photos enough that the batch is still being added when the test acts.
  QStringList manyPhotos(int count) {
    QStringList paths;
    for (int i = 0; i < count; ++i)
      paths << photo(QString("many%1.png").arg(i, 3, 10, QChar('0')), patternImage(900, 700, i));
    return paths;
  }
};

TEST_F(AddingTest, ClearWhileAddingDropsThePhotosStillComing) {
  open();
  chosen = manyPhotos(40);
  click(C::AddPhoto);
  // Waiting for the first row makes Clear fall inside a running batch.
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->slides().rowCount() > 0; }, 20000));
  click(C::Clear);
  // Clear ends the adding state at once, before the batch's threads have finished.
  EXPECT_FALSE(window->addingPhotos());
  // Every thread of the batch ends, and with it the batch; nothing more arrives.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return window->findChildren<ThumbnailLoader*>().isEmpty(); }, 20000));
  QCoreApplication::processEvents();
  EXPECT_EQ(window->slides().rowCount(), 0);
  EXPECT_EQ(window->statusLine()->text().left(10), "Files: 0 |");
  EXPECT_FALSE(window->progressBar()->isVisible());
}

TEST_F(AddingTest, ConvertWaitsUntilEveryPhotoIsIn) {
  // The output goes into the test folder so that its absence can be checked at the end.
  open([this](Settings& s) { s.fileName = dir.filePath("show.avi"); });
  chosen = manyPhotos(40);
  click(C::AddPhoto);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->slides().rowCount() > 1; }, 20000));
  // More than one row is in but the batch is still adding, so Convert falls inside it.
  ASSERT_TRUE(window->addingPhotos());
  click(C::Convert);
  // Refused: no conversion starts and one warning is the only message.
  EXPECT_FALSE(window->converting());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].kind, MessageKind::Warning);
  EXPECT_TRUE(messages[0].text.contains("still being added")) << messages[0].text.toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->addingPhotos(); }, 20000));
  EXPECT_EQ(window->slides().rowCount(), 40);
  // The refused Convert wrote no video file, even once all photos were in.
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("show.avi")));
}

TEST_F(MainWindowTest, StartsWithTheListFocusedSoEnterAddsPhotos) {
  open();
  ASSERT_EQ(QApplication::focusWidget(), window->slideView());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(dialogsShown, 1);
}

TEST_F(MainWindowTest, TheStatusLineIsReadAsItsText) {
  open();
  QAccessibleInterface* status = QAccessible::queryAccessibleInterface(window->statusLine());
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->text(QAccessible::Name), window->statusLine()->text());
}

// With no program to show a page (none on the search path), Help and Home
// page say where the manual is.
TEST_F(MainWindowTest, HelpWithoutAViewerSaysWhereTheManualIs) {
  const QString manual = findManual(QCoreApplication::applicationDirPath());
  // The message must name the manual's path, so without a manual there is nothing to check.
  if (manual.isEmpty()) GTEST_SKIP() << "no manual in this build";
  open();
  const QByteArray path = qgetenv("PATH");
  QTemporaryDir empty;
  // An empty folder as PATH and no BROWSER leave no program that could open a page.
  qputenv("PATH", empty.path().toLocal8Bit());
  qunsetenv("BROWSER");
  click(C::Help);
  click(C::HomePage);
  // PATH is restored before any ASSERT can end the test early with it still changed.
  qputenv("PATH", path);
  ASSERT_EQ(messages.size(), 2u);
  for (const Message& m : messages) {
    EXPECT_EQ(m.kind, MessageKind::Warning);
    EXPECT_TRUE(m.text.contains("could not be opened")) << m.text.toStdString();
    EXPECT_TRUE(m.text.contains(manual)) << m.text.toStdString();
  }
}

TEST_F(MainWindowTest, FirstRunAndExitWriteEveryValue) {
  // No settings file exists yet, so open() is a first run.
  ASSERT_FALSE(QFileInfo::exists(settingsPath()));
  open();
  EXPECT_TRUE(QFileInfo::exists(settingsPath()));  // made at start
  // Changed after opening: the value written at close must be the current one.
  window->settings().resX = 640;
  window->close();
  QFile f(settingsPath());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(f.readAll());
  for (const char* key : {"TimePhoto", "TimeTrans", "RandomTrans", "TransEffect", "ResX", "ResY",
                          "FileName", "AVICodec", "FrameRate", "ShowThumb"})
    EXPECT_TRUE(text.contains(QString("\"%1\"=").arg(key))) << key;
  // Loading the file back gives the changed width.
  EXPECT_EQ(SettingsStore(settingsPath()).load().resX, 640);
}

}  // namespace
}  // namespace reelcraft::ui::test
