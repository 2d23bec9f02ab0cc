#include "ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCollator>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <ctime>

#include "app/conversion_report.h"
#include "ui/help.h"
#include "ui/message_box.h"
#include "ui/photo_file_dialog.h"
#include "ui/thumbnail_loader.h"

namespace reelcraft::ui {

namespace {

struct CommandInfo {
  MainWindow::Command command;
  const char* name;     // the button's object name
  const char* caption;  // large buttons show it under the icon
  const char* hint;
  const char* icon;
  QKeySequence shortcut;
  bool large;
};

const std::vector<CommandInfo>& commandTable() {
  using C = MainWindow::Command;
  static const std::vector<CommandInfo> table = {
      {C::Transition, "ButtonTransition", "Transition", "Customize photo and transition options",
       "transition", QKeySequence(Qt::CTRL | Qt::Key_T), true},
      {C::AddPhoto, "ButtonPhoto", "Add Photo", "Add photos to list", "add-photo",
       QKeySequence(Qt::CTRL | Qt::Key_O), true},
      {C::Options, "ButtonOptions", "Options", "Customize output options and program settings",
       "options", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O), true},
      {C::Preview, "ButtonPreview", "Preview", "Preview the slide show", "preview",
       QKeySequence(Qt::Key_F5), true},
      {C::Convert, "ButtonConvert", "Convert", "Convert the photo show to video", "convert",
       QKeySequence(Qt::CTRL | Qt::Key_R), true},
      {C::Help, "ButtonHelp", "Help", "Help", "help", QKeySequence(Qt::Key_F1), true},
      {C::MoveUp, "ButtonUp", "Move item up", "Move item up", "up",
       QKeySequence(Qt::CTRL | Qt::Key_Up), false},
      {C::MoveDown, "ButtonDown", "Move item down", "Move item down", "down",
       QKeySequence(Qt::CTRL | Qt::Key_Down), false},
      {C::Delete, "ButtonDelete", "Delete selected item", "Delete selected item", "delete",
       QKeySequence(Qt::Key_Delete), false},
      {C::Clear, "ButtonClear", "Delete all items", "Delete all items", "clear",
       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete), false},
      {C::ItemProperties, "ButtonItemProp", "Change selected item's properties",
       "Change selected item's properties", "properties", QKeySequence(Qt::Key_F2), false},
      {C::HomePage, "ButtonHomePage", "Home page", "Home page", "home", QKeySequence(), false},
      {C::About, "ButtonAbout", "About", "About", "about", QKeySequence(), false},
  };
  return table;
}

constexpr int kThumbnailSize = 64;

// "Add photos to list (Ctrl+O)": the hint and, when the command has one, its
// key as this platform writes it.
QString hintWithShortcut(const CommandInfo& info) {
  const QString hint = QString::fromUtf8(info.hint);
  if (info.shortcut.isEmpty()) return hint;
  return QStringLiteral("%1 (%2)").arg(hint, info.shortcut.toString(QKeySequence::NativeText));
}

QString versionText() {
  return QString::fromLatin1(REELCRAFT_VERSION);
}

}  // namespace

MainWindow::MainWindow(SettingsStore store, QWidget* parent)
    : QMainWindow(parent),
      store_(std::move(store)),
      random_(static_cast<unsigned>(std::time(nullptr))) {
  setWindowTitle(QStringLiteral("Reelcraft ") + versionText());
  setAccessibleName(windowTitle());
  settings_ = store_.load();
  createCommands();
  layOut();
  applySettings();
  progress_->hide();
  // Enter then presses Add Photo, the window's default command.
  view_->setFocus();
}

MainWindow::~MainWindow() {
  // A window destroyed without closing still ends its work first: the
  // conversion at its next frame.
  cancelAdding();
  conversion_.reset();
}

QAction* MainWindow::action(Command command) const {
  return actions_[std::size_t(command)];
}

QToolButton* MainWindow::button(Command command) const {
  return buttons_[std::size_t(command)];
}

