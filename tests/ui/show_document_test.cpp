// The window's show as a document: save and open, the modified mark, the
// question before unsaved changes are set aside, undo and redo.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QDropEvent>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QTableView>
#include <csignal>

#include "app/show_file.h"
#include "app/soundtrack.h"
#include "child_window.h"
#include "main_window_fixture.h"
#include "modal_driver.h"
#include "ui/slide_properties_dialog.h"

namespace reelcraft::ui::test {
namespace {

using C = MainWindow::Command;
using reelcraft::test::patternImage;
using testing::whenShown;

class ShowDocumentTest : public MainWindowTest {
 protected:
  // A window with photos 0 to n-1 and the same transition for each.
  void fill(int n) {
    open([](Settings& s) {
      s.randomTrans = false;
      s.transEffect = 12;
    });
    QStringList paths;
    for (int i = 0; i < n; ++i) paths << photo(QString("%1.png").arg(i), patternImage(32, 24, i));
    addPhotos(paths);
  }
  QAction* menuAction(const char* name) const {
    auto* a = window->findChild<QAction*>(QString::fromLatin1(name));
    EXPECT_NE(a, nullptr) << name;
    return a;
  }
  // The rows by name and photo duration, "0:8 1:8".
  QString rows() const {
    QStringList s;
    for (int i = 0; i < window->slides().rowCount(); ++i) {
      const SlideRow& r = window->slides().row(i);
      s << r.fileName().section('.', 0, 0) + ':' + QString::number(r.photoTime);
    }
    return s.join(' ');
  }
  QString showFile() const { return dir.filePath("trip.reelshow"); }
};

TEST_F(ShowDocumentTest, SavedShowOpensAgainWithItsSlidesAndOptions) {
  fill(3);
  window->settings().frameRate = 30;
  EXPECT_TRUE(window->isWindowModified());
  chosenShow = dir.filePath("trip");  // the extension is added
  menuAction("ActionSave")->trigger();
  EXPECT_EQ(window->showPath(), showFile());
  EXPECT_FALSE(window->isWindowModified());
  EXPECT_TRUE(window->windowTitle().startsWith("trip.reelshow[*] - Reelcraft"));
  const std::vector<SlideRow> saved = window->slides().snapshot();

  // A new show empties the list; the show saved opens with its values.
  menuAction("ActionNew")->trigger();
  EXPECT_EQ(window->slides().rowCount(), 0);
  EXPECT_EQ(window->showPath(), "");
  window->settings().frameRate = 25;
  window->applySettings();
  chosenShow = showFile();
  answer = kDiscard;
  menuAction("ActionOpen")->trigger();
  ASSERT_EQ(window->slides().rowCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(window->slides().row(i).path, saved[i].path);
    EXPECT_EQ(SlideValues(window->slides().row(i)), SlideValues(saved[i]));
  }
  EXPECT_EQ(window->settings().frameRate, 30);
  EXPECT_FALSE(window->isWindowModified());
  EXPECT_FALSE(window->undoStack().canUndo());
  // The thumbnails come in off the GUI thread.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return !window->slides().index(2, 0).data(Qt::DecorationRole).isNull(); }, 20000));
}

TEST_F(ShowDocumentTest, ADamagedShowLeavesTheWindowsShowAlone) {
  fill(2);
  QFile damaged(showFile());
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write("{\"format\": \"Reelcraft show\",\n \"slides\": [}");
  damaged.close();
  messages.clear();
  EXPECT_FALSE(window->openShow(showFile()));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].text.contains("is damaged at line 2, column"))
      << messages[0].text.toStdString();
  EXPECT_EQ(rows(), "0:8 1:8");
  EXPECT_TRUE(window->isWindowModified());
}

