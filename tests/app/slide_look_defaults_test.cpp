/*
 * Tests how a new slide takes its motion and caption from the new-slide look defaults, and how
 * those defaults are read from Settings strings.
 */
#include "app/slide_look_defaults.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "app/settings.h"

namespace reelcraft {
namespace {

TEST(SlideLookDefaults, NewSlidesTakeTheirMotionAndCaptionFromTheDefaults) {
  QTemporaryDir dir;
  // The name has a second dot, so the caption taken from it drops only the last suffix and keeps
  // holiday.2024.
  const QString path = dir.filePath("holiday.2024.png");
  ASSERT_TRUE(QImage(8, 8, QImage::Format_RGB32).save(path));
  SlideRow row{{8.0f, 4.0f, 5}, path};
  // With Random the draw's value picks one of the moving kinds, and the FileName source gives the
  // caption from the file name.
  giveNewSlideLook(row, {MotionKind::Random, CaptionSource::FileName}, [] { return 2; });
  EXPECT_EQ(row.motion.kind, MotionKind::PanLeft);  // the third of the moving kinds
  EXPECT_EQ(row.motion.amount, kDefaultMotionAmount);
  EXPECT_EQ(row.caption.text, "holiday.2024");
  // A photo without EXIF data has no description and no date.
  for (const CaptionSource source : {CaptionSource::Exif, CaptionSource::Date, CaptionSource::None})
    EXPECT_EQ(captionFromPhoto(path, source), QString());
  // An empty look resets a row that already has motion and a caption, so applying a look
  // overwrites earlier values.
  giveNewSlideLook(row, {}, [] { return 0; });
  EXPECT_EQ(row.motion, SlideMotion());
  EXPECT_EQ(row.caption, Caption());
}

TEST(SlideLookDefaults, TheSettingsNameThemAndAnUnknownValueIsNone) {
  Settings settings;
  EXPECT_EQ(newSlideLook(settings).motion, MotionKind::None);
  settings.motion = QStringLiteral("Random");
  settings.captions = QStringLiteral("date");
  EXPECT_EQ(newSlideLook(settings).motion, MotionKind::Random);
  EXPECT_EQ(newSlideLook(settings).captions, CaptionSource::Date);
  // A value that names no source gives None rather than an error.
  settings.captions = QStringLiteral("weather");
  EXPECT_EQ(newSlideLook(settings).captions, CaptionSource::None);
}

}  // namespace
}  // namespace reelcraft
