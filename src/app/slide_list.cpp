/*
 * Supplies what the slide list needs: the names of the transitions, durations rounded as the list
 * shows them, edits applied to one slide or shared across many, slide orders, the report of
 * missing photos and the search of a folder tree for photos. SlideEdit::shared collects the values
 * that every selected slide has in common, and applied writes an edit back to each slide. Both
 * durations pass through listedValues, so a stored duration is always the value the list displays.
 * scanFolder walks the tree depth first and sorts each folder's names with the same natural order
 * that sortNaturally uses. It reports each entry it passes over through the caller's callback.
 */
#include "app/slide_list.h"

#include <dirent.h>

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <cmath>

#include "effects/effects.h"

namespace reelcraft {

// "0 - None" comes first, then one entry per effect. The list is built once, on the first call,
// and newSlideRow takes its size as the range of effects a slide may have.
const QStringList& transitionList() {
  static const QStringList list = [] {
    QStringList l{QStringLiteral("0 - None")};
    for (const Effect& e : effects())
      l << QString::number(e.number) + QLatin1String(" - ") + QString::fromUtf8(e.name);
    return l;
  }();
  return list;
}

namespace {

double roundedDuration(double seconds, int decimals) {
  // A float times 10 or 100 is exact in a double, so rounding that product
  // rounds the float's true value: 2.25 shows as 2.3 (half away from zero),
  // while 1.15f, which is 1.1499999..., shows as 1.1.
  const double scale = std::pow(10.0, decimals);
  return std::round(double(float(seconds)) * scale) / scale;
}

}  // namespace

// The value is rounded exactly as listedValues rounds it, so the text matches what is stored. The
// group separator is left out, so 1234.5 shows as "1234.5", never as "1,234.5".
QString formatDuration(double seconds, int decimals, const QLocale& locale) {
  QLocale l(locale);
  l.setNumberOptions(QLocale::OmitGroupSeparator);
  return l.toString(roundedDuration(seconds, decimals), 'f', decimals);
}

SlideValues listedValues(const SlideValues& values) {
  return {float(roundedDuration(values.photoTime, 2)),
          float(roundedDuration(values.transitionTime, 1)), values.effect};
}

// Each field the edit holds replaces the slide's own value, and each empty field keeps the slide's
// value. The durations are re-rounded even when the edit leaves them untouched.
SlideRow SlideEdit::applied(SlideRow slide, const MotionDraw& draw) const {
  // Assigning through the base reference replaces only the durations and the effect; the path, the
  // motion and the caption stay as they were.
  static_cast<SlideValues&>(slide) =
      listedValues({photoTime.value_or(slide.photoTime),
                    transitionTime.value_or(slide.transitionTime), effect.value_or(slide.effect)});
  SlideMotion& motion = slide.motion;
  motion.kind = motionKind.value_or(motion.kind);
  motion.amount = motionAmount.value_or(motion.amount);
  motion.easing = motionEasing.value_or(motion.easing);
  // This runs after all three motion fields are merged, so it settles the combined motion, not a
  // half-edited one.
  motion = settleMotion(motion, draw);
  Caption& caption = slide.caption;
  caption.text = captionText.value_or(caption.text);
  caption.vertical = captionVertical.value_or(caption.vertical);
  caption.horizontal = captionHorizontal.value_or(caption.horizontal);
  caption.size = captionSize.value_or(caption.size);
  caption.colour = captionColour.value_or(caption.colour);
  caption.edge = captionEdge.value_or(caption.edge);
  caption.fade = captionFade.value_or(caption.fade);
  return slide;
}

namespace {

// Gives `value` what every slide has of it, or nothing where they differ.
template <typename T, typename Get>
void share(std::optional<T>& value, const std::vector<SlideRow>& slides, Get get) {
  // This reads front(), so `slides` must not be empty; shared checks that first. Floats are
  // compared exactly.
  value = get(slides.front());
  for (const SlideRow& slide : slides) {
    if (get(slide) != *value) {
      value.reset();
      return;
    }
  }
}

}  // namespace

// A field that is equal on every slide holds that value; a field that differs stays empty, so
// applied keeps each slide's own. An empty selection gives an edit with nothing set.
SlideEdit SlideEdit::shared(const std::vector<SlideRow>& slides) {
  SlideEdit edit;
  if (slides.empty()) return edit;
  share(edit.photoTime, slides, [](const SlideRow& s) { return s.photoTime; });
  share(edit.transitionTime, slides, [](const SlideRow& s) { return s.transitionTime; });
  share(edit.effect, slides, [](const SlideRow& s) { return s.effect; });
  share(edit.motionKind, slides, [](const SlideRow& s) { return s.motion.kind; });
  share(edit.motionAmount, slides, [](const SlideRow& s) { return s.motion.amount; });
  share(edit.motionEasing, slides, [](const SlideRow& s) { return s.motion.easing; });
  share(edit.captionText, slides, [](const SlideRow& s) { return s.caption.text; });
  share(edit.captionVertical, slides, [](const SlideRow& s) { return s.caption.vertical; });
  share(edit.captionHorizontal, slides, [](const SlideRow& s) { return s.caption.horizontal; });
  share(edit.captionSize, slides, [](const SlideRow& s) { return s.caption.size; });
  share(edit.captionColour, slides, [](const SlideRow& s) { return s.caption.colour; });
  share(edit.captionEdge, slides, [](const SlideRow& s) { return s.caption.edge; });
  share(edit.captionFade, slides, [](const SlideRow& s) { return s.caption.fade; });
  return edit;
}

SlideRow newSlideRow(const QString& path, const NewSlideDefaults& defaults,
                     const TransitionDraw& draw) {
  const QStringList& transitions = transitionList();
  int effect = defaults.transEffect;
  // A random draw may pick 0, "None". A negative draw gives a negative remainder, and the next
  // line catches it.
  if (defaults.randomTrans) effect = draw() % int(transitions.size());
  // A stored effect outside the list (say, one past its end) falls back to the default of a fresh
  // NewSlideDefaults.
  if (effect < 0 || effect >= transitions.size()) effect = NewSlideDefaults{}.transEffect;
  return {listedValues({defaults.timePhoto, defaults.timeTrans, effect}), path};
}

namespace {

// Compares names run by run: runs of digits by their value, the text between
// them by `collator`; names that tie so are compared whole. (QCollator's own
// numeric mode is missing from some locales, the C locale among them.)
class NaturalOrder {
 public:
  NaturalOrder() { collator_.setCaseSensitivity(Qt::CaseInsensitive); }