void MainWindow::createCommands() {
  for (const CommandInfo& info : commandTable()) {
    auto* action = new QAction(QIcon(QStringLiteral(":/icons/%1.svg").arg(info.icon)),
                               QString::fromUtf8(info.caption), this);
    action->setToolTip(hintWithShortcut(info));
    action->setShortcut(info.shortcut);
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(info.name));
    button->setDefaultAction(action);
    button->setAutoRaise(false);
    button->setFocusPolicy(Qt::StrongFocus);
    // A small button has only its icon: its hint names it.
    button->setAccessibleName(QString::fromUtf8(info.large ? info.caption : info.hint));
    button->setAccessibleDescription(QString::fromUtf8(info.hint));
    if (info.large) {
      button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
      button->setIconSize({32, 32});
      button->setMinimumSize(info.command == Command::Help ? 93 : 96, 57);
    } else {
      button->setToolButtonStyle(Qt::ToolButtonIconOnly);
      button->setIconSize({16, 16});
      button->setFixedSize(25, 25);
    }
    actions_.push_back(action);
    buttons_.push_back(button);
  }

  connect(action(Command::Transition), &QAction::triggered, this, &MainWindow::editTransition);
  connect(action(Command::AddPhoto), &QAction::triggered, this, &MainWindow::addPhotos);
  connect(action(Command::Options), &QAction::triggered, this, &MainWindow::editOptions);
  connect(action(Command::Preview), &QAction::triggered, this, &MainWindow::preview);
  connect(action(Command::ItemProperties), &QAction::triggered, this,
          &MainWindow::editSelectedSlides);
  connect(action(Command::Convert), &QAction::triggered, this, &MainWindow::convertOrStop);
  connect(action(Command::Help), &QAction::triggered, this, &MainWindow::showHelp);
  connect(action(Command::MoveUp), &QAction::triggered, this, &MainWindow::moveUp);
  connect(action(Command::MoveDown), &QAction::triggered, this, &MainWindow::moveDown);
  connect(action(Command::Delete), &QAction::triggered, this, &MainWindow::deleteSelected);
  connect(action(Command::Clear), &QAction::triggered, this, &MainWindow::clearList);
  connect(action(Command::HomePage), &QAction::triggered, this, &MainWindow::showHomePage);
  connect(action(Command::About), &QAction::triggered, this, &MainWindow::showAbout);

  // Add Photo is the default button: Enter presses it, unless the focus is
  // on another button, which Enter then presses.
  for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
    connect(new QShortcut(key, this), &QShortcut::activated, this, [this] {
      auto* focused = qobject_cast<QToolButton*>(QApplication::focusWidget());
      if (focused && focused->window() == this)
        focused->click();
      else
        action(Command::AddPhoto)->trigger();
    });
  }
}

void MainWindow::layOut() {
  auto* central = new QWidget(this);
  auto* top = new QHBoxLayout;
  top->setSpacing(2);
  for (Command c : {Command::Transition, Command::AddPhoto, Command::Options, Command::Preview,
                    Command::Convert, Command::Help})
    top->addWidget(button(c));
  top->addStretch();

  view_ = new QTableView(central);
  view_->setObjectName(QStringLiteral("SlideList"));
  view_->setAccessibleName(tr("Slide list"));
  view_->setModel(&slides_);
  view_->setShowGrid(true);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setWordWrap(false);
  view_->setIconSize({kThumbnailSize, kThumbnailSize});
  view_->setTabKeyNavigation(false);
  view_->viewport()->installEventFilter(this);  // a double-click edits the selected slides
  view_->verticalHeader()->hide();
  view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  QHeaderView* header = view_->horizontalHeader();
  header->setHighlightSections(false);
  header->setSectionResizeMode(SlideListModel::PreviewColumn, QHeaderView::Stretch);
  const int widths[] = {64, 210, 60, 160, 60};
  for (int c = SlideListModel::FileNameColumn; c < SlideListModel::ColumnCount; ++c) {
    header->setSectionResizeMode(c, QHeaderView::Interactive);
    header->resizeSection(c, widths[c]);
  }
  header->setMinimumSectionSize(24);

  auto* right = new QVBoxLayout;
  right->setSpacing(2);
  for (Command c : {Command::MoveUp, Command::MoveDown, Command::Delete, Command::Clear,
                    Command::ItemProperties})
    right->addWidget(button(c), 0, Qt::AlignHCenter);
  right->addStretch();
  for (Command c : {Command::HomePage, Command::About})
    right->addWidget(button(c), 0, Qt::AlignHCenter);
  auto* rightPanel = new QWidget(central);
  rightPanel->setLayout(right);
  rightPanel->setFixedWidth(49);

  auto* middle = new QHBoxLayout;
  middle->setSpacing(0);
  middle->addWidget(view_, 1);
  middle->addWidget(rightPanel);

  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(4, 4, 0, 0);
  column->addLayout(top);
  column->addLayout(middle, 1);
  setCentralWidget(central);

  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("StatusLine"));
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  status_->setFocusPolicy(Qt::NoFocus);
  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("Progress"));
  progress_->setAccessibleName(tr("Progress"));
  progress_->setRange(0, 100);
  progress_->setValue(0);
  progress_->setFixedWidth(180);
  statusBar()->addWidget(status_, 1);
  statusBar()->addPermanentWidget(progress_);
  statusBar()->setSizeGripEnabled(true);
  statusBar()->setFixedHeight(27);

  // The tab order follows the layout: the large buttons, the list, the small
  // buttons.
  QWidget* previous = nullptr;
  auto chain = [&previous](QWidget* w) {
    if (previous) setTabOrder(previous, w);
    previous = w;
  };
  for (Command c : {Command::Transition, Command::AddPhoto, Command::Options, Command::Preview,
                    Command::Convert, Command::Help})
    chain(button(c));
  chain(view_);
  for (Command c : {Command::MoveUp, Command::MoveDown, Command::Delete, Command::Clear,
                    Command::ItemProperties, Command::HomePage, Command::About})
    chain(button(c));

  resize(650, 525);
  if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

