#pragma once

// Slides as the tests of the conversion and the preview make them: pattern
// photos in a folder, rows in the C locale's text form.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include "app/slide_list.h"
#include "media/media_fixtures.h"

namespace reelcraft::test {

// A photo file of the given size in `dir`, each seed a different pattern.
inline QString patternPhoto(const QTemporaryDir& dir, const QString& name, int w, int h, int seed) {
  const QString path = dir.filePath(name);
  EXPECT_TRUE(patternImage(w, h, seed).save(path)) << path.toStdString();
  return path;
}

// The row of a slide, its durations written in the C locale.
inline SlideRow slideRow(const QString& path, double photoTime, int effect, double transitionTime) {
  const QLocale c(QLocale::C);
  return {path,
          QFileInfo(path).fileName(),
          formatDuration(photoTime, 2, c),
          transitionList()[effect],
          formatDuration(transitionTime, 1, c),
          -1};
}

}  // namespace reelcraft::test