  // The names are compared run by run. For "img2.jpg" against "img10.jpg", the runs "img" tie,
  // then "2" against "10" differ in length, so "img2.jpg" comes first. Digit runs of equal length
  // compare by their characters, which orders them by value.
  int compare(QStringView a, QStringView b) const {
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
      const qsizetype runA = run(a, i), runB = run(b, j);
      int order = 0;
      if (a[i].isDigit() && b[j].isDigit()) {
        // Leading zeros are dropped, but one zero is kept, so "007" and "7" tie here, and "000"
        // becomes "0".
        const QStringView x = withoutZeros(a.sliced(i, runA)), y = withoutZeros(b.sliced(j, runB));
        order = x.size() != y.size() ? (x.size() < y.size() ? -1 : 1) : x.compare(y);
      } else {
        order = collator_.compare(a.sliced(i, runA), b.sliced(j, runB));
      }
      if (order != 0) return order;
      i += runA;
      j += runB;
    }
    // When one name runs out first, the shorter comes first: "a" sorts before "a1".
    if (i < a.size() || j < b.size()) return i < a.size() ? 1 : -1;
    // Names that tie on every run, such as "photo01" and "photo1", are ordered by collating them
    // whole.
    return collator_.compare(a, b);
  }
  bool operator()(const QString& a, const QString& b) const { return compare(a, b) < 0; }

 private:
  // The length of the run of digits, or of other characters, at `from`.
  static qsizetype run(QStringView s, qsizetype from) {
    const bool digits = s[from].isDigit();
    qsizetype end = from;
    while (end < s.size() && s[end].isDigit() == digits) ++end;
    return end - from;
  }
  static QStringView withoutZeros(QStringView digits) {
    while (digits.size() > 1 && digits.front() == QLatin1Char('0')) digits = digits.sliced(1);
    return digits;
  }

