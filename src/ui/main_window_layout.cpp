// The main window's commands, each an action with its key and a button, and
// how the buttons, the slide list and the status line are laid out.
#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/main_window.h"

namespace reelcraft::ui {

namespace {

struct CommandInfo {
  MainWindow::Command command;
  const char* name;     // the button's object name
  const char* caption;  // large buttons show it under the icon
  const char* hint;
  // The tooltip and the accessible description; a small button also takes it as its accessible
  // name, since it shows no caption.
  const char* icon;
  // An empty sequence, as for Home page and About, gives the command no key, and its tooltip then
  // has no key in brackets.
  QKeySequence shortcut;
  bool large;
};

// Built once, on the first call, and kept as a function-local static; createCommands pushes the
// actions and the buttons in this table's order.
const std::vector<CommandInfo>& commandTable() {
  using C = MainWindow::Command;
  static const std::vector<CommandInfo> table = {
      {C::Transition, "ButtonTransition", "Transition", "Customize photo and transition options",
       "transition", QKeySequence(Qt::CTRL | Qt::Key_T), true},
      {C::AddPhoto, "ButtonPhoto", "Add Photo", "Add photos to list", "add-photo",
       QKeySequence(Qt::CTRL | Qt::Key_I), true},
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

// "Add photos to list (Ctrl+O)": the hint and, when the command has one, its
// key as this platform writes it.
QString hintWithShortcut(const CommandInfo& info) {
  const QString hint = QString::fromUtf8(info.hint);
  // Home page and About have no key, so their tooltip is the bare hint.
  if (info.shortcut.isEmpty()) return hint;
  // NativeText writes the key as this platform shows it, e.g. "Customize photo and transition
  // options (Ctrl+T)" on most desktops.
  return QStringLiteral("%1 (%2)").arg(hint, info.shortcut.toString(QKeySequence::NativeText));
}

}  // namespace

// Must run before layOut and createMenus, which look the commands up with action() and button();
// every action and button is a child of the window, which owns them.
void MainWindow::createCommands() {
  for (const CommandInfo& info : commandTable()) {
    // The icon comes from the resources as :/icons/<icon>.svg, and the caption becomes the
    // action's text, which the large buttons show under the icon.
    auto* action = new QAction(QIcon(QStringLiteral(":/icons/%1.svg").arg(info.icon)),
                               QString::fromUtf8(info.caption), this);
    action->setToolTip(hintWithShortcut(info));
    // The key belongs to the action, so it works whether the command is reached through the button
    // or through a menu that reuses the same action.
    action->setShortcut(info.shortcut);
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(info.name));
    // setDefaultAction makes the button show and trigger this action, so its text, icon, tooltip
    // and enabled state follow the action.
    button->setDefaultAction(action);
    button->setAutoRaise(false);
    // StrongFocus lets Tab reach the buttons, which both the tab chain in layOut and the Enter
    // shortcut below rely on.
    button->setFocusPolicy(Qt::StrongFocus);
    // A small button has only its icon: its hint names it.
    button->setAccessibleName(QString::fromUtf8(info.large ? info.caption : info.hint));
    button->setAccessibleDescription(QString::fromUtf8(info.hint));
    if (info.large) {
      button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
      button->setIconSize({32, 32});
      // Only a minimum is set, so a large button can still grow for a longer caption; Help's
      // starts 3 pixels narrower than the others.
      button->setMinimumSize(info.command == Command::Help ? 93 : 96, 57);
    } else {
      button->setToolButtonStyle(Qt::ToolButtonIconOnly);
      button->setIconSize({16, 16});
      // The small buttons are fixed at 25 by 25 and sit in the 49-pixel column that layOut builds
      // at the list's right.
      button->setFixedSize(25, 25);
    }
    // Both vectors grow in table order, in step with each other.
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
    // Two shortcuts, since Return on the main keyboard and Enter on the keypad are different keys.
    connect(new QShortcut(key, this), &QShortcut::activated, this, [this] {
      // focusWidget may be any widget, or null; qobject_cast gives null for anything that is not a
      // tool button, such as the slide list.
      auto* focused = qobject_cast<QToolButton*>(QApplication::focusWidget());
      // The window() check keeps a button focused in another window, such as a dialog, from being
      // clicked by this window's shortcut.
      if (focused && focused->window() == this)
        focused->click();
      else
        action(Command::AddPhoto)->trigger();
    });
  }
}

// Needs createCommands to have run: the six large buttons go in a row above the list, the small
// ones in a column at its right, and the status line with the progress bar goes in the status bar.
void MainWindow::layOut() {
  auto* central = new QWidget(this);
  auto* top = new QHBoxLayout;
  top->setSpacing(2);
  for (Command c : {Command::Transition, Command::AddPhoto, Command::Options, Command::Preview,
                    Command::Convert, Command::Help})
    top->addWidget(button(c));
  // The stretch keeps the large buttons packed at the left when the window widens.
  top->addStretch();

  view_ = new QTableView(central);
  view_->setObjectName(QStringLiteral("SlideList"));
  view_->setAccessibleName(tr("Slide list"));
  view_->setModel(&slides_);
  view_->setShowGrid(true);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // No editing in place: slide properties change only through the dialog, opened by F2 or by a
  // double-click.
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setWordWrap(false);
  view_->setIconSize({kThumbnailSize, kThumbnailSize});
  // With this off, Tab leaves the list instead of moving from cell to cell, so the tab chain below
  // goes on to the small buttons.
  view_->setTabKeyNavigation(false);
  view_->viewport()->installEventFilter(this);  // a double-click edits the selected slides
  // Rows dragged move as a block; photos, folders and shows dragged in from
  // a file manager are added or opened.
  view_->setDragEnabled(true);
  view_->setAcceptDrops(true);
  view_->setDropIndicatorShown(true);
  // Rows dragged inside the list default to a move; the model reports drops through rowsDropped
  // and urlsDropped, which moveRowsTo and addDropped handle.
  view_->setDragDropMode(QAbstractItemView::DragDrop);
  // With overwrite mode off, a drop goes between rows and not onto one.
  view_->setDragDropOverwriteMode(false);
  view_->setDefaultDropAction(Qt::MoveAction);
  // The window accepts drops as well, so files dropped outside the list reach dropEvent.
  setAcceptDrops(true);
  connect(&slides_, &SlideListModel::rowsDropped, this, &MainWindow::moveRowsTo);
  connect(&slides_, &SlideListModel::urlsDropped, this, &MainWindow::addDropped);
  view_->verticalHeader()->hide();
  // Fixed: the user cannot resize single rows.
  view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  QHeaderView* header = view_->horizontalHeader();
  header->setHighlightSections(false);
  // The preview column takes whatever width the other columns leave.
  header->setSectionResizeMode(SlideListModel::PreviewColumn, QHeaderView::Stretch);
  // Indexed by the column number itself, so the array needs an entry for every column below
  // ColumnCount, and those below FileNameColumn go unused.
  const int widths[] = {64, 210, 60, 160, 60};
  for (int c = SlideListModel::FileNameColumn; c < SlideListModel::ColumnCount; ++c) {
    header->setSectionResizeMode(c, QHeaderView::Interactive);
    header->resizeSection(c, widths[c]);
  }
  // 24 pixels is also the smallest width restoreLayout accepts from the settings.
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
  // Fixed, so that any width the window gains goes to the list and not to the button column.
  rightPanel->setFixedWidth(49);

  auto* middle = new QHBoxLayout;
  middle->setSpacing(0);
  middle->addWidget(view_, 1);
  middle->addWidget(rightPanel);

  auto* column = new QVBoxLayout(central);
  // No margin at the right or the bottom, where the button column and the status bar meet the
  // window's edge.
  column->setContentsMargins(4, 4, 0, 0);
  column->addLayout(top);
  column->addLayout(middle, 1);
  setCentralWidget(central);

  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("StatusLine"));
  // The status text can be selected and copied, while NoFocus keeps the label out of the tab
  // chain.
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  status_->setFocusPolicy(Qt::NoFocus);
  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("Progress"));
  progress_->setAccessibleName(tr("Progress"));
  progress_->setRange(0, 100);
  progress_->setValue(0);
  progress_->setFixedWidth(180);
  statusBar()->addWidget(status_, 1);
  // Permanent, so it stays at the right and is not covered by temporary status messages;
  // updateProgressVisibility decides when it shows.
  statusBar()->addPermanentWidget(progress_);
  statusBar()->setSizeGripEnabled(true);
  statusBar()->setFixedHeight(27);

