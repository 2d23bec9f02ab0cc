/*
 * A three-page dialog edits the output file, video, program and music settings. outputFields turns
 * Settings into an OutputFields record of widget values, and the constructor loads that record
 * into the widgets. On OK, fields() reads the widgets back, and storeOutputFields checks them and
 * writes them into a copy of the settings. settings_ is replaced only when every check passes. A
 * refusal string is shown as a warning and the dialog stays open. editOutputOptions runs the
 * dialog modally and copies the settings out only when the dialog is accepted.
 */
#include "ui/output_options_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

#include "app/conversion_check.h"
#include "app/soundtrack.h"
#include "ui/dialog_parts.h"
#include "ui/message_box.h"

namespace reelcraft::ui {

namespace {

// Selecting this entry reveals the width and height boxes. It is also the last preset, which is
// what outputFields falls back to when a size is not in the list.
const QString kCustom = QStringLiteral("Custom");
// outputFields builds its lookup text with this separator, so it must match the presets' spacing
// exactly, or no preset would ever be found.
const QLatin1String kBy(" x ");

struct Size {
  int width, height;
};

// "1280 x 720": the integers before and after the first " x ".
std::optional<Size> parseResolution(const QString& text) {
  const qsizetype by = text.indexOf(kBy);
  if (by < 0) return std::nullopt;
  bool widthOk = false, heightOk = false;
  // Example: for "1280 x 720", by is 4, left(4) is "1280" and mid(7) is "720". For "2 x 3 x 4" the
  // tail "3 x 4" is not an integer, so the result is nullopt. No range check is made here.
  const Size size{text.left(by).toInt(&widthOk), text.mid(by + kBy.size()).toInt(&heightOk)};
  if (!widthOk || !heightOk) return std::nullopt;
  return size;
}

// The Limit bounds are converted to int to form the spin box range.
QSpinBox* integerField(Limit limit, QWidget* parent) {
  auto* field = new QSpinBox(parent);
  field->setRange(int(limit.min), int(limit.max));
  field->setAlignment(Qt::AlignRight);
  return field;
}

}  // namespace

// Built once. The order here is also the combo's item order, which the constructor relies on when
// it turns the resolution text back into an index.
const QStringList& resolutionPresets() {
  // Ultra HD, then the sizes the dialog always had, then the vertical and
  // square frames of phones and video sites.
  static const QStringList presets{"3840 x 2160", "1920 x 1080", "1366 x 768", "1280 x 720",
                                   "1280 x 1024", "1024 x 768",  "852 x 480",  "800 x 600",
                                   "720 x 576",   "720 x 480",   "704 x 480",  "640 x 480",
                                   "480 x 576",   "480 x 480",   "352 x 288",  "352 x 240",
                                   "1080 x 1920", "1080 x 1080", kCustom};
  return presets;
}

// Example: "/home/a/show.avi" gives folder "/home/a" and name "show". "/x.avi" gives folder "/". A
// bare "show.avi" has slash -1, so the folder is left at its default and the whole name is kept.
// For "a.b.avi" only the last extension is dropped, leaving "a.b".
OutputFields outputFields(const Settings& settings,
                          const std::vector<CompressorInfo>& compressors) {
  OutputFields fields;
  const QString& path = settings.fileName;
  const qsizetype slash = path.lastIndexOf('/');
  if (slash >= 0) fields.folder = slash == 0 ? QStringLiteral("/") : path.left(slash);
  const QString name = path.mid(slash + 1);
  const qsizetype dot = name.lastIndexOf('.');
  fields.name = dot < 0 ? name : name.left(dot);

  const QString size = QString::number(settings.resX) + kBy + QString::number(settings.resY);
  // 1280 by 720 matches a preset. 1000 by 500 does not, so it becomes Custom and the two numbers
  // go into the custom fields, which are set only in that case.
  fields.resolution = resolutionPresets().contains(size) ? size : kCustom;
  if (fields.resolution == kCustom) {
    fields.customWidth = settings.resX;
    fields.customHeight = settings.resY;
  }

  // The last matching code wins; if none matches, compressor keeps its default.
  for (size_t i = 0; i < compressors.size(); ++i)
    if (compressors[i].code == settings.aviCodec) fields.compressor = int(i);
  fields.frameRate = settings.frameRate;
  fields.showThumb = settings.showThumb;
  // A path whose extension containerOfFile does not recognise is treated as Avi.
  const Container format = containerOfFile(path).value_or(Container::Avi);
  for (size_t i = 0; i < containers().size(); ++i)
    if (containers()[i].container == format) fields.format = int(i);
  fields.quality = settings.quality;
  fields.music = settings.music;
  fields.musicLoop = settings.musicLoop;
  fields.fadeIn = settings.fadeIn;
  fields.fadeOut = settings.fadeOut;
  fields.fitMusic = settings.fitMusic;
  fields.loudness = settings.loudness;
  return fields;
}

// Returns an empty string on success, or a message for the user. All the work is done on a copy,
// so `settings` changes only when every check passes.
QString storeOutputFields(const OutputFields& fields,
                          const std::vector<CompressorInfo>& compressors, Settings& settings) {
  Size size{fields.customWidth, fields.customHeight};
  // The combo is editable, so this text may have been typed. A preset or typed size overrides the
  // custom width and height.
  if (fields.resolution != kCustom) {
    const std::optional<Size> typed = parseResolution(fields.resolution);
    if (!typed)
      return QStringLiteral(
                 "The resolution \"%1\" is not a width, \" x \" and a height, such as \"1280 x "
                 "720\". "
                 "Choose one from the list, or \"Custom\" to enter both numbers.")
          .arg(fields.resolution);
    size = *typed;
  }
  // An index of -1 (no selection) or one past the list is refused before the list is read.
  if (fields.compressor < 0 || size_t(fields.compressor) >= compressors.size())
    return QStringLiteral("Please select a video compressor.");

  Settings stored = settings;
  // No separator is added when the folder already ends in '/', so a folder of "/" or "/out/" does
  // not get a doubled slash.
  const QString separator = fields.folder.endsWith('/') ? QString() : QStringLiteral("/");
  // An out-of-range format index falls back to the first container.
  const int format =
      fields.format >= 0 && size_t(fields.format) < containers().size() ? fields.format : 0;
  stored.fileName = fields.folder + separator + fields.name +
                    QLatin1String(containers()[size_t(format)].extension);
  stored.quality = fields.quality;
  stored.music = fields.music;
  stored.musicLoop = fields.musicLoop;
  stored.fadeIn = float(fields.fadeIn);
  stored.fadeOut = float(fields.fadeOut);
  stored.fitMusic = fields.fitMusic;
  stored.loudness = fields.loudness;
  stored.resX = size.width;
  stored.resY = size.height;
  stored.aviCodec = compressors[size_t(fields.compressor)].code;
  stored.frameRate = fields.frameRate;
  stored.showThumb = fields.showThumb;
  // The assembled options are checked as a whole; a refusal leaves the caller's settings
  // untouched.
  if (const std::optional<QString> refusal = checkOutputOptions(stored.outputOptions()))
    return *refusal;
  settings = stored;
  return {};
}

// Every widget is created with the dialog as parent, then placed by the page builders. The page
// builders must run before the fields are filled, because they add the resolution and format items
// that the index calls below select.
OutputOptionsDialog::OutputOptionsDialog(const Settings& settings,
                                         std::vector<CompressorInfo> compressors,
                                         double showSeconds, QWidget* parent)
    : QDialog(parent),
      settings_(settings),
      compressors_(std::move(compressors)),
      pages_(new QTabWidget(this)),
      folder_(new QLineEdit(this)),
      name_(new QLineEdit(this)),
      extension_(new QLabel(this)),
      format_(new QComboBox(this)),
      quality_(new QComboBox(this)),
      resolution_(new QComboBox(this)),
      customWidth_(integerField(kFrameSideLimit, this)),
      customX_(new QLabel(QStringLiteral("X"), this)),
      customHeight_(integerField(kFrameSideLimit, this)),
      compressor_(new QComboBox(this)),
      frameRate_(integerField(kFrameRateLimit, this)),
      showThumb_(new QCheckBox(QStringLiteral("Show Thumbnails"), this)),
      tracks_(new QListWidget(this)),
      musicTotal_(new QLabel(this)),
      musicLoop_(new QCheckBox(QStringLiteral("Start the music again when it ends"), this)),
      fadeIn_(new QDoubleSpinBox(this)),
      fadeOut_(new QDoubleSpinBox(this)),
      fitMusic_(new QCheckBox(QStringLiteral("Fit the show to the music"), this)),
      loudness_(new QCheckBox(QStringLiteral("Bring the music to -16 LUFS (EBU R128)"), this)),
      showSeconds_(showSeconds) {
  setWindowTitle(QStringLiteral("Select output options and program settings"));
  pages_->setObjectName(QStringLiteral("pages"));
  pages_->addTab(outputPage(), QStringLiteral("Output options"));
  pages_->addTab(programPage(), QStringLiteral("Program settings"));
  pages_->addTab(musicPage(), QStringLiteral("Music"));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_);
  const OkCancelButtons buttons = addOkCancel(this, layout, false);
  setMinimumWidth(480);
  connect(buttons.ok, &QPushButton::clicked, this, &OutputOptionsDialog::okClicked);
  connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);

  const OutputFields fields = outputFields(settings_, compressors_);
  folder_->setText(fields.folder);
  name_->setText(fields.name);
  customWidth_->setValue(fields.customWidth);
  customHeight_->setValue(fields.customHeight);
  // indexOf finds the entry because outputFields only ever yields a preset text or kCustom.
  resolution_->setCurrentIndex(int(resolutionPresets().indexOf(fields.resolution)));
  // Called directly because setting the index to the current one emits no change signal, and the
  // custom boxes must still get the right visibility.
  resolutionChanged(resolution_->currentText());
  for (const CompressorInfo& compressor : compressors_)
    compressor_->addItem(compressor.description);
  compressor_->setCurrentIndex(fields.compressor);
  format_->setCurrentIndex(fields.format);
  // The extension is set here, and formatChanged is connected only afterwards, so loading the
  // saved format does not rebuild the compressor list already selected above.
  extension_->setText(
      QStringLiteral("<b>%1</b>")
          .arg(QString::fromLatin1(containers()[size_t(fields.format)].extension).toUpper()));
  connect(format_, &QComboBox::currentIndexChanged, this, &OutputOptionsDialog::formatChanged);
  quality_->setCurrentIndex(fields.quality);
  frameRate_->setValue(fields.frameRate);
  // Fills the track list and its total, and selects the first track.
  showTracks(fields.music, 0);
  musicLoop_->setChecked(fields.musicLoop);
  fadeIn_->setValue(fields.fadeIn);
  fadeOut_->setValue(fields.fadeOut);
  fitMusic_->setChecked(fields.fitMusic);
  loudness_->setChecked(fields.loudness);
  showThumb_->setChecked(fields.showThumb);
}

