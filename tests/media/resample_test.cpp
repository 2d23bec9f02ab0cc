/*
 * Tests resample, imageResize, fitSize and fitToOutput on generated images. Solid images check
 * sizes and colour exactness, where the choice of filter cannot change the result. Pattern images,
 * whose neighbouring pixels all differ, check placement, where a shift of one pixel would show.
 * resample takes -1 for one side to follow the source's aspect ratio. imageResize pads or crops to
 * a canvas by alignment. fitToOutput scales into a frame and centres it between black bands.
 */
#include "media/resample.h"

#include <gtest/gtest.h>

#include "media_fixtures.h"

namespace reelcraft {
namespace {

using test::patternImage;
using test::solidImage;

TEST(Resample, MinusOneFollowsTheAspectRatioRoundedDown) {
  struct Case {
    QSize source;
    int width, height;
    QSize expected;
  };
  const Case cases[] = {
      {{3000, 2000}, 800, -1, {800, 533}},  // 533.33
      {{3000, 2000}, -1, 600, {900, 600}},
      {{4000, 3000}, -1, 600, {800, 600}},  // exact, whatever the rounding of 600 / 3000
      {{1600, 1200}, 64, -1, {64, 48}},
      {{1000, 3}, 10, -1, {10, 1}},  // 0.03 becomes at least 1
      {{7, 5}, 70, 20, {70, 20}},    // both given: no aspect kept
  };
  // Each source is solid, so only the size can differ between filters, and the fast filter is
  // enough. The result must also be RGB32.
  for (const Case& c : cases) {
    const QImage result = resample(solidImage(c.source.width(), c.source.height(), qRgb(1, 2, 3)),
                                   c.width, c.height, ResampleFilter::FastLinear);
    EXPECT_EQ(result.size(), c.expected) << c.source.width() << "x" << c.source.height();
    EXPECT_EQ(result.format(), QImage::Format_RGB32);
  }
}

TEST(Resample, BothFiltersKeepASolidColourExactly) {
  // (libswscale's path for results only a few pixels wide or high may
  // round a channel off by one; no photo or thumbnail is that small.)
  for (const ResampleFilter filter : {ResampleFilter::Triangle, ResampleFilter::FastLinear}) {
    // None of these sizes is a whole ratio of 300 × 200, so the filter weights are fractional
    // everywhere. Any set of weights not summing to exactly one would show as a changed channel.
    for (const QSize target : {QSize(97, 61), QSize(601, 333), QSize(64, 48)}) {
      const QImage result = resample(solidImage(300, 200, qRgb(0x12, 0x34, 0x56)), target.width(),
                                     target.height(), filter);
      ASSERT_EQ(result.size(), target);
      for (int y = 0; y < result.height(); ++y) {
        for (int x = 0; x < result.width(); ++x) {
          ASSERT_EQ(result.pixel(x, y), qRgb(0x12, 0x34, 0x56)) << x << "," << y;
        }
      }
    }
  }
}

TEST(Resample, TriangleAveragesWhatItReduces) {
  // Columns alternating black and white, halved: every result pixel is the
  // mean grey, not a sample of one column.
  QImage stripes(200, 10, QImage::Format_RGB32);
  for (int x = 0; x < 200; ++x) {
    for (int y = 0; y < 10; ++y)
      stripes.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
  }
  // Halving puts both a black and a white column under every output pixel. A filter that sampled a
  // single column would give 0 or 255 instead of about 128.
  const QImage half = resample(stripes, 100, 10, ResampleFilter::Triangle);
  for (int x = 1; x < 99; ++x) EXPECT_NEAR(qGreen(half.pixel(x, 5)), 128, 2) << x;
}

TEST(Resample, APictureOnlyAFewPixelsWideKeepsItsLayout) {
  QImage tiny(3, 2, QImage::Format_RGB32);
  tiny.fill(qRgb(0, 0, 255));
  tiny.setPixel(0, 0, qRgb(255, 0, 0));
  tiny.setPixel(0, 1, qRgb(255, 0, 0));
  // Enlarged 100 times, each source column covers about a hundred result columns. The probes at x
  // 10 and x 290 lie deep inside the red and blue areas, away from the blended border near x 100.
  const QImage large = resample(tiny, 300, 200, ResampleFilter::Triangle);
  EXPECT_EQ(large.pixel(10, 20), qRgb(255, 0, 0));
  EXPECT_EQ(large.pixel(10, 180), qRgb(255, 0, 0));
  EXPECT_EQ(large.pixel(290, 100), qRgb(0, 0, 255));
}

TEST(Resample, SameSizeIsTheImageItself) {
  const QImage image = patternImage(31, 17);
  EXPECT_EQ(resample(image, 31, 17, ResampleFilter::Triangle), image);
  // A width of -1 with the source's own height resolves to 31 × 17 / 17 = 31, the same size, so
  // the image comes back unchanged.
  EXPECT_EQ(resample(image, -1, 17, ResampleFilter::Triangle), image);
}

TEST(ImageResize, PlacesTheImageAsAlignedAndFillsTheRest) {
  const QImage image = patternImage(10, 6);
  const QRgb background = qRgb(200, 100, 50);
  struct Case {
    HorizontalAlign horizontal;
    VerticalAlign vertical;
    int left, top;
  };
  const Case cases[] = {
      {HorizontalAlign::Left, VerticalAlign::Top, 0, 0},
      {HorizontalAlign::Center, VerticalAlign::Center, 3, 2},  // (17 - 10) / 2, (11 - 6) / 2
      {HorizontalAlign::Right, VerticalAlign::Bottom, 7, 5},
  };
  for (const Case& c : cases) {
    const QImage canvas = imageResize(image, 17, 11, c.horizontal, c.vertical, background);
    ASSERT_EQ(canvas.size(), QSize(17, 11));
    for (int y = 0; y < 11; ++y) {
      for (int x = 0; x < 17; ++x) {
        const bool inside = x >= c.left && x < c.left + 10 && y >= c.top && y < c.top + 6;
        // Inside the placed area each pixel must be the image's own pixel at the offset, which
        // proves it was placed without scaling.
        const QRgb expected = inside ? image.pixel(x - c.left, y - c.top) : background;
        ASSERT_EQ(canvas.pixel(x, y), expected) << x << "," << y;
      }
    }
  }
}

TEST(ImageResize, ASmallerCanvasCropsAroundTheCentre) {
  const QImage image = patternImage(10, 10);
  // The canvas is smaller than the image, so the centred offset is (10 − 4) / 2 = 3 and (10 − 6) /
  // 2 = 2, and canvas (x, y) is image (x + 3, y + 2). The background 0 is never visible.
  const QImage canvas = imageResize(image, 4, 6, HorizontalAlign::Center, VerticalAlign::Center, 0);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 4; ++x) ASSERT_EQ(canvas.pixel(x, y), image.pixel(x + 3, y + 2));
  }
}

