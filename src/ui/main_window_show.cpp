// The main window's show as a document: the menu bar, its file (New, Open,
// Save), the title with its modified mark, and undo.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QTimer>

#include "app/soundtrack.h"
#include "ui/main_window.h"
#include "ui/message_box.h"
#include "ui/photo_file_dialog.h"
#include "ui/slide_list_change.h"
#include "ui/thumbnail_loader.h"

namespace reelcraft::ui {

namespace {

// The field of a recovery file that names the show's own file.
const QString kRecoveredFrom = QStringLiteral("recoveredFrom");

// The show's name as the title and the questions give it.
QString showName(const QString& path) {
  // The file name with its suffix and without its folder; a show that has no file yet is
  // "Untitled".
  return path.isEmpty() ? QObject::tr("Untitled") : QFileInfo(path).fileName();
}

}  // namespace

// Must come after createCommands: the Edit, Slides and Help menus reuse the command actions, so a
// menu entry and its button trigger the same action with the same key.
void MainWindow::createMenus() {
  // slot is generic, so add takes either a member function or a lambda; it connects the new entry,
  // names it and gives it its key.
  const auto add = [this](QMenu* menu, const char* name, const QString& text,
                          const QKeySequence& key, auto slot) {
    QAction* a = menu->addAction(text);
    connect(a, &QAction::triggered, this, slot);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(key);
    return a;
  };
  QMenu* file = menuBar()->addMenu(tr("&File"));
  file->setObjectName(QStringLiteral("FileMenu"));
  add(file, "ActionNew", tr("&New"), QKeySequence::New, &MainWindow::newShow);
  add(file, "ActionOpen", tr("&Open..."), QKeySequence::Open, &MainWindow::chooseAndOpenShow);
  // Filled afresh each time it opens, so it lists settings_.recentShows as they stand at that
  // moment.
  recentMenu_ = file->addMenu(tr("Open &Recent"));
  recentMenu_->setObjectName(QStringLiteral("RecentMenu"));
  connect(recentMenu_, &QMenu::aboutToShow, this, &MainWindow::fillRecentMenu);
  recentMenu_->setEnabled(!settings_.recentShows.isEmpty());
  add(file, "ActionSave", tr("&Save"), QKeySequence::Save, &MainWindow::save);
  // Some desktops give Save As no key of their own.
  const QList<QKeySequence> saveAs = QKeySequence::keyBindings(QKeySequence::SaveAs);
  add(file, "ActionSaveAs", tr("Save &As..."),
      saveAs.value(0, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)),
      &MainWindow::chooseAndSaveAs);
  file->addSeparator();
  // Quit goes through close(), so closeEvent runs and can ask about unsaved changes.
  add(file, "ActionQuit", tr("&Quit"), QKeySequence::Quit, &MainWindow::close);

  QMenu* edit = menuBar()->addMenu(tr("&Edit"));
  edit->setObjectName(QStringLiteral("EditMenu"));
  // The undo and redo actions follow the stack: they are disabled when there is nothing to undo or
  // redo, and their text adds the name of the command.
  QAction* undo = undo_.createUndoAction(this, tr("Undo"));
  undo->setObjectName(QStringLiteral("ActionUndo"));
  undo->setShortcut(QKeySequence::Undo);
  QAction* redo = undo_.createRedoAction(this, tr("Redo"));
  redo->setObjectName(QStringLiteral("ActionRedo"));
  redo->setShortcut(QKeySequence::Redo);
  edit->addAction(undo);
  edit->addAction(redo);
  edit->addSeparator();
  add(edit, "ActionSelectAll", tr("Select &All"), QKeySequence::SelectAll,
      [this] { view_->selectAll(); });
  edit->addAction(action(Command::Delete));
  edit->addAction(action(Command::Clear));