QWidget* OutputOptionsDialog::outputPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("outputOptions"));
  auto* grid = new QGridLayout(page);
  int row = 0;
  // The accessible name is the caption without its trailing colon: "Output folder:" becomes
  // "Output folder".
  const auto addRow = [&](const QString& caption, QWidget* buddy, QLayout* fields) {
    auto* label = new QLabel(caption, page);
    label->setBuddy(buddy);
    buddy->setAccessibleName(caption.trimmed().chopped(1));
    grid->addWidget(label, row, 0);
    grid->addLayout(fields, row++, 1);
  };
  // Puts widgets side by side; with stretch, they keep their size and stay to the left.
  const auto line = [](std::initializer_list<QWidget*> widgets, bool stretch) {
    auto* box = new QHBoxLayout;
    for (QWidget* w : widgets) box->addWidget(w);
    if (stretch) box->addStretch();
    return box;
  };

  folder_->setObjectName(QStringLiteral("folder"));
  auto* browse = new QToolButton(page);
  browse->setObjectName(QStringLiteral("browseFolder"));
  browse->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
  browse->setToolTip(QStringLiteral("Browse for the output folder"));
  browse->setAccessibleName(browse->toolTip());
  connect(browse, &QToolButton::clicked, this, &OutputOptionsDialog::browseFolder);
  addRow(QStringLiteral("Output folder:"), folder_, line({folder_, browse}, false));

  name_->setObjectName(QStringLiteral("fileName"));
  // The caption holds a line break, so this row is built by hand and given an explicit accessible
  // name instead of going through addRow.
  auto* nameCaption = new QLabel(QStringLiteral("File Name: \nw/o extens."), page);
  nameCaption->setBuddy(name_);
  name_->setAccessibleName(QStringLiteral("File Name"));
  extension_->setObjectName(QStringLiteral("extension"));
  grid->addWidget(nameCaption, row, 0);
  grid->addLayout(line({name_, extension_}, false), row++, 1);

  resolution_->setObjectName(QStringLiteral("resolution"));
  // NoInsert keeps typed text out of the item list. fields() reads it through currentText, and
  // storeOutputFields parses it.
  resolution_->setEditable(true);
  resolution_->setInsertPolicy(QComboBox::NoInsert);
  resolution_->addItems(resolutionPresets());
  resolution_->setMaxVisibleItems(resolutionPresets().size());
  customWidth_->setObjectName(QStringLiteral("customWidth"));
  customWidth_->setAccessibleName(QStringLiteral("Width"));
  customHeight_->setObjectName(QStringLiteral("customHeight"));
  customHeight_->setAccessibleName(QStringLiteral("Height"));
  connect(resolution_, &QComboBox::currentTextChanged, this,
          &OutputOptionsDialog::resolutionChanged);
  addRow(QStringLiteral("Resolution:"), resolution_,
         line({resolution_, customWidth_, customX_, customHeight_}, true));

  format_->setObjectName(QStringLiteral("format"));
  for (const ContainerInfo& container : containers())
    format_->addItem(QLatin1String(container.name));
  addRow(QStringLiteral("Format:"), format_, line({format_}, true));

  compressor_->setObjectName(QStringLiteral("compressor"));
  addRow(QStringLiteral("Video compressor:"), compressor_, line({compressor_}, true));

  quality_->setObjectName(QStringLiteral("quality"));
  quality_->addItems({QStringLiteral("High"), QStringLiteral("Standard"), QStringLiteral("Small")});
  addRow(QStringLiteral("Quality:"), quality_, line({quality_}, true));

  frameRate_->setObjectName(QStringLiteral("frameRate"));
  addRow(QStringLiteral("Frame rate:"), frameRate_,
         line({frameRate_, new QLabel(QStringLiteral("Hz"), page)}, true));

  auto* note = new QLabel(QStringLiteral("Note. Some video compressors may not work properly.\n"
                                         "For more detail, please read Help."),
                          page);
  // The note spans both columns, and the stretch below it keeps the rows packed at the top.
  grid->addWidget(note, row++, 0, 1, 2);
  grid->setRowStretch(row, 1);
  grid->setColumnStretch(1, 1);
  return page;
}

