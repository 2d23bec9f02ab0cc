#include "app/slide_list.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <cmath>

#include "effects/effects.h"

namespace reelcraft {

SlideValues readSlide(const SlideRow& row, const QLocale& locale) {
  SlideValues v;
  v.photoTime = locale.toFloat(row.photoDuration);
  v.transitionTime = locale.toFloat(row.transitionDuration);
  const qsizetype dash = row.transition.indexOf(QLatin1String(" -"));
  v.effect = row.transition.left(dash < 0 ? row.transition.size() : dash).toInt();
  return v;
}

const QStringList& transitionList() {
  static const QStringList list = [] {
    QStringList l{QStringLiteral("0 - None")};
    for (const Effect& e : effects())
      l << QString::number(e.number) + QLatin1String(" - ") + QString::fromUtf8(e.name);
    return l;
  }();
  return list;
}

QString formatDuration(double seconds, int decimals, const QLocale& locale) {
  // A float times 10 or 100 is exact in a double, so rounding that product
  // rounds the float's true value: 2.25 shows as 2.3 (half away from zero),
  // while 1.15f, which is 1.1499999..., shows as 1.1.
  const double scale = std::pow(10.0, decimals);
  const double rounded = std::round(double(float(seconds)) * scale) / scale;
  QLocale l(locale);
  l.setNumberOptions(QLocale::OmitGroupSeparator);
  return l.toString(rounded, 'f', decimals);
}

SlideRow newSlideRow(const QString& path, const NewSlideDefaults& defaults,
                     const TransitionDraw& draw, const QLocale& locale) {
  const QStringList& transitions = transitionList();
  int effect = defaults.transEffect;
  if (defaults.randomTrans) effect = draw() % int(transitions.size());
  if (effect < 0 || effect >= transitions.size()) effect = NewSlideDefaults{}.transEffect;
  return {path,
          path.mid(path.lastIndexOf('/') + 1),
          formatDuration(defaults.timePhoto, 2, locale),
          transitions[effect],
          formatDuration(defaults.timeTrans, 1, locale),
          -1};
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

void scanInto(const QString& folder, const std::function<bool(const QString&)>& isImage,
              QSet<QString>& visited, QStringList& found) {
  const QString canonical = QFileInfo(folder).canonicalFilePath();
  if (canonical.isEmpty() || visited.contains(canonical)) return;
  visited.insert(canonical);
  const QDir dir(folder);
  const QFileInfoList entries =
      dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& entry : entries) {
    if (entry.isDir()) {
      scanInto(entry.filePath(), isImage, visited, found);
    } else if (entry.isFile() && matchesPhotoMask(entry.fileName()) && isImage(entry.filePath())) {
      found << entry.filePath();
    }
  }
}

}  // namespace

bool matchesPhotoMask(const QString& name, const QString& masks) {
  for (QStringView mask : QStringView(masks).split(';'))
    if (matchesMask(name, mask)) return true;
  return false;
}

QStringList scanFolder(const QString& folder, const std::function<bool(const QString&)>& isImage) {
  QStringList found;
  QSet<QString> visited;
  if (QFileInfo(folder).isDir()) scanInto(folder, isImage, visited, found);
  return found;
}

void writeSlide(SlideRow& row, const SlideValues& values, const QLocale& locale) {
  row.photoDuration = formatDuration(values.photoTime, 2, locale);
  row.transition = transitionList().value(values.effect, row.transition);
  row.transitionDuration = formatDuration(values.transitionTime, 1, locale);
}

}  // namespace reelcraft
