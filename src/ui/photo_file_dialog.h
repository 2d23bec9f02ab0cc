#pragma once

#include <QFileDialog>
#include <QFutureWatcher>
#include <QImage>
#include <QStringList>
#include <functional>

class QLabel;

namespace reelcraft::ui {

// The "label (patterns)" filters of the Add Photo dialog, in order; the first
// is selected at start.
struct PhotoFilter {
  const char* label;
  const char* patterns;  // separated by ";"
};
const std::vector<PhotoFilter>& photoFilters();

// Qt's own file dialog (not the desktop's, so that it can show a picture of
// the photo under the cursor beside the file list), for several existing
// files, with the photo filters.
class PhotoFileDialog : public QFileDialog {
  Q_OBJECT

 public:
  explicit PhotoFileDialog(QWidget* parent = nullptr);
  ~PhotoFileDialog() override;

 private:
  void showPreview(const QString& path);

  QLabel* preview_;
  QFutureWatcher<QImage> decoding_;
  QString wanted_;  // the file whose picture the preview should show
};

// Asks the user for photos; none when the dialog is cancelled.
QStringList choosePhotos(QWidget* parent);

// Replaces the dialog: each request goes to `chooser`, which answers it. An
// empty chooser restores the dialog.
using PhotoChooser = std::function<QStringList()>;
void setPhotoChooser(PhotoChooser chooser);

}  // namespace reelcraft::ui