void MainWindow::applySettings() {
  slides_.setShowThumbnails(settings_.showThumb);
  QHeaderView* rows = view_->verticalHeader();
  // A row with a thumbnail has room for its picture and the grid line below.
  const int height = settings_.showThumb ? kThumbnailSize + 1 : view_->fontMetrics().height() + 6;
  rows->setMinimumSectionSize(height);
  rows->setDefaultSectionSize(height);
  updateStatusBar();
}

void MainWindow::updateStatusBar() {
  status_->setText(QStringLiteral("Files: %1 | Output file: %2 | Resolution: %3 x %4")
                       .arg(slides_.rowCount())
                       .arg(settings_.fileName)
                       .arg(settings_.resX)
                       .arg(settings_.resY));
}

void MainWindow::updateProgressVisibility() {
  const bool busy = converting() || addingPhotos();
  progress_->setVisible(busy);
  if (!busy) progress_->setValue(0);
}

QList<int> MainWindow::selectedRows() const {
  QList<int> rows;
  for (const QModelIndex& index : view_->selectionModel()->selectedRows()) rows << index.row();
  std::sort(rows.begin(), rows.end());
  return rows;
}

void MainWindow::selectRows(const QList<int>& rows) {
  QItemSelection selection;
  for (int r : rows)
    selection.select(slides_.index(r, 0), slides_.index(r, SlideListModel::ColumnCount - 1));
  view_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  if (!rows.isEmpty())
    view_->selectionModel()->setCurrentIndex(slides_.index(rows.front(), 0),
                                             QItemSelectionModel::NoUpdate);
}

// --- Adding photos ------------------------------------------------------------

void MainWindow::addPhotos() {
  QStringList paths = choosePhotos(this);
  if (paths.isEmpty()) {
    updateStatusBar();
    return;
  }
  QCollator collator;  // the user's locale
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::sort(paths.begin(), paths.end(),
            [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });

  if (!settings_.showThumb) {
    // Without thumbnails nothing is read: every chosen path becomes a row.
    for (const QString& path : paths) addPhotoRow(path, {});
    updateStatusBar();
    return;
  }
  // Margins take the list's own background, so the thumbnail sits in it.
  const QColor background = view_->palette().color(QPalette::Base);
  auto* loader = new ThumbnailLoader(paths, background, this);
  loaders_.push_back(loader);
  connect(loader, &ThumbnailLoader::ready, this,
          [this, loader](int index, const QImage& t) { thumbnailReady(loader, index, t); });
  connect(
      loader, &ThumbnailLoader::finished, this, [this, loader] { addingFinished(loader); },
      Qt::QueuedConnection);
  progress_->setValue(0);
  updateProgressVisibility();
}

