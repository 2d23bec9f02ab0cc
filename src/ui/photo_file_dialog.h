#pragma once

#include <QFileDialog>
#include <QImage>
#include <QStringList>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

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
// files, with the photo filters. The pictures are decoded on a thread the
// dialog owns: started with it, joined when it goes.
class PhotoFileDialog : public QFileDialog {
  Q_OBJECT

 public:
  explicit PhotoFileDialog(QWidget* parent = nullptr);
  ~PhotoFileDialog() override;

 signals:
  // Emitted by the decoding thread, received on the dialog's.
  void pictureDecoded(QPrivateSignal);

 private:
  void showPreview(const QString& path);
  void showDecoded();
  void decode();

  QLabel* preview_;
  const QColor background_;
  std::mutex mutex_;  // guards what follows, up to the thread
  std::condition_variable asked_;
  QString wanted_;   // the file whose picture the preview should show
  QString pending_;  // the file to decode next; null for none
  QString decodedPath_;
  QImage decoded_;
  bool closing_ = false;
  std::thread decoder_;
};

// Asks the user for photos, starting in `start` (the current folder when it
// is empty); none when the dialog is cancelled.
QStringList choosePhotos(QWidget* parent, const QString& start = {});

// Replaces the dialog: each request goes to `chooser`, which answers it. An
// empty chooser restores the dialog.
using PhotoChooser = std::function<QStringList()>;
void setPhotoChooser(PhotoChooser chooser);

// Asks the user for a show file to open, or with `save` for the name to save
// the show under (given the show's extension when it has none), starting in
// `start`; empty when the dialog is cancelled.
QString chooseShowFile(QWidget* parent, bool save, const QString& start);

// Replaces that dialog as setPhotoChooser() does.
using ShowFileChooser = std::function<QString(bool save)>;
void setShowFileChooser(ShowFileChooser chooser);

}  // namespace reelcraft::ui
