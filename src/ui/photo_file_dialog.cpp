/*
 * Builds the Add Photo file dialog, whose extra label previews the file under the cursor, and the
 * functions that open it or the show-file dialog unless a chooser set with setPhotoChooser() or
 * setShowFileChooser() answers instead. A cursor move records the path in wanted_ and pending_
 * under mutex_ and wakes the decoding thread. The thread takes pending_, decodes outside the lock,
 * then stores decodedPath_ and decoded_ and emits a queued signal. That signal runs showDecoded()
 * on the dialog's thread, which shows the picture only if wanted_ still names the same file. The
 * destructor sets closing_ and joins the thread.
 */
#include "ui/photo_file_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <utility>

#include "app/show_file.h"
#include "media/image_reader.h"
#include "media/media_error.h"

namespace reelcraft::ui {

namespace {

// Side of the square preview label; pictures are fitted to 4 pixels less on each side, 188 x 188.
constexpr int kPreviewSize = 192;

// Built on first use; an empty std::function means the real dialog is used.
PhotoChooser& chooser() {
  static PhotoChooser instance;
  return instance;
}

ShowFileChooser& showChooser() {
  static ShowFileChooser instance;
  return instance;
}

}  // namespace

// Built once; the constructor turns the entries into name filters in this order, so the first
// entry is the one selected at start.
const std::vector<PhotoFilter>& photoFilters() {
  static const std::vector<PhotoFilter> filters = {
      {"Common Graphic Files (*.tif;*.gif;*.jpg;*.pcx;*.bmp;*.ico;*.cur;*.png;*.wmf;*.emf;*.tga;"
       "*.pxm;*.wbmp;*.jp2;*.j2k;*.dcx;*.crw;*.psd;*.avi;*.mpg;*.wmv)",
       "*.tif;*.gif;*.jpg;*.pcx;*.bmp;*.ico;*.cur;*.png;*.wmf;*.emf;*.tga;*.pxm;*.wbmp;*.jp2;*.j2k;"
       "*.dcx;*.crw;*.psd;*.avi;*.mpg;*.wmv"},
      {"All Files (*.*)", "*.*"},
      {"TIFF Bitmap (*.tif;*.tiff;*.fax;*.g3n;*.g3f;*.xif)",
       "*.tif;*.tiff;*.fax;*.g3n;*.g3f;*.xif"},
      {"CompuServe Bitmap (*.gif)", "*.gif"},
      {"JPEG Bitmap (*.jpg;*.jpeg;*.jpe;*.jif)", "*.jpg;*.jpeg;*.jpe;*.jif"},
      {"PaintBrush (*.pcx)", "*.pcx"},
      {"Windows Bitmap (*.bmp;*.dib;*.rle)", "*.bmp;*.dib;*.rle"},
      {"Windows Icon (*.ico)", "*.ico"},
      {"Windows Cursor (*.cur)", "*.cur"},
      {"Portable Network Graphics (*.png)", "*.png"},
      {"Windows Metafile (*.wmf)", "*.wmf"},
      {"Enhanced Windows Metafile (*.emf)", "*.emf"},
      {"Targa Bitmap (*.tga;*.targa;*.vda;*.icb;*.vst;*.pix)",
       "*.tga;*.targa;*.vda;*.icb;*.vst;*.pix"},
      {"Portable Pixmap, GrayMap, BitMap (*.pxm;*.ppm;*.pgm;*.pbm)", "*.pxm;*.ppm;*.pgm;*.pbm"},
      {"Wireless Bitmap (*.wbmp)", "*.wbmp"},
      {"JPEG2000 (*.jp2)", "*.jp2"},
      {"JPEG2000 Code Stream (*.j2k;*.jpc;*.j2c)", "*.j2k;*.jpc;*.j2c"},
      {"Multipage PCX (*.dcx)", "*.dcx"},
      {"Camera RAW (*.crw;*.cr2;*.nef;*.raw;*.pef;*.raf;*.x3f;*.bay;*.orf;*.srf;*.mrw;*.dcr;*.sr2)",
       "*.crw;*.cr2;*.nef;*.raw;*.pef;*.raf;*.x3f;*.bay;*.orf;*.srf;*.mrw;*.dcr;*.sr2"},
      {"Photoshop PSD (*.psd)", "*.psd"},
      {"Видео для Windows (*.avi)", "*.avi"},
      {"Mpeg (*.mpeg;*.mpg)", "*.mpeg;*.mpg"},
      {"Windows Media Video (*.wmv)", "*.wmv"},
  };
  return filters;
}

PhotoFileDialog::PhotoFileDialog(QWidget* parent)
    : QFileDialog(parent),
      preview_(new QLabel(this)),
      background_(preview_->palette().color(QPalette::Window)) {
  // The preview is added into the dialog's own grid layout, which Qt's widget-based dialog has and
  // a desktop dialog does not.
  setOption(DontUseNativeDialog);
  setFileMode(ExistingFiles);
  setAcceptMode(AcceptOpen);
  setSizeGripEnabled(true);
  // Qt reads a filter's patterns from its last parentheses, separated by
  // blanks; the label the user sees is what stands before them.
  setOption(HideNameFilterDetails);
  // Qt separates patterns with blanks, hence the ';' replacement. Example: {"Windows Cursor
  // (*.cur)", "*.cur"} becomes "Windows Cursor (*.cur) (*.cur)", and HideNameFilterDetails shows
  // only "Windows Cursor (*.cur)".
  QStringList filters;
  for (const PhotoFilter& f : photoFilters())
    filters << QString::fromUtf8(f.label) + QLatin1String(" (") +
                   QString::fromLatin1(f.patterns).replace(';', ' ') + QLatin1Char(')');
  setNameFilters(filters);

  preview_->setFixedSize(kPreviewSize, kPreviewSize);
  preview_->setAlignment(Qt::AlignCenter);
  preview_->setFrameShape(QFrame::StyledPanel);
  preview_->setAccessibleName(tr("Photo preview"));
  // The preview becomes a new column right of all existing ones, spanning every row; if the layout
  // is not a grid, no preview is added.
  if (auto* grid = qobject_cast<QGridLayout*>(layout()))
    grid->addWidget(preview_, 0, grid->columnCount(), grid->rowCount(), 1, Qt::AlignTop);
  connect(this, &QFileDialog::currentChanged, this, &PhotoFileDialog::showPreview);
  resize(760, 460);
  // Queued so that the emission from the decoding thread runs showDecoded() on the dialog's
  // thread, the only one allowed to touch the label.
  connect(this, &PhotoFileDialog::pictureDecoded, this, &PhotoFileDialog::showDecoded,
          Qt::QueuedConnection);
  // Started last, after every member the thread reads has been built.
  decoder_ = std::thread([this] { decode(); });
}

PhotoFileDialog::~PhotoFileDialog() {
  {
    // closing_ is set under the lock so the thread's wait predicate cannot miss it between its
    // check and its sleep.
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  asked_.notify_one();
  decoder_.join();  // at most the one small picture being decoded
}

void PhotoFileDialog::showPreview(const QString& path) {
  // A path that is not a file, such as a folder or an empty path, still becomes wanted_ but queues
  // nothing, so a late picture of the previous file is dropped.
  preview_->clear();
  {
    std::lock_guard lock(mutex_);
    wanted_ = path;
    if (path.isEmpty() || !QFileInfo(path).isFile()) return;
    // Overwritten, not queued: while one picture decodes, only the latest file the cursor reached
    // is decoded next.
    pending_ = path;
  }
  asked_.notify_one();
}

void PhotoFileDialog::showDecoded() {
  std::lock_guard lock(mutex_);
  // A picture of a file the cursor has left is not shown; the one it is on
  // now is decoded next.
  if (decodedPath_ == wanted_) preview_->setPixmap(QPixmap::fromImage(decoded_));
}

void PhotoFileDialog::decode() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // The predicate also guards against spurious wakeups.
    asked_.wait(lock, [this] { return closing_ || !pending_.isNull(); });
    if (closing_) return;
    // Taking the path leaves pending_ null, so the next wait sleeps unless another path arrived
    // meanwhile.
    const QString path = std::exchange(pending_, QString());
    // Decoding runs unlocked so that showPreview() and showDecoded() on the dialog's thread are
    // not held up.
    lock.unlock();
    QImage picture;
    // An unreadable file leaves picture null; it is still stored, and showing it leaves the label
    // empty.
    try {
      picture = readFittedPhoto(path, {kPreviewSize - 4, kPreviewSize - 4}, background_.rgb(),
                                ResampleFilter::FastLinear);
    } catch (const MediaError&) {
    }
    lock.lock();
    decodedPath_ = path;
    decoded_ = std::move(picture);
    // Emitted without the lock; the queued slot takes the lock itself on the dialog's thread.
    lock.unlock();
    emit pictureDecoded(QPrivateSignal());
    // Locked again because the wait at the top of the loop needs the lock held.
    lock.lock();
  }
}

QStringList choosePhotos(QWidget* parent, const QString& start) {
  // A set chooser answers without seeing parent or start.
  if (chooser()) return chooser()();
  PhotoFileDialog dialog(parent);
  if (!start.isEmpty()) dialog.setDirectory(start);
  return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

void setPhotoChooser(PhotoChooser newChooser) {
  chooser() = std::move(newChooser);
}

QString chooseShowFile(QWidget* parent, bool save, const QString& start) {
  if (showChooser()) return showChooser()(save);
  // ";;" separates Qt name filters: the show files first, then every file.
  const QString filter = QObject::tr("Reelcraft shows (*.%1)").arg(QLatin1String(kShowSuffix)) +
                         QLatin1String(";;") + QObject::tr("All Files (*)");
  QFileDialog dialog(parent, save ? QObject::tr("Save Show As") : QObject::tr("Open Show"), start,
                     filter);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // A name typed without an extension gets the show suffix.
  dialog.setDefaultSuffix(QLatin1String(kShowSuffix));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

void setShowFileChooser(ShowFileChooser newChooser) {
  showChooser() = std::move(newChooser);
}

}  // namespace reelcraft::ui