  QCollator collator_;  // the user's locale
};

// The EXIF date of a JPEG: the APP1 segment's TIFF structure, IFD0's DateTime
// (0x0132) and the Exif IFD's DateTimeOriginal (0x9003), which wins.
QDateTime exifDate(const QByteArray& data) {
  // The walk starts just past the two-byte start marker. Each segment is 0xFF, a marker byte and a
  // big-endian length that counts its own two bytes, so the next segment starts at at + 2 +
  // length.
  qsizetype at = 2;
  if (!data.startsWith("\xFF\xD8")) return {};
  while (at + 4 <= data.size() && uchar(data[at]) == 0xFF) {
    const int marker = uchar(data[at + 1]);
    const int length = (uchar(data[at + 2]) << 8) | uchar(data[at + 3]);
    // A length under 2 cannot cover its own bytes, so the walk stops.
    if (marker == 0xDA || length < 2) break;  // the picture itself: no EXIF before it
    if (marker == 0xE1 && data.mid(at + 4, 6) == QByteArray("Exif\0\0", 6)) {
      // The TIFF data begins 10 bytes into the segment: the 4 bytes of marker and length, then the
      // 6-byte header. Its size is the length less those 2 length bytes and 6 header bytes; a
      // length of 1000 gives 992 bytes.
      const QByteArray tiff = data.mid(at + 10, length - 8);
      const bool little = tiff.startsWith("II");
      const auto u16 = [&](qsizetype i) -> quint32 {
        // A read outside the TIFF data gives 0, and so does u32 built from it. A bad offset
        // therefore ends in "not found" instead of reading past the data.
        if (i < 0 || i + 2 > tiff.size()) return 0;
        return little ? (uchar(tiff[i]) | uchar(tiff[i + 1]) << 8)
                      : (uchar(tiff[i]) << 8 | uchar(tiff[i + 1]));
      };
      const auto u32 = [&](qsizetype i) -> quint32 {
        return little ? (u16(i) | u16(i + 2) << 16) : (u16(i) << 16 | u16(i + 2));
      };
      // The value of `tag` in the directory at `ifd`, or 0.
      const auto find = [&](quint32 ifd, quint32 tag) -> quint32 {
        // A directory is a 2-byte count followed by 12-byte entries. Each entry's tag is in its
        // first two bytes and its value at byte 8; entry 1 of a directory at 100 is at 114, with
        // its value at 122.
        const quint32 count = u16(ifd);
        for (quint32 k = 0; k < count; ++k) {
          const qsizetype entry = qsizetype(ifd) + 2 + 12 * k;
          if (u16(entry) == tag) return u32(entry + 8);
        }
        return 0;
      };
      const auto date = [&](quint32 offset) {
        // The value is an offset to a 19-character text. Text that does not parse gives an invalid
        // QDateTime, and that invalid result lets the other date be tried.
        return QDateTime::fromString(QString::fromLatin1(tiff.mid(offset, 19)),
                                     QStringLiteral("yyyy:MM:dd HH:mm:ss"));
      };
      const quint32 ifd0 = u32(4);
      QDateTime taken;
      // The value of this tag is taken as the offset of the directory that is searched for 0x9003.
      if (const quint32 exif = find(ifd0, 0x8769)) {
        if (const quint32 original = find(exif, 0x9003)) taken = date(original);
      }
      if (!taken.isValid()) {
        if (const quint32 changed = find(ifd0, 0x0132)) taken = date(changed);
      }
      // Only the first Exif segment is read. Its result is returned even when invalid, and the
      // later segments are not searched.
      return taken;
    }
    at += 2 + length;
  }
  return {};
}

}  // namespace

void sortNaturally(QStringList& names) {
  std::stable_sort(names.begin(), names.end(), NaturalOrder());
}

QDateTime photoTakenAt(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  // The EXIF segment comes first, and is at most 64 KB.
  return exifDate(file.read(70000));
}

// By name, photos with the same file name in different folders are ordered by their whole path. By
// date, a photo without a readable date taken uses its file's last-modified time.
void sortSlides(std::vector<SlideRow>& rows, SlideOrder order) {
  if (order == SlideOrder::Name) {
    const NaturalOrder natural;
    std::stable_sort(rows.begin(), rows.end(), [&](const SlideRow& a, const SlideRow& b) {
      const int byName = natural.compare(a.fileName(), b.fileName());
      return byName != 0 ? byName < 0 : natural.compare(a.path, b.path) < 0;
    });
    return;
  }
  // Each photo's date read once.
  std::vector<std::pair<QDateTime, std::size_t>> keyed;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    QDateTime when;
    if (order == SlideOrder::DateTaken) when = photoTakenAt(rows[i].path);
    if (!when.isValid()) when = QFileInfo(rows[i].path).lastModified();
    keyed.emplace_back(when, i);
  }
  // A stable sort keeps slides with equal times in their current order.
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<SlideRow> sorted;
  sorted.reserve(rows.size());
  // Each slide is moved out exactly once, by its original index.
  for (const auto& [when, i] : keyed) sorted.push_back(std::move(rows[i]));
  rows = std::move(sorted);
}

// Each path is checked once, in the order of its first slide, so a photo used by several slides is
// listed once.
QStringList missingPhotos(const std::vector<SlideRow>& rows) {
  QStringList missing;
  QSet<QString> seen;
  for (const SlideRow& row : rows) {
    if (seen.contains(row.path)) continue;
    seen.insert(row.path);
    if (!QFileInfo::exists(row.path)) missing << row.path;
  }
  return missing;
}