QWidget* OutputOptionsDialog::programPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("programSettings"));
  auto* layout = new QVBoxLayout(page);
  showThumb_->setObjectName(QStringLiteral("showThumbnails"));
  layout->addWidget(showThumb_);
  layout->addStretch();
  return page;
}

QWidget* OutputOptionsDialog::musicPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("music"));
  auto* layout = new QGridLayout(page);
  tracks_->setObjectName(QStringLiteral("musicTracks"));
  tracks_->setAccessibleName(QStringLiteral("Music tracks"));
  layout->addWidget(tracks_, 0, 0, 5, 1);
  // The generic `clicked` parameter lets each call pass its own lambda as the slot.
  const auto button = [&](const char* name, const QString& text, int row, auto clicked) {
    auto* b = new QPushButton(text, page);
    b->setObjectName(QLatin1String(name));
    connect(b, &QPushButton::clicked, this, clicked);
    layout->addWidget(b, row, 1);
  };
  button("addTrack", QStringLiteral("Add..."), 0, [this] { addTracks(); });
  button("removeTrack", QStringLiteral("Remove"), 1, [this] {
    QStringList paths = tracks();
    const int row = tracks_->currentRow();
    if (row < 0) return;
    paths.removeAt(row);
    // Example: removing row 2 of three tracks selects min(2, 1) = 1, the new last row. Removing
    // the only track selects -1, which leaves no selection.
    showTracks(paths, std::min(row, int(paths.size()) - 1));
  });
  button("trackUp", QStringLiteral("Up"), 2, [this] { moveTrack(-1); });
  button("trackDown", QStringLiteral("Down"), 3, [this] { moveTrack(1); });
  musicTotal_->setObjectName(QStringLiteral("musicTotal"));
  layout->addWidget(musicTotal_, 5, 0, 1, 2);
  musicLoop_->setObjectName(QStringLiteral("musicLoop"));
  layout->addWidget(musicLoop_, 6, 0, 1, 2);
  const auto fade = [&](QDoubleSpinBox* field, const char* name, const QString& caption, int row) {
    field->setObjectName(QLatin1String(name));
    field->setRange(kFadeLimit.min, kFadeLimit.max);
    field->setDecimals(1);
    field->setSuffix(QStringLiteral(" s"));
    auto* label = new QLabel(caption, page);
    label->setBuddy(field);
    auto* line = new QHBoxLayout;
    line->addWidget(label);
    line->addWidget(field);
    line->addStretch();
    layout->addLayout(line, row, 0, 1, 2);
  };
  fade(fadeIn_, "fadeIn", QStringLiteral("Fade in over:"), 7);
  fade(fadeOut_, "fadeOut", QStringLiteral("Fade out over:"), 8);
  fitMusic_->setObjectName(QStringLiteral("fitMusic"));
  fitMusic_->setToolTip(
      QStringLiteral("Sets every photo duration so that the show ends with the last track"));
  layout->addWidget(fitMusic_, 9, 0, 1, 2);
  loudness_->setObjectName(QStringLiteral("loudness"));
  layout->addWidget(loudness_, 10, 0, 1, 2);
  // The track list spans rows 0 to 4 while the buttons fill rows 0 to 3, so row 4 takes the extra
  // height below the buttons.
  layout->setRowStretch(4, 1);
  return page;
}