// A show fitted to its music whose file holds other durations is fitted as
// it opens, as a change that can be undone.
TEST_F(ShowDocumentTest, AShowFittedToItsMusicIsFittedAsItOpens) {
  fill(3);
  const QString song = dir.filePath("song.wav");
  ASSERT_EQ(reelcraft::test::ffmpeg({"-f", "lavfi", "-i", "sine=d=60", "-ar", "8000", "-y", song})
                .exitCode,
            0);
  Show show{window->slides().snapshot(), window->settings().outputOptions(), {}, {}};
  show.output.soundtrack.tracks = {song};
  show.output.soundtrack.fitShow = true;
  writeShowFile(showFile(), show);
  ASSERT_TRUE(window->openShow(showFile()));
  EXPECT_DOUBLE_EQ(showSeconds(window->slides().snapshot(), window->settings().frameRate), 60.0);
  EXPECT_EQ(window->undoStack().undoText(), "Fit to Music");
  EXPECT_TRUE(window->isWindowModified());
  window->undoStack().undo();
  EXPECT_EQ(rows(), "0:8 1:8 2:8");
}

// Missing photos are named once when the show opens, shown with a
// placeholder, and refused at Convert and Preview.
TEST_F(ShowDocumentTest, MissingPhotosAreListedAndRefused) {
  fill(3);
  ASSERT_TRUE(window->saveShow(showFile()));
  ASSERT_TRUE(QFile::remove(dir.filePath("1.png")));
  messages.clear();
  ASSERT_TRUE(window->openShow(showFile()));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "This photo is missing:\n" + dir.filePath("1.png"));
  EXPECT_EQ(window->slides().rowCount(), 3);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return !window->slides().index(1, 0).data(Qt::DecorationRole).isNull(); }, 20000));
  for (C command : {C::Convert, C::Preview}) {
    messages.clear();
    click(command);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "This photo is missing:\n" + dir.filePath("1.png"));
    EXPECT_FALSE(window->converting());
  }
}

