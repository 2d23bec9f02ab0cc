/*
 * Finds the manual and builds the help texts. findManual tries two paths relative to programDir in
 * order and returns the first that is an existing file; homePage prefers kHomePage and falls back
 * to that manual, giving an empty QUrl when neither is there, which callers check.
 */
#include "ui/help.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

#include "media/library_versions.h"

namespace reelcraft::ui {

QString findManual(const QString& programDir) {
  const QDir dir(programDir);
  for (const char* relative :
       {"../share/reelcraft/manual/index.html", "../../share/reelcraft/manual/index.html"}) {
    // cleanPath folds the .. steps, so a program in /opt/rc/bin with the first candidate gives
    // /opt/rc/share/reelcraft/manual/index.html.
    const QString path = QDir::cleanPath(dir.filePath(QString::fromLatin1(relative)));
    if (QFileInfo(path).isFile()) return path;
  }
  return {};
}

QUrl homePage(const QString& programDir) {
  if (kHomePage[0] != '\0') return QUrl(QString::fromLatin1(kHomePage));
  const QString manual = findManual(programDir);
  return manual.isEmpty() ? QUrl() : QUrl::fromLocalFile(manual);
}

QString cannotOpenMessage(const QString& what, const QUrl& url) {
  if (url.isLocalFile()) {
    return QStringLiteral("%1 could not be opened: no program to show it was found. It is at %2.")
        .arg(what, url.toLocalFile());
  }
  return QStringLiteral("%1 could not be opened: no web browser was found. Its address is %2.")
      .arg(what, url.toString());
}

QString aboutText() {
  return QStringLiteral("Reelcraft %1\n%2\n\nQt %3\n%4")
      .arg(QString::fromLatin1(REELCRAFT_VERSION), QString::fromLatin1(kLicence),
           QString::fromLatin1(qVersion()), ffmpegVersion());
}

}  // namespace reelcraft::ui