// Rebuilds the list from `paths`. Each item stores its full path under UserRole, which tracks()
// reads back, and its label shows the file name and duration.
void OutputOptionsDialog::showTracks(const QStringList& paths, int current) {
  tracks_->clear();
  double total = 0;
  bool known = true;
  for (const QString& path : paths) {
    const std::optional<double> seconds = declaredTrackSeconds(path);
    known = known && seconds;
    // A track with unknown length adds 0 to the total, and the total is then marked with "+" to
    // show that it is a lower bound.
    total += seconds.value_or(0);
    auto* item = new QListWidgetItem(QStringLiteral("%1  (%2)")
                                         .arg(path.mid(path.lastIndexOf(u'/') + 1),
                                              seconds ? clockText(*seconds) : QStringLiteral("?")),
                                     tracks_);
    item->setData(Qt::UserRole, path);
    item->setToolTip(path);
  }
  tracks_->setCurrentRow(current);
  const QString music = paths.isEmpty()
                            ? QStringLiteral("No music")
                            : QStringLiteral("Music: %1%2").arg(clockText(total), known ? "" : "+");
  musicTotal_->setText(QStringLiteral("%1 | Show: %2").arg(music, clockText(showSeconds_)));
}

QStringList OutputOptionsDialog::tracks() const {
  QStringList paths;
  for (int i = 0; i < tracks_->count(); ++i)
    paths += tracks_->item(i)->data(Qt::UserRole).toString();
  return paths;
}