// New, Open and closing ask about unsaved changes; Cancel keeps the show,
// Discard drops it, Save saves it first.
TEST_F(ShowDocumentTest, UnsavedChangesAreAskedAbout) {
  struct Case {
    const char* what;
    bool changed;
    int answer;
    bool asked, closed, saved;
  };
  const Case cases[] = {
      {"no changes", false, kCancel, false, true, false},
      {"cancel", true, kCancel, true, false, false},
      {"discard", true, kDiscard, true, true, false},
      {"save", true, kSave, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fill(2);
    ASSERT_TRUE(window->saveShow(showFile()));
    const QByteArray before = [&] {
      QFile f(showFile());
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    if (c.changed) {
      select({0});
      click(C::Delete);
    }
    messages.clear();
    answer = c.answer;
    window->close();
    EXPECT_EQ(!messages.empty(), c.asked);
    if (c.asked) {
      EXPECT_EQ(messages[0].kind, MessageKind::UnsavedChanges);
      EXPECT_EQ(messages[0].text,
                "The show trip.reelshow has changes that are not saved. Save them?");
    }
    EXPECT_EQ(!window->isVisible(), c.closed);
    QFile f(showFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll() != before, c.saved);
    window.reset();
  }
}

// Each command changes the list and is named in the Edit menu; undo brings
// back the rows before it, redo those after it, with their thumbnails.
TEST_F(ShowDocumentTest, EveryChangeIsUndoneAndRedone) {
  struct Step {
    const char* undoText;
    std::function<void()> act;
    QString after;
  };
  fill(4);
  const Step steps[] = {
      {"Undo Delete 2 Slides",
       [&] {
         select({1, 2});
         click(C::Delete);
       },
       "0:8 3:8"},
      {"Undo Move Up",
       [&] {
         select({1});
         click(C::MoveUp);
       },
       "3:8 0:8"},
      {"Undo Add Photo",
       [&] {
         select({0});
         addPhotos({photo("n.png", patternImage(32, 24, 9))});
       },
       "3:8 n:8 0:8"},
      {"Undo Sort by Name", [&] { menuAction("SortbyName")->trigger(); }, "0:8 3:8 n:8"},
      {"Undo Change Properties",
       [&] {
         select({0, 2});
         whenShown<SlidePropertiesDialog>([](SlidePropertiesDialog& d) {
           d.findChild<QDoubleSpinBox*>("photoDuration")->setValue(5.5);
           d.accept();
         });
         click(C::ItemProperties);
       },
       "0:5.5 3:8 n:5.5"},
      {"Undo Clear", [&] { click(C::Clear); }, ""},
  };
  QStringList states{rows()};
  std::vector<std::vector<int>> thumbnails;
  const auto indexes = [&] {
    std::vector<int> v;
    for (int i = 0; i < window->slides().rowCount(); ++i)
      v.push_back(window->slides().row(i).imageIndex);
    return v;
  };
  thumbnails.push_back(indexes());
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(rows(), step.after) << step.undoText;
    EXPECT_EQ(menuAction("ActionUndo")->text(), step.undoText);
    EXPECT_TRUE(window->isWindowModified());
    states << rows();
    thumbnails.push_back(indexes());
  }
  const int decoded = window->slides().thumbnailCount();
  for (int i = int(std::size(steps)); i > 0; --i) {
    menuAction("ActionUndo")->trigger();
    EXPECT_EQ(rows(), states[i - 1]) << "undo " << i;
    EXPECT_EQ(indexes(), thumbnails[std::size_t(i - 1)]) << "undo " << i;
  }
  // What is left is the photos the show started with.
  EXPECT_EQ(menuAction("ActionUndo")->text(), "Undo Add 4 Photos");
  for (int i = 1; i <= int(std::size(steps)); ++i) {
    menuAction("ActionRedo")->trigger();
    EXPECT_EQ(rows(), states[i]) << "redo " << i;
  }
  EXPECT_EQ(window->slides().thumbnailCount(), decoded);  // nothing decoded again
}

// The folders, the recent shows and the window's layout carry over to the
// next run through the settings.
TEST_F(ShowDocumentTest, TheNextRunRemembersFoldersShowsAndLayout) {
  fill(2);
  ASSERT_TRUE(window->saveShow(showFile()));
  window->resize(800, 640);
  window->slideView()->horizontalHeader()->resizeSection(SlideListModel::FileNameColumn, 150);
  window->close();
  ASSERT_FALSE(window->isVisible());
  window.reset();

  open();
  EXPECT_EQ(window->settings().photoFolder, dir.path());
  EXPECT_EQ(window->settings().showFolder, dir.path());
  EXPECT_EQ(window->settings().recentShows, QStringList{showFile()});
  EXPECT_EQ(window->size(), QSize(800, 640));
  EXPECT_EQ(window->slideView()->horizontalHeader()->sectionSize(SlideListModel::FileNameColumn),
            150);
  auto* recent = window->findChild<QMenu*>("RecentMenu");
  ASSERT_NE(recent, nullptr);
  EXPECT_TRUE(recent->isEnabled());
  emit recent->aboutToShow();
  ASSERT_EQ(recent->actions().size(), 1);
  recent->actions().front()->trigger();
  EXPECT_EQ(window->showPath(), showFile());
  EXPECT_EQ(rows(), "0:8 1:8");
}

// What a file manager's drag does: the events of a drag over the list and a
// drop on row `row` (below the last row when it is past it).
void dropOnList(QTableView* view, const QMimeData& data, int row) {
  QWidget* viewport = view->viewport();
  const QPoint at = row < view->model()->rowCount()
                        ? view->visualRect(view->model()->index(row, 1)).topLeft() + QPoint(10, 3)
                        : QPoint(10, viewport->height() - 3);
  const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
  QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &enter);
  QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &move);
  QDropEvent drop(QPointF(at), actions, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &drop);
}

