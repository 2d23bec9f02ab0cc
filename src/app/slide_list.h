#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace reelcraft {

// One slide, kept as the texts the slide list shows: they are the only
// record of it. Durations are fixed-point texts in the user's locale, the
// transition is an entry of transitionList().
struct SlideRow {
  QString path;                // the photo's full path
  QString fileName;            // the part after the last "/"
  QString photoDuration;       // seconds, 2 decimals: "8.00"
  QString transition;          // "5 - Reveal from left", "0 - None"
  QString transitionDuration;  // seconds, 1 decimal: "4.0"
  int imageIndex = -1;         // thumbnail, -1 for none

  friend bool operator==(const SlideRow&, const SlideRow&) = default;
};

// The values of a slide as conversion and preview read them back from its
// row: the durations parsed with the locale's decimal separator, the effect
// number from the transition text before its first " -".
struct SlideValues {
  float photoTime = 0;
  float transitionTime = 0;
  int effect = 0;
};
SlideValues readSlide(const SlideRow& row, const QLocale& locale = QLocale());

// "0 - None", then "n - name" for every effect n: the index of a text is its
// effect number.
const QStringList& transitionList();

// A duration narrowed to a 32-bit float, then written with `decimals`
// decimals, halves away from zero, without group separators.
QString formatDuration(double seconds, int decimals, const QLocale& locale = QLocale());

// What a new slide gets: the photo and transition durations, and either the
// transition `transEffect` or, with `randomTrans`, one drawn by `draw` from
// all transitions, "0 - None" included.
struct NewSlideDefaults {
  float timePhoto = 8.0f;
  float timeTrans = 4.0f;
  bool randomTrans = true;
  int transEffect = 5;
};
// Draws a non-negative 31-bit integer.
using TransitionDraw = std::function<int()>;

SlideRow newSlideRow(const QString& path, const NewSlideDefaults& defaults,
                     const TransitionDraw& draw, const QLocale& locale = QLocale());

// The photo masks of the folder scan.
inline const char kPhotoMasks[] =
    "*.tif;*.gif;*.jpg;*.pcx;*.bmp;*.ico;*.cur;*.png;*.wmf;*.emf;*.tga;*.pxm;*.wbmp;*.jp2;*.j2k;"
    "*.dcx;*.crw;*.psd;*.avi;*.mpg;*.wmv";

// True when `name` matches one of the ";"-separated masks, ignoring case:
// "*" stands for any run of characters, "?" for one, and the whole name must
// match.
bool matchesPhotoMask(const QString& name, const QString& masks = QString::fromLatin1(kPhotoMasks));

// Why a file whose name matches the photo masks is not a photo, or an empty
// string when it is one.
using PhotoTest = std::function<QString(const QString& path)>;
// Told of every file or folder the scan passes over that could have held a
// photo: a file that matches the masks and fails the test, an entry that
// matches them but is no regular file ("it is not a regular file": a pipe, a
// device, a link that leads nowhere or in a loop), a folder that cannot be
// read (`folder` itself included), an entry whose name cannot be opened (not
// valid UTF-8).
using ScanSkip = std::function<void(const QString& path, const QString& reason)>;

// Every photo in `folder` and its subfolders, depth first: each folder's
// entries by name ignoring case, hidden ones included, a subfolder scanned
// where it stands. Links to folders are followed, but no folder is visited
// twice. A file is taken when its name matches the photo masks and
// `whyNotAPhoto` finds nothing against its content.
QStringList scanFolder(const QString& folder, const PhotoTest& whyNotAPhoto,
                       const ScanSkip& skipped = {});

// Writes `values` into `row` in the form readSlide() reads: the photo
// duration with 2 decimals, the transition text of the effect (an effect
// number outside transitionList() leaves the transition as it was) and the
// transition duration with 1 decimal.
void writeSlide(SlideRow& row, const SlideValues& values, const QLocale& locale = QLocale());

}  // namespace reelcraft
