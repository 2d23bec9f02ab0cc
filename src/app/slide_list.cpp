#include "app/slide_list.h"

#include <dirent.h>

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <cerrno>
#include <cmath>

#include "effects/effects.h"

namespace reelcraft {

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

QString formatDuration(double seconds, int decimals, const QLocale& locale) {
  QLocale l(locale);
  l.setNumberOptions(QLocale::OmitGroupSeparator);
  return l.toString(roundedDuration(seconds, decimals), 'f', decimals);
}

SlideValues listedValues(const SlideValues& values) {
  return {float(roundedDuration(values.photoTime, 2)),
          float(roundedDuration(values.transitionTime, 1)), values.effect};
}

SlideRow newSlideRow(const QString& path, const NewSlideDefaults& defaults,
                     const TransitionDraw& draw) {
  const QStringList& transitions = transitionList();
  int effect = defaults.transEffect;
  if (defaults.randomTrans) effect = draw() % int(transitions.size());
  if (effect < 0 || effect >= transitions.size()) effect = NewSlideDefaults{}.transEffect;
  return {listedValues({defaults.timePhoto, defaults.timeTrans, effect}), path};
}

namespace {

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
  return m == mask.size();
}

// What Qt's listing of a folder leaves out: why the folder cannot be read,
// and the entries whose names are not valid UTF-8 (which Qt passes over,
// since they have no QString that names them).
struct RawListing {
  QString error;
  QStringList undecodable;  // the names with their bad bytes replaced
};

RawListing rawListing(const QString& folder) {
  RawListing listing;
  DIR* dir = ::opendir(QFile::encodeName(folder).constData());
  if (!dir) {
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

struct Scan {
  const PhotoTest& whyNotAPhoto;
  const ScanSkip& skipped;
  QSet<QString> visited;
  QStringList found;

  void skip(const QString& path, const QString& reason) const {
    if (skipped) skipped(path, reason);
  }

  void folder(const QString& path) {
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
    const QFileInfoList entries = QDir(path).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
      if (entry.isDir()) {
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
  for (QStringView mask : QStringView(masks).split(';'))
    if (matchesMask(name, mask)) return true;
  return false;
}

QStringList scanFolder(const QString& folder, const PhotoTest& whyNotAPhoto,
                       const ScanSkip& skipped) {
  Scan scan{whyNotAPhoto, skipped, {}, {}};
  if (QFileInfo(folder).isDir()) scan.folder(folder);
  return scan.found;
}

}  // namespace reelcraft
