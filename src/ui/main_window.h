#pragma once

#include <QMainWindow>
#include <QPixmap>
#include <QUndoStack>
#include <memory>
#include <random>

#include "app/conversion_job.h"
#include "app/settings.h"
#include "app/show_file.h"
#include "ui/slide_list_model.h"

class QAction;
class QMenu;
class QLabel;
class QProgressBar;
class QTimer;
class QTableView;
class QToolButton;

namespace reelcraft::ui {

class ThumbnailLoader;

// The program's window: the menu bar, the slide list in the middle, the
// commands above it and at its right, the status line and a progress bar
// below. It reads the settings from `store` when it is made and writes them
// back once, when it closes.
//
// It holds one show: the slides and the output options, kept in a show file
// once saved. Every change to the slides can be undone; the title names the
// show and marks unsaved changes, and New, Open and closing ask whether to
// save them first.
//
// With "fit the show to the music" on, the list holds the photo durations
// the video will use: the show is fitted when the option is turned on, when
// the tracks or the frame rate change (OK in the options), and again with
// every later change of the slides, as part of that change, so that one Undo
// takes back both. Convert fits it too, and refuses music too short for it.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // Every command of the window, each a button with its own shortcut.
  enum class Command {
    Transition,      // Ctrl+T: the defaults for new slides
    AddPhoto,        // Ctrl+I, and Enter: the window's default command
    Options,         // Ctrl+Shift+O: the output options
    Preview,         // F5
    Convert,         // Ctrl+R: Convert, or Stop while converting
    Help,            // F1
    MoveUp,          // Ctrl+Up
    MoveDown,        // Ctrl+Down
    Delete,          // Delete
    Clear,           // Ctrl+Shift+Delete
    ItemProperties,  // F2: the selected slides' properties
    HomePage,
    About,
  };

  explicit MainWindow(SettingsStore store, QWidget* parent = nullptr);
  ~MainWindow() override;

  QAction* action(Command command) const;
  QToolButton* button(Command command) const;
  SlideListModel& slides() { return slides_; }
  QTableView* slideView() const { return view_; }
  QLabel* statusLine() const { return status_; }
  QProgressBar* progressBar() const { return progress_; }

  // The settings in use. A dialog that changes them calls applySettings()
  // when it closes.
  Settings& settings() { return settings_; }
  // Shows the settings: the status line, and the thumbnails with their row
  // height, or one-line rows without them. Measures the music when its
  // tracks changed.
  void applySettings();

  bool converting() const { return conversion_ != nullptr; }
  bool addingPhotos() const { return !adding_.empty(); }

  // The show's file, empty until the show is saved.
  const QString& showPath() const { return showPath_; }
  // Whether the show has changes its file does not have.
  bool showModified() const;
  QUndoStack& undoStack() { return undo_; }
  // Opens the show at `path` in place of the one in the window, without
  // asking about unsaved changes. A show that cannot be read is reported
  // and the window's show stays as it was; missing photos and values that
  // took their defaults are reported too. True when it was opened.
  bool openShow(const QString& path);
  // Saves the show to `path`, which becomes its file; reports why not when
  // it cannot. True when it was saved.
  bool saveShow(const QString& path);

  // A few seconds after each change the show goes to a recovery file beside
  // the settings, which a normal close removes. When one is left by a run
  // that crashed or was killed, offerRecovery() asks whether to restore it.
  QString recoveryPath() const;
  void offerRecovery();
  // Closes without asking about unsaved changes, which stay in the recovery
  // file for the next start: for a signal, when nobody may be there to answer.
  void closeKeepingRecovery();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static constexpr int kThumbnailSize = 64;
  static constexpr int kRecoveryDelayMs = 2000;

  // The commands and the layout (main_window_layout.cpp).
  void createCommands();
  void layOut();
  void updateStatusBar();
  // The window's size and place and the list's column widths, from the
  // settings and into them.
  void restoreLayout();
  void rememberLayout();
  void updateProgressVisibility();
  QList<int> selectedRows() const;
  void selectRows(const QList<int>& rows);

