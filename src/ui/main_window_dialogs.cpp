// The main window's commands that open another window: the defaults for new
// slides, the output options, the selected slides' properties and the
// preview. Each dialog takes its values from the window and gives them back.
#include <QEvent>
#include <QTableView>

#include "ui/main_window.h"
#include "ui/message_box.h"
#include "ui/output_options_dialog.h"
#include "ui/preview_window.h"
#include "ui/slide_properties_dialog.h"
#include "ui/transition_options_dialog.h"

namespace reelcraft::ui {

void MainWindow::editTransition() {
  NewSlideDefaults defaults{settings_.timePhoto, settings_.timeTrans, settings_.randomTrans,
                            settings_.transEffect};
  if (!editTransitionDefaults(this, defaults)) return;
  settings_.timePhoto = defaults.timePhoto;
  settings_.timeTrans = defaults.timeTrans;
  settings_.randomTrans = defaults.randomTrans;
  settings_.transEffect = defaults.transEffect;
}

void MainWindow::editOptions() {
  editOutputOptions(this, settings_);
  // Whatever the answer: the dialog may have taken the quotes out of the name.
  applySettings();
  updateTitle();
  recoveryTimer_->start();
}

void MainWindow::editSelectedSlides() {
  std::vector<SlideRow> rows = slides_.snapshot();
  const std::vector<SlideRow> before = rows;
  const QList<int> selection = selectedRows();
  const std::vector<int> selected(selection.begin(), selection.end());
  if (!editSlideProperties(this, rows, selected)) return;
  for (const int i : selected) slides_.replace(i, rows[std::size_t(i)]);
  recordChange(tr("Change Properties"), before);
}

// A double-click anywhere on the list, on a row or below the last one, opens
// the properties of the selected slides (or says that none is selected).
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    editSelectedSlides();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::preview() {
  const std::vector<SlideRow> rows = slides_.snapshot();
  if (const QStringList missing = missingPhotos(rows); !missing.isEmpty() && rows.size() >= 2) {
    showMessage(this, MessageKind::Warning, missingPhotosMessage(missing));
    return;
  }
  // It opens at the first slide selected.
  const QList<int> selected = selectedRows();
  openPreview(this, rows, settings_, selected.isEmpty() ? 0 : selected.front());
}

}  // namespace reelcraft::ui
