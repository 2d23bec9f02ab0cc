#include "ui/photo_file_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QtConcurrent/QtConcurrentRun>

#include "media/image_reader.h"
#include "media/media_error.h"

namespace reelcraft::ui {

namespace {

constexpr int kPreviewSize = 192;

PhotoChooser& chooser() {
  static PhotoChooser instance;
  return instance;
}

}  // namespace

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
    : QFileDialog(parent), preview_(new QLabel(this)) {
  setOption(DontUseNativeDialog);
  setFileMode(ExistingFiles);
  setAcceptMode(AcceptOpen);
  setSizeGripEnabled(true);
  // Qt reads a filter's patterns from its last parentheses, separated by
  // blanks; the label the user sees is what stands before them.
  setOption(HideNameFilterDetails);
  QStringList filters;
  for (const PhotoFilter& f : photoFilters())
    filters << QString::fromUtf8(f.label) + QLatin1String(" (") +
                   QString::fromLatin1(f.patterns).replace(';', ' ') + QLatin1Char(')');
  setNameFilters(filters);

  preview_->setFixedSize(kPreviewSize, kPreviewSize);
  preview_->setAlignment(Qt::AlignCenter);
  preview_->setFrameShape(QFrame::StyledPanel);
  preview_->setAccessibleName(tr("Photo preview"));
  if (auto* grid = qobject_cast<QGridLayout*>(layout()))
    grid->addWidget(preview_, 0, grid->columnCount(), grid->rowCount(), 1, Qt::AlignTop);
  connect(this, &QFileDialog::currentChanged, this, &PhotoFileDialog::showPreview);
  resize(760, 460);
  connect(&decoding_, &QFutureWatcher<QImage>::finished, this, [this] {
    if (decoding_.property("path").toString() == wanted_)
      preview_->setPixmap(QPixmap::fromImage(decoding_.result()));
    else
      showPreview(wanted_);  // the cursor moved on while this one was decoded
  });
}

PhotoFileDialog::~PhotoFileDialog() {
  decoding_.waitForFinished();
}

void PhotoFileDialog::showPreview(const QString& path) {
  wanted_ = path;
  if (decoding_.isRunning()) return;  // picked up when the running decode ends
  preview_->clear();
  if (path.isEmpty() || !QFileInfo(path).isFile()) return;
  const QColor background = preview_->palette().color(QPalette::Window);
  decoding_.setProperty("path", path);
  decoding_.setFuture(QtConcurrent::run([path, background] {
    try {
      return readFittedPhoto(path, {kPreviewSize - 4, kPreviewSize - 4}, background.rgb(),
                             ResampleFilter::FastLinear);
    } catch (const MediaError&) {
      return QImage();
    }
  }));
}

QStringList choosePhotos(QWidget* parent) {
  if (chooser()) return chooser()();
  PhotoFileDialog dialog(parent);
  return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

void setPhotoChooser(PhotoChooser newChooser) {
  chooser() = std::move(newChooser);
}

}  // namespace reelcraft::ui
