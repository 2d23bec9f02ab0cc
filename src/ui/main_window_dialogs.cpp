// The main window's commands that open another window: the defaults for new
// slides, the output options, the selected slides' properties and the
// preview. Each dialog takes its values from the window and gives them back.
#include <QEvent>
#include <QTableView>

#include "app/soundtrack.h"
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
  NewSlideLook look = newSlideLook(settings_);
  if (!editTransitionDefaults(this, defaults, look)) return;
  settings_.timePhoto = defaults.timePhoto;
  settings_.timeTrans = defaults.timeTrans;
  settings_.randomTrans = defaults.randomTrans;
  settings_.transEffect = defaults.transEffect;
  storeSlideLook(settings_, look);
}

void MainWindow::editOptions() {
  const bool accepted =
      editOutputOptions(this, settings_, showSeconds(slides_.snapshot(), settings_.frameRate));
  // Whatever the answer: the dialog may have taken the quotes out of the name.
  applySettings();
  if (accepted && settings_.fitMusic) {
    std::vector<SlideRow> before = slides_.snapshot();
    fitSlidesToMusic(true);
    recordChange(tr("Fit to Music"), std::move(before));
  }
  updateTitle();
  recoveryTimer_->start();
}

void MainWindow::editSelectedSlides() {
  std::vector<SlideRow> rows = slides_.snapshot();
  const std::vector<SlideRow> before = rows;
  const QList<int> selection = selectedRows();
  const std::vector<int> selected(selection.begin(), selection.end());
  const bool fitted = settings_.fitMusic && !settings_.music.isEmpty();
  if (!editSlideProperties(
          this, rows, selected, [this] { return int(random_() >> 1); }, fitted))
    return;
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