  QMenu* slides = menuBar()->addMenu(tr("&Slides"));
  slides->setObjectName(QStringLiteral("SlidesMenu"));
  for (Command c : {Command::AddPhoto, Command::MoveUp, Command::MoveDown, Command::ItemProperties})
    slides->addAction(action(c));
  QMenu* sort = slides->addMenu(tr("S&ort"));
  sort->setObjectName(QStringLiteral("SortMenu"));
  // Plain literals: tr(text) translates them where they are used, and with their spaces removed
  // they also name the actions, e.g. "SortbyName".
  const std::pair<const char*, SlideOrder> orders[] = {
      {"Sort by Name", SlideOrder::Name},
      {"Sort by Date Taken", SlideOrder::DateTaken},
      {"Sort by File Date", SlideOrder::FileDate}};
  for (const auto& [text, order] : orders) {
    QAction* a = sort->addAction(tr(text));
    a->setObjectName(QString::fromLatin1(text).remove(' '));
    connect(a, &QAction::triggered, this, [this, text, order] {
      std::vector<SlideRow> before = slides_.snapshot();
      std::vector<SlideRow> rows = before;
      // The sort works on a copy, so before keeps the order that Undo goes back to.
      sortSlides(rows, order);
      slides_.setRows(std::move(rows));
      // recordChange fits the sorted slides to the music when that is on, then pushes one undo
      // step; a sort that changes nothing pushes none.
      recordChange(tr(text), std::move(before));
    });
  }
  slides->addSeparator();
  for (Command c : {Command::Transition, Command::Options}) slides->addAction(action(c));
  slides->addSeparator();
  for (Command c : {Command::Preview, Command::Convert}) slides->addAction(action(c));

  QMenu* help = menuBar()->addMenu(tr("&Help"));
  help->setObjectName(QStringLiteral("HelpMenu"));
  for (Command c : {Command::Help, Command::HomePage, Command::About}) help->addAction(action(c));
}

// Rebuilt on each aboutToShow; clear() also deletes the old actions, and their connections go with
// them.
void MainWindow::fillRecentMenu() {
  recentMenu_->clear();
  for (const QString& path : settings_.recentShows) {
    connect(recentMenu_->addAction(QDir::toNativeSeparators(path)), &QAction::triggered, this,
            [this, path] {
              // Asks about unsaved changes only once an entry is chosen; Cancel leaves the
              // window's show as it is.
              if (settleChanges()) openShow(path);
            });
  }
  recentMenu_->setEnabled(!settings_.recentShows.isEmpty());
}

void MainWindow::rememberShow(const QString& path) {
  // Made absolute, so one file reached through different relative paths is listed only once.
  const QString full = QFileInfo(path).absoluteFilePath();
  QStringList& recent = settings_.recentShows;
  // Removing and then prepending moves a show that is already listed to the top instead of listing
  // it twice; beyond kRecentShows (10) entries, the oldest are dropped.
  recent.removeAll(full);
  recent.prepend(full);
  while (recent.size() > kRecentShows) recent.removeLast();
  recentMenu_->setEnabled(true);
  // The next file dialog starts in the folder of the show last opened or saved.
  settings_.showFolder = QFileInfo(full).absolutePath();
}

QString MainWindow::recoveryPath() const {
  // Sits next to the settings file, so each settings store has its own recovery file.
  return QFileInfo(store_.filePath()).absolutePath() + QLatin1String("/Reelcraft-recovery.") +
         QLatin1String(kShowSuffix);
}

void MainWindow::writeRecovery() {
  // An unmodified show needs no recovery, so any recovery file left is removed instead.
  if (!showModified()) {
    QFile::remove(recoveryPath());
    return;
  }
  Show show = currentShow();
  // The show's own path travels as an extra field, so offerRecovery can give the restored show its
  // file back; for an Untitled show it is empty.
  show.unknownFields.insert(kRecoveredFrom, showPath_);
  try {
    // mkpath creates the settings folder when it does not exist yet, and does nothing when it
    // does.
    QDir().mkpath(QFileInfo(recoveryPath()).absolutePath());
    writeShowFile(recoveryPath(), show);
  } catch (const ShowFileError& e) {
    // Nothing the user could do about it now; the show itself is unharmed.
    qWarning("%s", qUtf8Printable(e.message()));
  }
}

void MainWindow::offerRecovery() {
  const QString path = recoveryPath();
  // Nothing to offer when the last run removed its recovery file.
  if (!QFileInfo::exists(path)) return;
  LoadedShow loaded;
  try {
    loaded = readShowFile(path, settings_);
  } catch (const ShowFileError&) {
    // A recovery file that cannot be read is deleted without asking.
    QFile::remove(path);
    return;
  }
  // take() removes the field, so it is not kept among the unknown fields and written into the
  // show's own file on the next Save.
  const QString from = loaded.show.unknownFields.take(kRecoveredFrom).toString();
  if (showMessage(
          this, MessageKind::Question,
          tr("Reelcraft ended without saving the show %1. Restore it?").arg(showName(from))) !=
      kYes) {
    QFile::remove(path);
    return;
  }
  // The show comes back under its old file name, so Save writes to that file; with an empty name
  // it stays Untitled.
  setShow(std::move(loaded.show), from);
  // setShow has cleared the undo stack and this flag, so setting the flag here is what keeps the
  // restored show marked as modified until it is saved.
  restored_ = true;
  updateTitle();
  // With restored_ set, the show counts as modified, so the recovery file is written again rather
  // than removed and survives another crash.
  writeRecovery();
}

