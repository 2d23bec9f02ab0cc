/*
 * Implements the main window's behaviour: adding photos, editing the slide list, starting and
 * stopping a conversion, closing, and help. Every list edit takes slides_.snapshot(), changes
 * slides_, then hands the snapshot to recordChange as the undo state. Photos added with thumbnails
 * arrive asynchronously from a ThumbnailLoader; each batch waits in adding_ with its insert
 * position and snapshot until it finishes or is cancelled. A conversion lives in conversion_ from
 * convertOrStop until conversionFinished releases it, and a close waits for it through closing_.
 */
#include "ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QProgressBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <ctime>

#include "app/conversion_report.h"
#include "app/slide_look_defaults.h"
#include "app/soundtrack.h"
#include "media/image_reader.h"
#include "media/media_error.h"
#include "ui/help.h"
#include "ui/message_box.h"
#include "ui/photo_file_dialog.h"
#include "ui/slide_list_change.h"
#include "ui/thumbnail_loader.h"

namespace reelcraft::ui {

// random_ is seeded from the clock, so the draws newRow makes for new slides differ from one run
// to the next.
MainWindow::MainWindow(SettingsStore store, QWidget* parent)
    : QMainWindow(parent),
      store_(std::move(store)),
      random_(static_cast<unsigned>(std::time(nullptr))) {
  settings_ = store_.load();
  // Kept as loaded, before anything this session changes in settings_.
  savedOutput_ = settings_.outputOptions();
  createCommands();
  createMenus();
  layOut();
  applySettings();
  recoveryTimer_ = new QTimer(this);
  recoveryTimer_->setSingleShot(true);
  recoveryTimer_->setInterval(kRecoveryDelayMs);
  connect(recoveryTimer_, &QTimer::timeout, this, &MainWindow::writeRecovery);
  restoreLayout();
  connect(&undo_, &QUndoStack::cleanChanged, this, &MainWindow::updateTitle);
  connect(&undo_, &QUndoStack::indexChanged, this, &MainWindow::updateStatusBar);
  // Each undo index change restarts the single-shot timer, so writeRecovery runs once,
  // kRecoveryDelayMs after the last of a burst of edits.
  connect(&undo_, &QUndoStack::indexChanged, recoveryTimer_, qOverload<>(&QTimer::start));
  updateTitle();
  progress_->hide();
  // Enter then presses Add Photo, the window's default command.
  view_->setFocus();
}

MainWindow::~MainWindow() {
  // A window destroyed without closing still ends its work first: the
  // conversion at its next frame.
  cancelAdding();
  delete showThumbnails_;
  conversion_.reset();
}

QAction* MainWindow::action(Command command) const {
  // Both arrays are indexed by the Command enumerator's value.
  return actions_[std::size_t(command)];
}

QToolButton* MainWindow::button(Command command) const {
  return buttons_[std::size_t(command)];
}

void MainWindow::applySettings() {
  // measuredTracks_ is updated before measuring, so a list that fails is not measured again on
  // every call; a MediaError thrown by trackSeconds leaves musicSeconds_ at 0 and keeps the
  // message for the status bar.
  if (settings_.music != measuredTracks_) {
    measuredTracks_ = settings_.music;
    musicSeconds_ = 0;
    musicProblem_.clear();
    try {
      for (const double seconds : trackSeconds({settings_.music})) musicSeconds_ += seconds;
    } catch (const MediaError& e) {
      musicProblem_ = e.message();
    }
  }
  slides_.setShowThumbnails(settings_.showThumb);
  QHeaderView* rows = view_->verticalHeader();
  // A row with a thumbnail has room for its picture and the grid line below.
  const int height = settings_.showThumb ? kThumbnailSize + 1 : view_->fontMetrics().height() + 6;
  rows->setMinimumSectionSize(height);
  rows->setDefaultSectionSize(height);
  updateStatusBar();
}

void MainWindow::updateStatusBar() {
  QString text = QStringLiteral("Files: %1 | Output file: %2 | Resolution: %3 x %4")
                     .arg(slides_.rowCount())
                     .arg(settings_.fileName)
                     .arg(settings_.resX)
                     .arg(settings_.resY);
  // The format where it is not the AVI the name has always stood for.
  if (const Container format = settings_.outputOptions().container(); format != Container::Avi)
    text += QStringLiteral(" | Format: %1").arg(QLatin1String(containerInfo(format).name));
  if (!settings_.music.isEmpty()) {
    text += QStringLiteral(" | Music: %1")
                .arg(musicProblem_.isEmpty() ? clockText(musicSeconds_) : tr("cannot be read"));
    if (settings_.fitMusic && !musicFits_) text += tr(", too short to fit the show");
  }
  status_->setText(text);
}

void MainWindow::updateProgressVisibility() {
  // The bar serves both conversion and photo loading, so it hides only when neither runs, and is
  // reset to 0 then so it starts empty next time.
  const bool busy = converting() || addingPhotos();
  progress_->setVisible(busy);
  if (!busy) progress_->setValue(0);
}

QList<int> MainWindow::selectedRows() const {
  QList<int> rows;
  for (const QModelIndex& index : view_->selectionModel()->selectedRows()) rows << index.row();
  // Sorted ascending whatever order the user selected in, so front() is the first row and back()
  // the last.
  std::sort(rows.begin(), rows.end());
  return rows;
}

void MainWindow::selectRows(const QList<int>& rows) {
  QItemSelection selection;
  for (int r : rows)
    selection.select(slides_.index(r, 0), slides_.index(r, SlideListModel::ColumnCount - 1));
  // Each row is selected across all its columns; an empty list just clears the selection.
  view_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  if (!rows.isEmpty())
    view_->selectionModel()->setCurrentIndex(slides_.index(rows.front(), 0),
                                             QItemSelectionModel::NoUpdate);
}

// --- Adding photos ------------------------------------------------------------

void MainWindow::addPhotos() {
  QStringList paths = choosePhotos(this, settings_.photoFolder);
  if (paths.isEmpty()) {
    updateStatusBar();
    return;
  }
  // The chooser next opens in the folder of the first chosen photo.
  settings_.photoFolder = QFileInfo(paths.front()).absolutePath();
  sortNaturally(paths);
  // After the selected row, when there is one.
  const QList<int> selected = selectedRows();
  // With rows 2 and 5 selected the photos go in at 6; with nothing selected, at the end.
  addPaths(paths, selected.isEmpty() ? slides_.rowCount() : selected.back() + 1);
}

void MainWindow::moveRowsTo(const QList<int>& rows, int at) {
  if (rows.isEmpty()) return;
  std::vector<SlideRow> before = slides_.snapshot();
  // moveTo returns the rows' new positions, which become the selection.
  selectRows(slides_.moveTo(rows, at));
  recordChange(rows.size() == 1 ? tr("Move Slide") : tr("Move %1 Slides").arg(rows.size()),
               std::move(before));
}

void MainWindow::addDropped(const QList<QUrl>& urls, int at) {
  QStringList files;
  QStringList photos;
  for (const QUrl& url : urls) {
    // Non-local URLs are skipped.
    if (!url.isLocalFile()) continue;
    const QString path = url.toLocalFile();
    if (QFileInfo(path).suffix().compare(QLatin1String(kShowSuffix), Qt::CaseInsensitive) == 0) {
      // A show dropped opens, in place of the one in the window.
      if (settleChanges()) openShow(path);
      // A show anywhere in the drop ends the loop, so files collected before it are not added.
      return;
    }
    if (QFileInfo(path).isDir())
      photos << scanFolder(path, imageContentProblem);
    else
      files << path;
  }
  sortNaturally(files);
  addPaths(files + photos, at);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Any drag carrying URLs is accepted; what they hold is sorted out on drop.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  // A drop on the window always appends at the end.
  addDropped(event->mimeData()->urls(), slides_.rowCount());
  event->acceptProposedAction();
}

void MainWindow::addPaths(const QStringList& paths, int at) {
  // An empty list adds nothing and records no change.
  if (paths.isEmpty()) return;
  if (!settings_.showThumb) {
    // Without thumbnails nothing is read: every chosen path becomes a row.
    std::vector<SlideRow> before = slides_.snapshot();
    std::vector<SlideRow> rows;
    for (const QString& path : paths) rows.push_back(newRow(path));
    slides_.insert(at, std::move(rows));
    recordChange(addPhotosText(int(paths.size())), std::move(before));
    return;
  }
  // Margins take the list's own background, so the thumbnail sits in it.
  const QColor background = view_->palette().color(QPalette::Base);
  auto* loader = new ThumbnailLoader(paths, background, this);
  // The snapshot taken here, before any of the batch's rows arrive, is the undo state for the
  // whole batch.
  adding_.push_back({loader, at, slides_.snapshot()});
  connect(loader, &ThumbnailLoader::ready, this,
          [this, loader](int index, const QImage& t) { thumbnailReady(loader, index, t); });
  // Queued, so addingFinished runs from the event loop rather than inside the loader's own emit.
  connect(
      loader, &ThumbnailLoader::finished, this, [this, loader] { addingFinished(loader); },
      Qt::QueuedConnection);
  progress_->setValue(0);
  updateProgressVisibility();
}

SlideRow MainWindow::newRow(const QString& path) const {
  const NewSlideDefaults defaults{settings_.timePhoto, settings_.timeTrans, settings_.randomTrans,
                                  settings_.transEffect};
  // The shift clears the top bit of the draw, so a draw of at most 32 bits becomes a non-negative
  // int; newSlideRow and giveNewSlideLook both draw from this one sequence.
  const auto draw = [this] { return int(random_() >> 1); };
  SlideRow row = newSlideRow(path, defaults, draw);
  giveNewSlideLook(row, newSlideLook(settings_), draw);
  return row;
}

void MainWindow::thumbnailReady(ThumbnailLoader* loader, int index, const QImage& thumbnail) {
  const auto batch = std::find_if(adding_.begin(), adding_.end(),
                                  [loader](const Adding& a) { return a.loader == loader; });
  // A signal from a batch no longer in adding_, such as one already cancelled, adds nothing.
  if (batch == adding_.end()) return;
  SlideRow row = newRow(loader->path(index));
  row.imageIndex = slides_.reserveThumbnails(1);
  slides_.setThumbnail(row.imageIndex,
                       thumbnail.isNull() ? placeholder(row.path) : QPixmap::fromImage(thumbnail));
  // Placed at the batch's position plus the photo's index: with the batch at 3, index 4 goes to
  // row 7.
  slides_.insert(batch->at + index, {std::move(row)});
  updateStatusBar();
  // For example, index 4 of 10 photos shows 40 percent.
  progress_->setValue(index * 100 / loader->count());
}

void MainWindow::addingFinished(ThumbnailLoader* loader) {
  const auto batch = std::find_if(adding_.begin(), adding_.end(),
                                  [loader](const Adding& a) { return a.loader == loader; });
  // The lookup fails when cancelAdding has already recorded the batch; the loader is released
  // either way.
  if (batch != adding_.end()) {
    std::vector<SlideRow> before = std::move(batch->before);
    adding_.erase(batch);
    // All the batch's photos become one undo step.
    recordChange(addPhotosText(loader->count()), std::move(before));
  }
  loader->cancelAndDeleteLater();
  updateProgressVisibility();
  updateStatusBar();
}

void MainWindow::cancelAdding() {
  // The photos added so far stay, as one change.
  for (Adding& batch : adding_) {
    batch.loader->cancelAndDeleteLater();
    // Rows now less rows in the snapshot: 10 before and 14 now records 4.
    const int added = slides_.rowCount() - int(batch.before.size());
    if (added > 0) recordChange(addPhotosText(added), std::move(batch.before));
  }
  adding_.clear();
  updateProgressVisibility();
}

const QPixmap& MainWindow::placeholder(const QString& path) {
  const bool missing = !QFileInfo::exists(path);
  // Two pictures are drawn on first use and cached: one for a path that does not exist, one for a
  // file that exists but gave no thumbnail.
  QPixmap& picture = missing ? missing_ : unreadable_;
  if (picture.isNull()) {
    QImage image(kThumbnailSize, kThumbnailSize, QImage::Format_RGB32);
    image.fill(view_->palette().color(QPalette::Base));
    QPainter painter(&image);
    const QColor ink = view_->palette().color(QPalette::PlaceholderText);
    painter.setPen(QPen(ink, 1, Qt::DashLine));
    painter.drawRect(image.rect().adjusted(2, 2, -3, -3));
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(image.rect(), Qt::AlignCenter | Qt::TextWordWrap,
                     missing ? tr("Missing photo") : tr("Cannot read photo"));
    painter.end();
    picture = QPixmap::fromImage(image);
  }
  return picture;
}

// --- Editing the list --------------------------------------------------------------

void MainWindow::moveUp() {
  std::vector<SlideRow> before = slides_.snapshot();
  selectRows(slides_.moveUp(selectedRows()));
  recordChange(tr("Move Up"), std::move(before));
  // Focus returns to the list so the keyboard can repeat the move.
  view_->setFocus();
}

void MainWindow::moveDown() {
  std::vector<SlideRow> before = slides_.snapshot();
  selectRows(slides_.moveDown(selectedRows()));
  recordChange(tr("Move Down"), std::move(before));
  view_->setFocus();
}

void MainWindow::deleteSelected() {
  const QList<int> rows = selectedRows();
  if (rows.isEmpty()) return;
  std::vector<SlideRow> before = slides_.snapshot();
  slides_.remove(rows);
  recordChange(deleteSlidesText(int(rows.size())), std::move(before));
  // The row that now stands where the first deleted one stood, so that
  // Delete again goes on deleting.
  const int next = std::min(rows.front(), slides_.rowCount() - 1);
  selectRows(next >= 0 ? QList<int>{next} : QList<int>{});
  updateStatusBar();
}

void MainWindow::clearList() {
  // Pending batches are cancelled first, so their photos are recorded as a change of their own
  // before Clear takes its snapshot.
  cancelAdding();
  std::vector<SlideRow> before = slides_.snapshot();
  // The thumbnails stay, for undo.
  slides_.setRows({});
  recordChange(tr("Clear"), std::move(before));
  updateStatusBar();
}

// --- Converting ------------------------------------------------------------------

void MainWindow::convertOrStop() {
  if (conversion_) {
    // Takes effect when the slide being written is done.
    conversion_->stop();
    showConvertButton(false);
    return;
  }
  // The checks run in this order and the first that fails shows its warning and starts nothing.
  if (addingPhotos()) {
    showMessage(this, MessageKind::Warning,
                tr("Photos are still being added to the list. Convert when they are all in."));
    return;
  }
  if (slides_.rowCount() < 2) {
    showMessage(this, MessageKind::Warning, QString::fromLatin1(kTooFewSlides));
    return;
  }
  if (const QStringList missing = missingPhotos(slides_.snapshot()); !missing.isEmpty()) {
    showMessage(this, MessageKind::Warning, missingPhotosMessage(missing));
    return;
  }
  {
    std::vector<SlideRow> before = slides_.snapshot();
    // fitSlidesToMusic may change the durations; false stops here before anything is written.
    if (!fitSlidesToMusic(true)) return;
    recordChange(tr("Fit to Music"), std::move(before));
  }
  // Stored back so the status bar and the replace question show the name that will be written.
  settings_.fileName = prepareOutputName(settings_.fileName);
  updateStatusBar();
  if (QFileInfo::exists(settings_.fileName) &&
      !showMessage(
          this, MessageKind::Question,
          QStringLiteral("File %1 exists. Do you want to replace it?").arg(settings_.fileName)))
    return;

  showConvertButton(true);
  // The show as it stands: edits from now on are for the next conversion.
  conversion_ = std::make_unique<ConversionJob>(slides_.snapshot(), settings_.outputOptions());
  connect(conversion_.get(), &ConversionJob::progress, progress_, &QProgressBar::setValue);
  connect(conversion_.get(), &ConversionJob::finished, this, &MainWindow::conversionFinished);
  conversion_->start();
  progress_->setValue(0);
  updateProgressVisibility();
}

void MainWindow::showConvertButton(bool stop) {
  QAction* convert = action(Command::Convert);
  convert->setText(stop ? tr("Stop") : tr("Convert"));
  convert->setIcon(
      QIcon(stop ? QStringLiteral(":/icons/stop.svg") : QStringLiteral(":/icons/convert.svg")));
  button(Command::Convert)->setAccessibleName(convert->text());
}

void MainWindow::conversionFinished() {
  // Called by the job's own signal: it goes once the signal is through.
  ConversionJob* job = conversion_.release();
  job->deleteLater();
  showConvertButton(false);
  progress_->setValue(100);
  updateProgressVisibility();
  // closing_ makes closeEvent skip settleChanges, and with conversion_ now empty the second close
  // completes.
  if (closing_) {
    close();
    return;
  }
  const ConversionResult& result = job->result();
  const QString text = reportConversion(result, job->options().resolution, ReportFor::Window).text;
  if (result.outcome == ConversionResult::Outcome::Failed) {
    showMessage(this, MessageKind::Warning, text);
  } else if (result.framesWritten == 0) {
    showMessage(this, MessageKind::Information, text);
  } else {
    // A video to watch: the box offers to open it, or the folder that holds it.
    switch (showMessage(this, MessageKind::VideoWritten, text)) {
      case kOpenVideo:
        openInViewer(QUrl::fromLocalFile(result.fileName), tr("The video"));
        break;
      case kOpenFolder:
        openInViewer(QUrl::fromLocalFile(QFileInfo(result.fileName).absolutePath()),
                     tr("The folder"));
        break;
    }
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Asked once: a window waiting for its conversion to end is past that.
  if (!closing_ && !keepRecovery_ && !settleChanges()) {
    event->ignore();
    return;
  }
  cancelAdding();
  if (conversion_) {
    // The conversion ends at its next frame, its video renamed over the
    // output; the window closes when it has.
    closing_ = true;
    conversion_->abort();
    event->ignore();
    return;
  }
  recoveryTimer_->stop();
  // The recovery file is kept only when keepRecovery_ asks for it.
  if (!keepRecovery_) QFile::remove(recoveryPath());
  rememberLayout();
  try {
    store_.save(settings_);
  } catch (const SettingsError& e) {
    // A failed save is reported, but the window still closes.
    showMessage(this, MessageKind::Warning, QString::fromUtf8(e.what()));
  }
  event->accept();
}

// --- Help, home page, about ------------------------------------------------------

void MainWindow::showHelp() {
  const QString manual = findManual(QCoreApplication::applicationDirPath());
  // An empty path means neither candidate location holds the manual.
  if (manual.isEmpty()) {
    showMessage(this, MessageKind::Warning,
                tr("The manual is not installed beside the program (%1).")
                    .arg(QCoreApplication::applicationDirPath()));
    return;
  }
  openInViewer(QUrl::fromLocalFile(manual), tr("The manual"));
}

void MainWindow::showHomePage() {
  const QUrl url = homePage(QCoreApplication::applicationDirPath());
  // An empty URL means there is neither a home page nor a manual to open.
  if (url.isEmpty())
    showMessage(this, MessageKind::Warning, tr("The program's home page is not known."));
  else
    openInViewer(url, url.isLocalFile() ? tr("The manual") : tr("The home page"));
}

void MainWindow::openInViewer(const QUrl& url, const QString& what) {
  // When no viewer starts, the message gives the path or address so the user can open it.
  if (!QDesktopServices::openUrl(url))
    showMessage(this, MessageKind::Warning, cannotOpenMessage(what, url));
}

void MainWindow::showAbout() {
  showMessage(this, MessageKind::Information, aboutText());
}

}  // namespace reelcraft::ui
