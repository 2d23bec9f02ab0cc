#pragma once

#include <QString>
#include <QUndoCommand>
#include <vector>

#include "app/slide_list.h"
#include "ui/slide_list_model.h"

namespace reelcraft::ui {

// A change of the slide list made by one command, as the rows before and
// after it. The change is made before the command is pushed: its first
// redo() does nothing, later ones put the rows after it back, and undo() the
// rows before it. Rows keep their thumbnail indexes, and the list keeps its
// thumbnails, so that nothing is decoded again.
class SlideListChange : public QUndoCommand {
 public:
  SlideListChange(SlideListModel& model, const QString& text, std::vector<SlideRow> before,
                  std::vector<SlideRow> after);

  void undo() override;
  void redo() override;

 private:
  SlideListModel& model_;
  const std::vector<SlideRow> before_;
  const std::vector<SlideRow> after_;
  bool done_ = true;
};

// The names of the commands in the Edit menu ("Undo Delete 3 Slides").
QString deleteSlidesText(int count);
QString addPhotosText(int count);

}  // namespace reelcraft::ui
