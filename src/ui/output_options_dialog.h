#pragma once

#include <QDialog>
#include <QStringList>
#include <vector>

#include "app/settings.h"
#include "media/compressors.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QListWidget;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTabWidget;

namespace reelcraft::ui {

// The resolutions offered, "Custom" last.
const QStringList& resolutionPresets();

// What the output options dialog's fields hold.
struct OutputFields {
  QString folder;      // without a trailing "/" (but "/" itself)
  QString name;        // the file name without its extension
  QString resolution;  // a preset, "Custom" or whatever was typed
  int customWidth = 800;
  int customHeight = 600;
  int compressor = -1;  // index in the format's compressor list; -1 for none
  int frameRate = 25;
  bool showThumb = true;
  int format = 0;  // index in containers(): the file's extension
  int quality = int(Quality::Standard);
  // The Music page.
  QStringList music;
  bool musicLoop = false;
  double fadeIn = 0;
  double fadeOut = 2;
  bool fitMusic = false;
  bool loudness = false;
};

// The fields for `settings`: the output file split into folder and name (its
// extension giving the format), the preset that reads "ResX x ResY" or else
// "Custom" with the numbers in the custom fields, and the compressor whose
// code is AVICodec (none when it is not in `compressors`, the format's).
OutputFields outputFields(const Settings& settings, const std::vector<CompressorInfo>& compressors);

// Stores `fields` into `settings`: FileName is the folder, a "/" unless it
// ends in one, the name and the format's extension (".avi"). Returns an empty string, or why the
// fields are refused, in which case nothing is stored: a resolution that is
// neither "Custom" nor a width, " x " and a height; no compressor; and
// whatever would keep a conversion from starting, in the conversion's words
// (checkOutputOptions(): a size or rate outside limits.h, a size the
// compressor cannot take, a folder that does not exist).
QString storeOutputFields(const OutputFields& fields,
                          const std::vector<CompressorInfo>& compressors, Settings& settings);

// "Select output options and program settings": the output file, its format,
// the resolution, the compressor (of those the format can hold), the
// quality and the frame rate on one page, whether the slide list shows
// thumbnails on the second, the music on the third (its tracks with add,
// remove, up and down, their lengths and total beside the show's, loop,
// fades, fitting the show to the music, loudness). The
// custom size, the frame rate and the fades keep to the ranges of limits.h. OK is refused with a
// message while storeOutputFields() refuses the fields.
class OutputOptionsDialog : public QDialog {
  Q_OBJECT

 public:
  // `showSeconds`: how long the show lasts as its slides stand.
  OutputOptionsDialog(const Settings& settings, std::vector<CompressorInfo> compressors,
                      double showSeconds, QWidget* parent = nullptr);

  OutputFields fields() const;
  // The settings with the fields stored, once OK was accepted.
  const Settings& settings() const { return settings_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* outputPage();
  QWidget* programPage();
  QWidget* musicPage();
  // The tracks' list from `paths`, each with its length, and their total.
  void showTracks(const QStringList& paths, int current);
  QStringList tracks() const;
  void addTracks();
  void moveTrack(int step);
  void okClicked();
  void browseFolder();
  void resolutionChanged(const QString& text);
  // Offers the compressors of the format, keeping the chosen one where it
  // can go into it, else the format's default.
  void formatChanged(int index);

  Settings settings_;
  std::vector<CompressorInfo> compressors_;  // the format's
  QTabWidget* pages_;
  QLineEdit* folder_;
  QLineEdit* name_;
  QLabel* extension_;
  QComboBox* format_;
  QComboBox* quality_;
  QComboBox* resolution_;
  QSpinBox* customWidth_;
  QLabel* customX_;
  QSpinBox* customHeight_;
  QComboBox* compressor_;
  QSpinBox* frameRate_;
  QCheckBox* showThumb_;
  QListWidget* tracks_;
  QLabel* musicTotal_;
  QCheckBox* musicLoop_;
  QDoubleSpinBox* fadeIn_;
  QDoubleSpinBox* fadeOut_;
  QCheckBox* fitMusic_;
  QCheckBox* loudness_;
  double showSeconds_;
};

// The Options command: removes every double quote from the stored FileName
// (kept even when the dialog is cancelled), then opens the dialog on
// `settings`, the compressors of its file's format and the show's length.
// True when OK stored new values into `settings`.
bool editOutputOptions(QWidget* parent, Settings& settings, double showSeconds);

}  // namespace reelcraft::ui
