#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "app/caption.h"
#include "app/motion.h"

namespace reelcraft {

// The timing of a slide: its photo's duration, the effect of its transition
// to the next photo (0 for none) and that transition's duration.
struct SlideValues {
  float photoTime = 0;
  float transitionTime = 0;
  int effect = 0;

  friend bool operator==(const SlideValues&, const SlideValues&) = default;
};

// One slide of the list. Its durations are held as the list shows them
// (listedValues()); the list formats them in the user's locale and shows the
// effect as its entry of transitionList().
struct SlideRow : SlideValues {
  QString path;                 // the photo's full path
  int imageIndex = -1;          // thumbnail, -1 for none
  SlideMotion motion = {};      // pan and zoom over the photo, settled (never Random)
  Caption caption = {};         // words over it
  QJsonObject unknownFields{};  // of its entry in a show file, written back as read

  // The part of the path after the last "/".
  QString fileName() const { return path.mid(path.lastIndexOf('/') + 1); }

  friend bool operator==(const SlideRow&, const SlideRow&) = default;
};

// `values` with the photo duration rounded to 1/100 s and the transition
// duration to 1/10 s, as formatDuration() rounds them for the list: what is
// shown is what is converted.
SlideValues listedValues(const SlideValues& values);

// A change of several slides at once: each value given is written to every
// slide, each value not given is left as each slide has it.
struct SlideEdit {
  std::optional<float> photoTime;
  std::optional<float> transitionTime;
  std::optional<int> effect;
  std::optional<MotionKind> motionKind;  // Random: each slide draws its own
  std::optional<float> motionAmount;
  std::optional<MotionEasing> motionEasing;
  std::optional<QString> captionText;
  std::optional<CaptionVertical> captionVertical;
  std::optional<CaptionHorizontal> captionHorizontal;
  std::optional<float> captionSize;
  std::optional<QRgb> captionColour;
  std::optional<CaptionEdge> captionEdge;
  std::optional<bool> captionFade;

  // `slide` after the edit, its durations as the list holds them and a
  // Random motion settled by `draw`.
  SlideRow applied(SlideRow slide, const MotionDraw& draw) const;
  // The values `slides` share: a value they differ in is not given.
  static SlideEdit shared(const std::vector<SlideRow>& slides);
};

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
                     const TransitionDraw& draw);

// Sorts names as people count, in the user's locale and ignoring case:
// "holiday 2" before "holiday 10".
void sortNaturally(QStringList& names);

// The orders of the Sort command. Each is stable: slides that compare equal
// keep their order.
enum class SlideOrder {
  Name,       // the file name, naturally, then the folder
  DateTaken,  // the date the photo was taken (EXIF), else its file's date
  FileDate,   // the date the photo's file was last changed
};
void sortSlides(std::vector<SlideRow>& rows, SlideOrder order);

// When the photo at `path` was taken, as its EXIF data records it
// (DateTimeOriginal, else DateTime); invalid when it records none.
QDateTime photoTakenAt(const QString& path);

// The photos of `rows` that do not exist, each once, in the list's order.
QStringList missingPhotos(const std::vector<SlideRow>& rows);
// What the user is told of them: one line each, the first 20 of them.
QString missingPhotosMessage(const QStringList& missing);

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
// entries sorted naturally (sortNaturally()), hidden ones included, a subfolder scanned
// where it stands. Links to folders are followed, but no folder is visited
// twice. A file is taken when its name matches the photo masks and
// `whyNotAPhoto` finds nothing against its content.
QStringList scanFolder(const QString& folder, const PhotoTest& whyNotAPhoto,
                       const ScanSkip& skipped = {});

}  // namespace reelcraft