QString missingPhotosMessage(const QStringList& missing) {
  constexpr int kShown = 20;
  QString text = missing.size() == 1
                     ? QStringLiteral("This photo is missing:")
                     : QStringLiteral("These %1 photos are missing:").arg(missing.size());
  for (const QString& path : missing.first(std::min<qsizetype>(missing.size(), kShown)))
    text += QLatin1Char('\n') + path;
  // With 25 missing photos, 20 paths are listed, then "and 5 more".
  if (missing.size() > kShown) text += QStringLiteral("\nand %1 more").arg(missing.size() - kShown);
  return text;
}

namespace {

// '?' matches one character and '*' matches any run, case-folded. On a mismatch after a star, the
// star takes one more character of the name: "*.jpg" against "a.jpg.jpg" first fails at the second
// dot, then succeeds.
bool matchesMask(QStringView name, QStringView mask) {
  // Iterative wildcard match with one backtrack point for the last "*".
  qsizetype n = 0, m = 0, starAt = -1, starName = 0;
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == '*') {
      starAt = m++;
      starName = n;
    } else if (m < mask.size() &&
               (mask[m] == '?' || mask[m].toCaseFolded() == name[n].toCaseFolded())) {
      ++m, ++n;
    } else if (starAt >= 0) {
      m = starAt + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  // The trailing stars were consumed just before this, so "a*" matches "a". An empty mask matches
  // only an empty name.
  return m == mask.size();
}

// What Qt's listing of a folder leaves out: why the folder cannot be read,
// and the entries whose names are not valid UTF-8 (which Qt passes over,
// since they have no QString that names them).
struct RawListing {
  QString error;
  QStringList undecodable;  // the names with their bad bytes replaced
};

// The folder is read through POSIX, and each raw name is decoded and encoded again. A name that
// does not survive the round trip is one Qt's listing cannot name. The "." and ".." entries
// survive it and are never reported.
RawListing rawListing(const QString& folder) {
  RawListing listing;
  DIR* dir = ::opendir(QFile::encodeName(folder).constData());
  if (!dir) {
    // errno is read right after opendir fails, before any other call can change it.
    listing.error = QStringLiteral("the folder cannot be read (%1)").arg(qt_error_string(errno));
    return listing;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const QByteArray name(entry->d_name);
    const QString decoded = QFile::decodeName(name);
    if (QFile::encodeName(decoded) != name) listing.undecodable << decoded;
  }
  ::closedir(dir);
  return listing;
}

// The callbacks are held by reference, so a Scan must not outlive the scanFolder call that made
// it.
struct Scan {
  const PhotoTest& whyNotAPhoto;
  const ScanSkip& skipped;
  // These are canonical paths. A folder reached a second time, through a link or a loop, is passed
  // over.
  QSet<QString> visited;
  QStringList found;

  void skip(const QString& path, const QString& reason) const {
    // The skipped callback is called only when the caller gave one.
    if (skipped) skipped(path, reason);
  }

  void folder(const QString& path) {
    // An empty canonical path means the path does not resolve, and nothing is reported for it.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty() || visited.contains(canonical)) return;
    visited.insert(canonical);
    const RawListing raw = rawListing(path);
    if (!raw.error.isEmpty()) {
      skip(path, raw.error);
      return;
    }
    for (const QString& name : raw.undecodable) {
      skip(path + QLatin1Char('/') + name, QStringLiteral("its name is not valid UTF-8"));
    }
    // Hidden and system entries are included. No sort is asked of Qt because sortNaturally orders
    // the names next.
    QStringList names = QDir(path).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    sortNaturally(names);
    for (const QString& name : names) {
      const QFileInfo entry(path + QLatin1Char('/') + name);
      if (entry.isDir()) {
        // The scan descends into a subfolder when it meets it, so `found` is in depth-first order.
        folder(entry.filePath());
      } else if (matchesPhotoMask(entry.fileName())) {
        // A pipe, a device, or a link that leads nowhere or round in a loop.
        if (!entry.isFile()) {
          skip(entry.filePath(), QStringLiteral("it is not a regular file"));
        } else if (const QString reason = whyNotAPhoto(entry.filePath()); !reason.isEmpty()) {
          skip(entry.filePath(), reason);
        } else {
          found << entry.filePath();
        }
      }
    }
  }
};

}  // namespace

bool matchesPhotoMask(const QString& name, const QString& masks) {
  // The masks are split on ';', as in "*.jpg;*.png". An empty piece between two semicolons matches
  // only an empty name.
  for (QStringView mask : QStringView(masks).split(';'))
    if (matchesMask(name, mask)) return true;
  return false;
}

QStringList scanFolder(const QString& folder, const PhotoTest& whyNotAPhoto,
                       const ScanSkip& skipped) {
  Scan scan{whyNotAPhoto, skipped, {}, {}};
  // A path that is not a folder gives an empty list and reports nothing.
  if (QFileInfo(folder).isDir()) scan.folder(folder);
  return scan.found;
}

}  // namespace reelcraft