TEST_F(ShowDocumentTest, DroppedPhotosFoldersRowsAndShowsGoWhereTheyAreDropped) {
  fill(3);
  ASSERT_TRUE(window->saveShow(showFile()));
  ASSERT_TRUE(QDir().mkpath(dir.filePath("more/sub")));
  photo("more/p 10.png", patternImage(32, 24, 5));
  photo("more/sub/p 2.png", patternImage(32, 24, 6));
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile(dir.filePath("more")),
                 QUrl::fromLocalFile(photo("x.png", patternImage(32, 24, 7)))});
  dropOnList(window->slideView(), files, 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->addingPhotos(); }, 20000));
  EXPECT_EQ(rows(), "0:8 x:8 p 10:8 p 2:8 1:8 2:8");
  EXPECT_EQ(menuAction("ActionUndo")->text(), "Undo Add 3 Photos");

  // Rows dragged within the list move as a block.
  std::unique_ptr<QMimeData> dragged(window->slides().mimeData(
      {window->slides().index(0, 0), window->slides().index(1, 2), window->slides().index(4, 0)}));
  dropOnList(window->slideView(), *dragged, 5);
  EXPECT_EQ(rows(), "p 10:8 p 2:8 0:8 x:8 1:8 2:8");
  EXPECT_EQ(menuAction("ActionUndo")->text(), "Undo Move 3 Slides");
  dragged.reset(window->slides().mimeData({window->slides().index(0, 0)}));
  dropOnList(window->slideView(), *dragged, 6);
  EXPECT_EQ(rows(), "p 2:8 0:8 x:8 1:8 2:8 p 10:8");

  // A show dropped opens, after the question about the changes.
  QMimeData show;
  show.setUrls({QUrl::fromLocalFile(showFile())});
  messages.clear();
  answer = kDiscard;
  dropOnList(window->slideView(), show, 0);
  EXPECT_EQ(rows(), "0:8 1:8 2:8");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].kind, MessageKind::UnsavedChanges);
}

const char kRecoveryChild[] = "ShowRecoveryChild.DISABLED_ChangesTheShowAndWaitsToBeKilled";

// The child: a window that adds the photos of REELCRAFT_CHILD_FOLDER, says
// "ready" once its recovery file is written, and waits to be killed. Run
// only by the test below.
TEST(ShowRecoveryChild, DISABLED_ChangesTheShowAndWaitsToBeKilled) {
  const QString folder = childFolder();
  ASSERT_FALSE(folder.isEmpty());
  setMessageHandler([](MessageKind, const QString&) { return kYes; });
  const QStringList photos = childPhotos(folder);
  setPhotoChooser([photos] { return photos; });
  MainWindow window{SettingsStore(settingsIn(folder))};
  window.show();
  QTest::mouseClick(window.button(C::AddPhoto), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.addingPhotos(); }, 20000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(window.recoveryPath()); }, 20000));
  std::printf("ready\n");
  std::fflush(stdout);
  QTest::qWait(60000);
  ADD_FAILURE() << "not killed";
}

TEST(ShowRecovery, AKilledWindowsShowIsOfferedAtTheNextStart) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir().mkpath(dir.filePath("photos")));
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(patternImage(40, 30, i).save(dir.filePath(QString("photos/%1.png").arg(i))));
  QProcess child;
  startChildTest(child, dir.path(), kRecoveryChild);
  ASSERT_TRUE(child.waitForStarted());
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return child.readAllStandardOutput().contains("ready"); }, 30000))
      << child.readAllStandardError().toStdString();
  ::kill(pid_t(child.processId()), SIGKILL);
  ASSERT_TRUE(child.waitForFinished(10000));

  std::vector<Message> messages;
  setMessageHandler([&](MessageKind kind, const QString& text) {
    messages.push_back({kind, text});
    return kYes;
  });
  MainWindow window{SettingsStore(settingsIn(dir.path()))};
  ASSERT_TRUE(QFileInfo::exists(window.recoveryPath()));
  window.offerRecovery();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "Reelcraft ended without saving the show Untitled. Restore it?");
  ASSERT_EQ(window.slides().rowCount(), 3);
  EXPECT_EQ(window.slides().row(2).path, dir.filePath("photos/2.png"));
  EXPECT_TRUE(window.isWindowModified());
  // Closed normally (the changes discarded), it leaves no recovery file.
  window.show();
  window.close();
  EXPECT_FALSE(QFileInfo::exists(window.recoveryPath()));
  setMessageHandler({});
}

}  // namespace
}  // namespace reelcraft::ui::test
