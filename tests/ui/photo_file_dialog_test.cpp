/*
 * Checks the photo file dialog. Its file-type combo must list each entry of photoFilters() in the
 * same order, and Qt's name filter for each entry must end with that entry's patterns. Its preview
 * label must fill with a pixmap after currentChanged names a photo, and empty again when
 * currentChanged gets an empty path.
 */
#include "ui/photo_file_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include "media/media_fixtures.h"

namespace reelcraft::ui {
namespace {

TEST(PhotoFileDialog, ShowsEveryFilterLabelAndMatchesItsPatterns) {
  PhotoFileDialog dialog;
  const auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
  ASSERT_NE(types, nullptr);
  ASSERT_EQ(types->count(), 23);
  EXPECT_EQ(types->currentIndex(), 0);
  EXPECT_EQ(types->itemText(0),
            "Common Graphic Files (*.tif;*.gif;*.jpg;*.pcx;*.bmp;*.ico;*.cur;*.png;*.wmf;*.emf;"
            "*.tga;*.pxm;*.wbmp;*.jp2;*.j2k;*.dcx;*.crw;*.psd;*.avi;*.mpg;*.wmv)");
  EXPECT_EQ(types->itemText(20), "Видео для Windows (*.avi)");
  for (int i = 0; i < types->count(); ++i) {
    // Combo row i and photoFilters()[i] are compared one to one, so the combo must keep the
    // table's order.
    const PhotoFilter& f = photoFilters()[std::size_t(i)];
    EXPECT_EQ(types->itemText(i), QString::fromUtf8(f.label));
    // Qt matches the blank-separated patterns in the last parentheses.
    EXPECT_TRUE(dialog.nameFilters()[i].endsWith(
        "(" + QString::fromLatin1(f.patterns).replace(';', ' ') + ")"));
  }
  // The dialog must let the user pick several existing files at once.
  EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFiles);
}

TEST(PhotoFileDialog, PreviewsThePhotoUnderTheCursor) {
  QTemporaryDir dir;
  const QString path = dir.filePath("p.png");
  ASSERT_TRUE(reelcraft::test::patternImage(400, 300).save(path));
  PhotoFileDialog dialog;
  QLabel* shown = nullptr;
  for (QLabel* l : dialog.findChildren<QLabel*>())
    if (l->accessibleName() == "Photo preview") shown = l;
  ASSERT_NE(shown, nullptr);
  emit dialog.currentChanged(path);
  // The preview arrives asynchronously, so this polls for up to ten seconds instead of checking
  // right away.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shown->pixmap().isNull(); }, 10000));
  EXPECT_GT(shown->pixmap().width(), 100);
  // An empty path clears the preview synchronously, with no wait.
  emit dialog.currentChanged(QString());
  EXPECT_TRUE(shown->pixmap().isNull());
}

}  // namespace
}  // namespace reelcraft::ui
