/*
 * Checks that pixels pass between QImage and Bitmap unchanged in both directions. toBitmap
 * converts other formats, toImage makes the unused top byte opaque for Qt, and a view taken of a
 * padded QImage keeps that image's line length as its stride.
 */
#include "media/bitmap_image.h"

#include <gtest/gtest.h>

#include <vector>

#include "media_fixtures.h"

namespace reelcraft {
namespace {

TEST(BitmapImage, PixelsCrossUnchangedBothWays) {
  const QImage image = test::patternImage(13, 7);
  const Bitmap bitmap = toBitmap(image);
  ASSERT_EQ(bitmap.width(), 13);
  ASSERT_EQ(bitmap.height(), 7);
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 13; ++x) ASSERT_EQ(bitmap.at(x, y), image.pixel(x, y));
  }
  EXPECT_EQ(toImage(bitmap.view()), image);
}

TEST(BitmapImage, OtherFormatsAreConvertedAndTheUnusedByteSetForQt) {
  const QImage rgb888 = test::patternImage(5, 3).convertToFormat(QImage::Format_RGB888);
  EXPECT_EQ(toBitmap(rgb888).at(4, 2), test::patternImage(5, 3).pixel(4, 2));

  // Given 0x00123456, toImage must set the unused byte so that Qt reads the opaque 0xFF123456.
  Bitmap bitmap(2, 1, 0x00123456u);  // the effects leave the unused byte as it comes
  EXPECT_EQ(toImage(bitmap.view()).pixel(1, 0), 0xFF123456u);
}

TEST(BitmapImage, AViewFollowsTheImagesRowStride) {
  // Rows of 3 pixels in lines of 5: the view must step by whole lines.
  std::vector<QRgb> lines(5 * 4, 0xFFFFFFFFu);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 3; ++x) lines[y * 5 + x] = qRgb(x, y, 9);
  }
  // 20 bytes per line hold 5 pixels, of which only 3 are used. A view stepping by the width would
  // read the white padding, so the stride must be 5.
  const QImage image(reinterpret_cast<const uchar*>(lines.data()), 3, 4, 5 * 4,
                     QImage::Format_RGB32);
  const ConstBitmapView view = bitmapView(image);
  EXPECT_EQ(view.stride, 5);
  EXPECT_EQ(view.at(2, 3), qRgb(2, 3, 9));
  EXPECT_EQ(toBitmap(image).at(2, 3), qRgb(2, 3, 9));
}

}  // namespace
}  // namespace reelcraft