  // The tab order follows the layout: the large buttons, the list, the small
  // buttons.
  QWidget* previous = nullptr;
  // Each call places the widget after the one before it; the first call only starts the chain.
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

  // The menu bar comes on top of the seed's client area.
  resize(650, 525 + menuBar()->sizeHint().height());
  // Centred on the available area of the window's screen; when screen() is null, the window stays
  // where the system puts it.
  if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

void MainWindow::restoreLayout() {
  // An empty setting, as on a first run, keeps the size and place that layOut gave.
  if (!settings_.windowGeometry.isEmpty())
    restoreGeometry(QByteArray::fromBase64(settings_.windowGeometry.toLatin1()));
  // The widths arrive as a comma list in the form rememberLayout writes; SkipEmptyParts drops
  // empty entries, such as the one after a trailing comma.
  const QStringList widths = settings_.columnWidths.split(',', Qt::SkipEmptyParts);
  QHeaderView* header = view_->horizontalHeader();
  for (int c = SlideListModel::FileNameColumn; c < SlideListModel::ColumnCount; ++c) {
    const int width = widths.value(c - 1).toInt();
    // A missing or non-numeric entry becomes 0, which fails the check, so that column keeps its
    // width; widths above 4000 pixels are refused as well.
    if (width >= header->minimumSectionSize() && width <= 4000) header->resizeSection(c, width);
  }
}

void MainWindow::rememberLayout() {
  // The geometry is binary, so it is stored as Base64 text, which restoreLayout decodes with
  // fromBase64.
  settings_.windowGeometry = QString::fromLatin1(saveGeometry().toBase64());
  QStringList widths;
  for (int c = SlideListModel::FileNameColumn; c < SlideListModel::ColumnCount; ++c)
    widths << QString::number(view_->horizontalHeader()->sectionSize(c));
  // One width per column from FileNameColumn on, joined with commas, the form restoreLayout
  // splits.
  settings_.columnWidths = widths.join(',');
}

}  // namespace reelcraft::ui
