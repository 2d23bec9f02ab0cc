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

// The row of a slide, its durations as the list holds them.
inline SlideRow slideRow(const QString& path, double photoTime, int effect, double transitionTime) {
  return {listedValues({float(photoTime), float(transitionTime), effect}), path};
}

}  // namespace reelcraft::test