void MainWindow::closeKeepingRecovery() {
  // Set before close(), so that this close counts as one for a signal and the recovery file just
  // written is kept.
  keepRecovery_ = true;
  writeRecovery();
  close();
}

void MainWindow::updateTitle() {
  // Qt shows "[*]" as the modified mark only while windowModified is true, and hides it otherwise,
  // e.g. "Untitled* - Reelcraft" followed by the version.
  setWindowTitle(QStringLiteral("%1[*] - Reelcraft %2")
                     .arg(showName(showPath_), QString::fromLatin1(REELCRAFT_VERSION)));
  setWindowModified(showModified());
}

bool MainWindow::showModified() const {
  // A show counts as changed in three cases: it was restored and not yet saved, its slides differ
  // from the undo stack's clean point, or its output options differ from those last read or saved;
  // undoing back to the clean point with the options unchanged makes it unmodified again.
  return restored_ || !undo_.isClean() || savedOutput_ != settings_.outputOptions();
}

// False only for Cancel, or for a Save that failed or was cancelled in its file dialog.
bool MainWindow::settleChanges() {
  if (!showModified()) return true;
  switch (showMessage(
      this, MessageKind::UnsavedChanges,
      tr("The show %1 has changes that are not saved. Save them?").arg(showName(showPath_)))) {
    case kSave:
      return save();
    case kCancel:
      return false;
    default:
      // Any other answer, such as discarding, lets the changes go.
      return true;
  }
}

Show MainWindow::currentShow() const {
  // The unknown fields of the file that was read go back out, so saving keeps fields this program
  // does not use.
  return {slides_.snapshot(), settings_.outputOptions(), unknownFields_, unknownOutputFields_};
}

void MainWindow::setShow(Show show, const QString& path) {
  // Photos still being added and the thumbnails of the previous show are dropped first, so neither
  // can put thumbnails into the new list.
  cancelAdding();
  if (showThumbnails_) showThumbnails_->cancelAndDeleteLater();
  showThumbnails_ = nullptr;
  slides_.clear();
  if (settings_.showThumb && !show.slides.empty()) {
    // The list shows at once; the thumbnails come in as they are made.
    QStringList paths;
    // One thumbnail slot is reserved per slide, and slide i uses slot first + i; e.g. first 0 with
    // 3 slides gives slots 0, 1 and 2.
    const int first = slides_.reserveThumbnails(int(show.slides.size()));
    for (std::size_t i = 0; i < show.slides.size(); ++i) {
      show.slides[i].imageIndex = first + int(i);
      paths << show.slides[i].path;
    }
    auto* loader = new ThumbnailLoader(paths, view_->palette().color(QPalette::Base), this);
    showThumbnails_ = loader;
    connect(loader, &ThumbnailLoader::ready, this,
            [this, loader, first](int index, const QImage& thumbnail) {
              // index is the photo's position in paths, so first + index is its slide's slot; a
              // null image gets the placeholder for a missing or unreadable photo.
              slides_.setThumbnail(first + index, thumbnail.isNull()
                                                      ? placeholder(loader->path(index))
                                                      : QPixmap::fromImage(thumbnail));
            });
    // Queued, so the loader is deleted only after its finished signal has returned; the pointer is
    // cleared only when no newer loader has taken its place.
    connect(
        loader, &ThumbnailLoader::finished, this,
        [this, loader] {
          loader->cancelAndDeleteLater();
          if (showThumbnails_ == loader) showThumbnails_ = nullptr;
        },
        Qt::QueuedConnection);
  }
  slides_.setRows(std::move(show.slides));
  // The show's output options become those of the settings, and savedOutput_ records them as they
  // ended up, so they count as unchanged.
  applyOutput(settings_, show.output);
  savedOutput_ = settings_.outputOptions();
  unknownFields_ = std::move(show.unknownFields);
  unknownOutputFields_ = std::move(show.unknownOutputFields);
  showPath_ = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
  restored_ = false;
  // The new show has nothing to undo, and an empty stack counts as clean.
  undo_.clear();
  // Runs before the fit, so the music is measured for the new show's tracks.
  applySettings();
  // A show fitted to its music is fitted as it opens: its file may hold
  // other durations (written by hand, or the music changed since).
  recordChange(tr("Fit to Music"), slides_.snapshot());
  updateTitle();
  // Restarting the timer lets the recovery file be written, or removed, for the new show a little
  // later.
  recoveryTimer_->start();
}