void OutputOptionsDialog::addTracks() {
  const QStringList chosen = QFileDialog::getOpenFileNames(
      this, QStringLiteral("Add music"), QString(),
      QStringLiteral("Music (*.mp3 *.m4a *.aac *.ogg *.oga *.opus *.flac *.wav);;All files (*)"));
  // Selects the last added track: with 2 tracks and 3 chosen, row 4.
  if (!chosen.isEmpty()) showTracks(tracks() + chosen, int(tracks().size() + chosen.size()) - 1);
}

void OutputOptionsDialog::moveTrack(int step) {
  QStringList paths = tracks();
  const int row = tracks_->currentRow(), to = row + step;
  // Example: moving row 0 up gives -1 and is ignored, while row 1 down in three tracks goes to row
  // 2.
  if (row < 0 || to < 0 || to >= paths.size()) return;
  paths.move(row, to);
  showTracks(paths, to);
}

// Reads every widget back into the record that storeOutputFields checks; the values must stay in
// the order OutputFields is initialised with.
OutputFields OutputOptionsDialog::fields() const {
  return {folder_->text(),
          name_->text(),
          resolution_->currentText(),
          customWidth_->value(),
          customHeight_->value(),
          compressor_->currentIndex(),
          frameRate_->value(),
          showThumb_->isChecked(),
          format_->currentIndex(),
          quality_->currentIndex(),
          tracks(),
          musicLoop_->isChecked(),
          fadeIn_->value(),
          fadeOut_->value(),
          fitMusic_->isChecked(),
          loudness_->isChecked()};
}