  // The show as a document (main_window_show.cpp).
  void createMenus();
  void fillRecentMenu();
  void rememberShow(const QString& path);
  void updateTitle();
  // Asks what becomes of unsaved changes: true when the show may be set
  // aside (saved, or discarded).
  bool settleChanges();
  void newShow();
  void chooseAndOpenShow();
  bool save();
  bool chooseAndSaveAs();
  Show currentShow() const;
  // Makes `show` the window's, its file `path`, with nothing to undo.
  void setShow(Show show, const QString& path);
  // Records a change of the slides made since they were `before` as the
  // command `text`, for undo; nothing when they are the same.
  // While the show is fitted to the music, a change is fitted again first.
  void recordChange(const QString& text, std::vector<SlideRow> before);
  // With the fit to the music on, gives the slides the photo durations that
  // end the show with the music. False when the music cannot be read or is
  // too short for the slides, which then stay as they are; with `tell`, a
  // warning says why.
  bool fitSlidesToMusic(bool tell);
  void writeRecovery();

  void addPhotos();
  // Adds the photos at `paths` before row `at`, in their order.
  void addPaths(const QStringList& paths, int at);
  // Drag and drop: rows moved as a block; files and folders from a file
  // manager added before row `at` (a folder as the unattended run scans it),
  // a show file opened.
  void moveRowsTo(const QList<int>& rows, int at);
  void addDropped(const QList<QUrl>& urls, int at);
  SlideRow newRow(const QString& path) const;
  void thumbnailReady(ThumbnailLoader* loader, int index, const QImage& thumbnail);
  void addingFinished(ThumbnailLoader* loader);
  // Drops the photos still being added; those in the list stay.
  void cancelAdding();
  // What the list shows for a photo that has no thumbnail: it is missing, or
  // it cannot be read.
  const QPixmap& placeholder(const QString& path);

  void moveUp();
  void moveDown();
  void deleteSelected();
  void clearList();

  // The dialogs and the preview (main_window_dialogs.cpp).
  void editTransition();
  void editOptions();
  void editSelectedSlides();
  void preview();

  void convertOrStop();
  // The Convert button, or the Stop button it becomes while converting.
  void showConvertButton(bool stop);
  void conversionFinished();
  void showHelp();
  void showHomePage();
  // Opens `what` at `url` with the desktop's viewer, or says where it is when
  // no viewer could be started.
  void openInViewer(const QUrl& url, const QString& what);
  void showAbout();

  SettingsStore store_;
  Settings settings_;
  SlideListModel slides_;
  mutable std::mt19937 random_;  // draws the random transitions of new slides

  QUndoStack undo_;
  QString showPath_;
  OutputOptions savedOutput_;  // the output options the show's file holds
  static constexpr int kRecentShows = 10;
  QMenu* recentMenu_ = nullptr;
  QTimer* recoveryTimer_ = nullptr;
  bool restored_ = false;      // the show came from the recovery file, unsaved
  bool keepRecovery_ = false;  // closing for a signal
  QJsonObject unknownFields_, unknownOutputFields_;  // of the show's file, kept for saving

  QTableView* view_ = nullptr;
  QLabel* status_ = nullptr;
  QProgressBar* progress_ = nullptr;
  std::vector<QAction*> actions_;
  std::vector<QToolButton*> buttons_;

  // A batch of photos being added: its loader (a child of the window), the
  // row its first photo goes to and the slides before it, for undo.
  struct Adding {
    ThumbnailLoader* loader;
    int at;
    std::vector<SlideRow> before;
  };
  std::vector<Adding> adding_;
  ThumbnailLoader* showThumbnails_ = nullptr;  // those of the show opened, a child
  QPixmap unreadable_, missing_;

  // The music's tracks as last measured, their total length in seconds or
  // why it is not known, and whether the slides could be fitted to it.
  QStringList measuredTracks_;
  double musicSeconds_ = 0;
  QString musicProblem_;
  bool musicFits_ = true;

  // The conversion running, if any: the window owns it, and with it its
  // threads.
  std::unique_ptr<ConversionJob> conversion_;
  // Closing waits for the conversion to end at its next frame.
  bool closing_ = false;
};

}  // namespace reelcraft::ui