void MainWindow::addPhotoRow(const QString& path, const QPixmap& thumbnail) {
  const NewSlideDefaults defaults{settings_.timePhoto, settings_.timeTrans, settings_.randomTrans,
                                  settings_.transEffect};
  slides_.append(newSlideRow(path, defaults, [this] { return int(random_() >> 1); }), thumbnail);
}

void MainWindow::thumbnailReady(ThumbnailLoader* loader, int index, const QImage& thumbnail) {
  QPixmap picture = thumbnail.isNull() ? unreadablePlaceholder() : QPixmap::fromImage(thumbnail);
  addPhotoRow(loader->path(index), picture);
  updateStatusBar();
  progress_->setValue(index * 100 / loader->count());
}

void MainWindow::addingFinished(ThumbnailLoader* loader) {
  std::erase(loaders_, loader);
  loader->cancelAndDeleteLater();
  updateProgressVisibility();
  updateStatusBar();
}

void MainWindow::cancelAdding() {
  for (ThumbnailLoader* loader : loaders_) loader->cancelAndDeleteLater();
  loaders_.clear();
  updateProgressVisibility();
}

const QPixmap& MainWindow::unreadablePlaceholder() {
  if (placeholder_.isNull()) {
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
    painter.drawText(image.rect(), Qt::AlignCenter | Qt::TextWordWrap, tr("Cannot read photo"));
    painter.end();
    placeholder_ = QPixmap::fromImage(image);
  }
  return placeholder_;
}

// --- Editing the list --------------------------------------------------------------

void MainWindow::moveUp() {
  selectRows(slides_.moveUp(selectedRows()));
  view_->setFocus();
}

void MainWindow::moveDown() {
  selectRows(slides_.moveDown(selectedRows()));
  view_->setFocus();
}

void MainWindow::deleteSelected() {
  const QList<int> rows = selectedRows();
  if (rows.isEmpty()) return;
  slides_.remove(rows);
  // The row that now stands where the first deleted one stood, so that
  // Delete again goes on deleting.
  const int next = std::min(rows.front(), slides_.rowCount() - 1);
  selectRows(next >= 0 ? QList<int>{next} : QList<int>{});
  updateStatusBar();
}

void MainWindow::clearList() {
  cancelAdding();
  slides_.clear();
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
  if (addingPhotos()) {
    showMessage(this, MessageKind::Warning,
                tr("Photos are still being added to the list. Convert when they are all in."));
    return;
  }
  if (slides_.rowCount() < 2) {
    showMessage(this, MessageKind::Warning, QString::fromLatin1(kTooFewSlides));
    return;
  }
  settings_.fileName = prepareOutputName(settings_.fileName);
  updateStatusBar();
  if (QFileInfo::exists(settings_.fileName) &&
      !showMessage(
          this, MessageKind::Question,
          QStringLiteral("File %1 exists. Do you want to replace it?").arg(settings_.fileName)))
    return;

  showConvertButton(true);
  // The show as it stands: edits from now on are for the next conversion.
  conversion_ = std::make_unique<ConversionJob>(
      slides_.snapshot(), OutputOptions{settings_.fileName, settings_.aviCodec, settings_.frameRate,
                                        QSize(settings_.resX, settings_.resY)});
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
  cancelAdding();
  if (conversion_) {
    // The conversion ends at its next frame, its video renamed over the
    // output; the window closes when it has.
    closing_ = true;
    conversion_->abort();
    event->ignore();
    return;
  }
  try {
    store_.save(settings_);
  } catch (const SettingsError& e) {
    showMessage(this, MessageKind::Warning, QString::fromUtf8(e.what()));
  }
  event->accept();
}

// --- Help, home page, about ------------------------------------------------------

void MainWindow::showHelp() {
  const QString manual = findManual(QCoreApplication::applicationDirPath());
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
  if (url.isEmpty())
    showMessage(this, MessageKind::Warning, tr("The program's home page is not known."));
  else
    openInViewer(url, url.isLocalFile() ? tr("The manual") : tr("The home page"));
}

void MainWindow::openInViewer(const QUrl& url, const QString& what) {
  if (!QDesktopServices::openUrl(url))
    showMessage(this, MessageKind::Warning, cannotOpenMessage(what, url));
}

void MainWindow::showAbout() {
  showMessage(this, MessageKind::Information, aboutText());
}

}  // namespace reelcraft::ui