// On a refusal the dialog stays open with the user's input intact, and settings_ is unchanged.
void OutputOptionsDialog::okClicked() {
  const QString refusal = storeOutputFields(fields(), compressors_, settings_);
  if (!refusal.isEmpty()) {
    showMessage(this, MessageKind::Warning, refusal);
    return;
  }
  accept();
}

void OutputOptionsDialog::browseFolder() {
  const QString folder =
      QFileDialog::getExistingDirectory(this, QStringLiteral("Output folder"), folder_->text());
  // A cancelled folder chooser returns an empty string, which keeps the current folder.
  if (!folder.isEmpty()) folder_->setText(folder);
}

// Also runs on typed text, so typing the word Custom shows the boxes too.
void OutputOptionsDialog::resolutionChanged(const QString& text) {
  const bool custom = text == kCustom;
  customWidth_->setVisible(custom);
  customX_->setVisible(custom);
  customHeight_->setVisible(custom);
}

void OutputOptionsDialog::formatChanged(int index) {
  const ContainerInfo& format = containers()[size_t(index)];
  extension_->setText(
      QStringLiteral("<b>%1</b>").arg(QString::fromLatin1(format.extension).toUpper()));
  const int current = compressor_->currentIndex();
  // The wanted code is worked out from the old list before compressors_ is replaced, because the
  // current index refers to that old list.
  const QString wanted = compressorFor(
      current >= 0 ? compressors_[size_t(current)].code : QString(), format.container);
  compressors_ = availableCompressors(format.container);
  compressor_->clear();
  for (const CompressorInfo& compressor : compressors_) {
    compressor_->addItem(compressor.description);
    // A matching code overrides the first item, which the combo selects on its own when filling an
    // empty list.
    if (compressor.code == wanted) compressor_->setCurrentIndex(compressor_->count() - 1);
  }
  if (compressor_->currentIndex() < 0) compressor_->setCurrentIndex(0);
}

// Every showing opens on the first page and re-centres the dialog.
void OutputOptionsDialog::showEvent(QShowEvent* event) {
  pages_->setCurrentIndex(0);
  centreOnScreen(this);
  QDialog::showEvent(event);
}

bool editOutputOptions(QWidget* parent, Settings& settings, double showSeconds) {
  // Quotes are stripped before the fields are derived, and this change stays in the caller's
  // settings even if the dialog is cancelled.
  settings.fileName.remove('"');
  // The compressor list offered is the one for the container of the current settings.
  OutputOptionsDialog dialog(settings, availableCompressors(settings.outputOptions().container()),
                             showSeconds, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  settings = dialog.settings();
  return true;
}

}  // namespace reelcraft::ui