TEST(FitToOutput, ScalesToFitAndCentresBetweenBands) {
  struct Case {
    QSize photo;
    QSize fitted;  // the photo's size in the 800 x 600 frame
  };
  const Case cases[] = {
      {{3000, 2000}, {800, 533}},  // wider than the frame: bands above and below
      {{4000, 3000}, {800, 600}},  // the frame's own ratio: fills it
      {{2000, 3000}, {400, 600}},  // portrait: bands at the sides
      {{400, 300}, {800, 600}},    // smaller photos are enlarged
      {{3000, 1}, {800, 1}},
  };
  const QRgb photoColour = qRgb(10, 200, 30);
  for (const Case& c : cases) {
    // The scale is the smaller of the two ratios. 3000 × 2000 gives min(800/3000, 600/2000), so
    // the width fits and the height becomes 533. 2000 × 3000 gives 0.2 and so 400 × 600. 3000 × 1
    // keeps at least one row.
    EXPECT_EQ(fitSize(c.photo, {800, 600}), c.fitted);
    const QImage frame =
        fitToOutput(solidImage(c.photo.width(), c.photo.height(), photoColour), {800, 600});
    ASSERT_EQ(frame.size(), QSize(800, 600));
    // Centring uses integer halves: for 533 rows the band above is (600 − 533) / 2 = 33 rows and
    // the one below is 34.
    const QRect placed(QPoint((800 - c.fitted.width()) / 2, (600 - c.fitted.height()) / 2),
                       c.fitted);
    for (int y = 0; y < 600; ++y) {
      for (int x = 0; x < 800; ++x) {
        const QRgb expected = placed.contains(x, y) ? photoColour : qRgb(0, 0, 0);
        ASSERT_EQ(frame.pixel(x, y), expected)
            << c.photo.width() << "x" << c.photo.height() << " at " << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace reelcraft