void MainWindow::newShow() {
  if (!settleChanges()) return;
  // A new show has no slides and no unknown fields, and keeps the current output options.
  setShow({{}, settings_.outputOptions(), {}, {}}, {});
}

void MainWindow::chooseAndOpenShow() {
  if (!settleChanges()) return;
  const QString path = chooseShowFile(this, false, settings_.showFolder);
  // An empty path means the dialog was cancelled.
  if (!path.isEmpty()) openShow(path);
}

bool MainWindow::openShow(const QString& path) {
  LoadedShow loaded;
  try {
    loaded = readShowFile(path, settings_);
  } catch (const ShowFileError& e) {
    showMessage(this, MessageKind::Warning, e.message());
    return false;
  }
  setShow(std::move(loaded.show), path);
  // Only a show that could be read joins the recent list.
  rememberShow(path);
  // The warnings come after setShow, so the show is already in the window behind each message.
  if (!loaded.warnings.isEmpty()) {
    showMessage(this, MessageKind::Warning,
                tr("Some values of the show %1 could not be used:\n%2")
                    .arg(showName(path), loaded.warnings.join(QLatin1Char('\n'))));
  }
  if (!loaded.missingPhotos.isEmpty())
    showMessage(this, MessageKind::Warning, missingPhotosMessage(loaded.missingPhotos));
  return true;
}

bool MainWindow::save() {
  // A show that has no file yet asks for one, as Save As does.
  return showPath_.isEmpty() ? chooseAndSaveAs() : saveShow(showPath_);
}

bool MainWindow::chooseAndSaveAs() {
  // The dialog starts at the show's own file, or at the last folder used when the show has none.
  QString path = chooseShowFile(this, true, showPath_.isEmpty() ? settings_.showFolder : showPath_);
  if (path.isEmpty()) return false;
  // A name with no suffix gets the show suffix; a name with any other suffix is kept as typed.
  if (QFileInfo(path).suffix().isEmpty()) path += QLatin1Char('.') + QLatin1String(kShowSuffix);
  return saveShow(path);
}

bool MainWindow::saveShow(const QString& path) {
  try {
    // On failure none of the steps below runs: the path, the saved options and the clean point
    // stay as they were, so the show stays modified.
    writeShowFile(path, currentShow());
  } catch (const ShowFileError& e) {
    showMessage(this, MessageKind::Warning, e.message());
    return false;
  }
  showPath_ = QFileInfo(path).absoluteFilePath();
  savedOutput_ = settings_.outputOptions();
  restored_ = false;
  // Marks the current undo step as the saved state; undoing past it makes the show modified again.
  undo_.setClean();
  // Restarted so that the recovery file, no longer needed, is removed on the next write.
  recoveryTimer_->start();
  rememberShow(path);
  updateTitle();
  return true;
}

void MainWindow::recordChange(const QString& text, std::vector<SlideRow> before) {
  // Fits first, so the fitted durations are part of after and a single Undo takes back both the
  // edit and the fit; a failed fit leaves the slides as they are, with no message.
  fitSlidesToMusic(false);
  std::vector<SlideRow> after = slides_.snapshot();
  // Nothing to undo when the slides did not change, e.g. sorting a list that is already sorted.
  if (after == before) return;
  // The change is already in slides_; the command holds the rows from before and after it.
  undo_.push(new SlideListChange(slides_, text, std::move(before), std::move(after)));
  updateStatusBar();
}

bool MainWindow::fitSlidesToMusic(bool tell) {
  // Reset first: with the fit off, no music or no slides there is nothing to fit, and that counts
  // as fitting.
  musicFits_ = true;
  if (!settings_.fitMusic || settings_.music.isEmpty() || slides_.rowCount() == 0) return true;
  std::vector<SlideRow> rows = slides_.snapshot();
  // A problem already known from measuring the music is given back without trying; otherwise
  // fitToMusic adjusts rows itself and names a problem when the music is too short.
  const std::optional<QString> problem = musicProblem_.isEmpty()
                                             ? fitToMusic(rows, musicSeconds_, settings_.frameRate)
                                             : std::optional(musicProblem_);
  musicFits_ = !problem;
  if (problem) {
    // Only a caller that passes tell, such as the options dialog, shows the warning; the status
    // bar is updated either way.
    if (tell) showMessage(this, MessageKind::Warning, *problem);
    updateStatusBar();
    return false;
  }
  // Row by row, so that the selection stays.
  for (int i = 0; i < slides_.rowCount(); ++i)
    if (slides_.row(i) != rows[std::size_t(i)]) slides_.replace(i, rows[std::size_t(i)]);
  return true;
}

}  // namespace reelcraft::ui
