#pragma once

#include <QMainWindow>
#include <QPixmap>
#include <memory>
#include <random>

#include "app/conversion_job.h"
#include "app/settings.h"
#include "ui/slide_list_model.h"

class QAction;
class QLabel;
class QProgressBar;
class QTableView;
class QToolButton;

namespace reelcraft::ui {

class ThumbnailLoader;

// The program's window: the slide list in the middle, the commands above it
// and at its right, the status line and a progress bar below. It reads the
// settings from `store` when it is made and writes them back once, when it
// closes.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // Every command of the window, each a button with its own shortcut.
  enum class Command {
    Transition,      // Ctrl+T: the defaults for new slides
    AddPhoto,        // Ctrl+O, and Enter: the window's default command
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
  // height, or one-line rows without them.
  void applySettings();

  bool converting() const { return conversion_ != nullptr; }
  bool addingPhotos() const { return !loaders_.empty(); }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static constexpr int kThumbnailSize = 64;

  // The commands and the layout (main_window_layout.cpp).
  void createCommands();
  void layOut();
  void updateStatusBar();
  void updateProgressVisibility();
  QList<int> selectedRows() const;
  void selectRows(const QList<int>& rows);

  void addPhotos();
  void addPhotoRow(const QString& path, const QPixmap& thumbnail);
  void thumbnailReady(ThumbnailLoader* loader, int index, const QImage& thumbnail);
  void addingFinished(ThumbnailLoader* loader);
  // Drops the photos still being added; those in the list stay.
  void cancelAdding();
  const QPixmap& unreadablePlaceholder();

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
  std::mt19937 random_;  // draws the random transitions of new slides

  QTableView* view_ = nullptr;
  QLabel* status_ = nullptr;
  QProgressBar* progress_ = nullptr;
  std::vector<QAction*> actions_;
  std::vector<QToolButton*> buttons_;

  std::vector<ThumbnailLoader*> loaders_;  // the batches being added, children of the window
  QPixmap placeholder_;

  // The conversion running, if any: the window owns it, and with it its
  // threads.
  std::unique_ptr<ConversionJob> conversion_;
  // Closing waits for the conversion to end at its next frame.
  bool closing_ = false;
};

}  // namespace reelcraft::ui
