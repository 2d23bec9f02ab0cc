/*
 * Implements the undo command that puts a saved row list back into the model, plus the Edit menu's
 * names for deleting slides and adding photos.
 */
#include "ui/slide_list_change.h"

namespace reelcraft::ui {

SlideListChange::SlideListChange(SlideListModel& model, const QString& text,
                                 std::vector<SlideRow> before, std::vector<SlideRow> after)
    : QUndoCommand(text), model_(model), before_(std::move(before)), after_(std::move(after)) {}

void SlideListChange::undo() {
  model_.setRows(before_);
  done_ = false;
}

void SlideListChange::redo() {
  if (!done_) model_.setRows(after_);
  done_ = true;
}

QString deleteSlidesText(int count) {
  // Only a count of exactly one takes the singular, so 0 gives "Delete 0 Slides".
  return count == 1 ? QStringLiteral("Delete Slide")
                    : QStringLiteral("Delete %1 Slides").arg(count);
}

QString addPhotosText(int count) {
  return count == 1 ? QStringLiteral("Add Photo") : QStringLiteral("Add %1 Photos").arg(count);
}

}  // namespace reelcraft::ui
