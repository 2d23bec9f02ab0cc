#include "app/caption.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QRect>

#include "app/gui_application.h"

namespace reelcraft {
namespace {

constexpr Pixel kBlack = 0xFF000000u;
constexpr Pixel kWhite = 0xFFFFFFFFu;
const QSize kFrame(320, 240);

class CaptionTest : public ::testing::Test {
 protected:
  void SetUp() override { test::ensureGuiApplication(); }

  static Bitmap drawn(const Caption& caption, Pixel background = kBlack, QSize frame = kFrame) {
    Bitmap bitmap(frame.width(), frame.height(), background);
    CaptionLayer(caption, frame).drawOn(bitmap.view());
    return bitmap;
  }
  // The box around every pixel that is not the background.
  static QRect inked(const Bitmap& bitmap, Pixel background = kBlack) {
    QRect box;
    for (int y = 0; y < bitmap.height(); ++y)
      for (int x = 0; x < bitmap.width(); ++x)
        if (bitmap.at(x, y) != background) box |= QRect(x, y, 1, 1);
    return box;
  }
  static int countWhere(const Bitmap& bitmap, auto test) {
    int count = 0;
    for (int y = 0; y < bitmap.height(); ++y)
      for (int x = 0; x < bitmap.width(); ++x) count += test(qGray(bitmap.at(x, y))) ? 1 : 0;
    return count;
  }
};

// Each of the nine positions puts the words in its own ninth of the frame,
// within the margins.
TEST_F(CaptionTest, EachPositionPutsTheTextInItsPartOfTheFrame) {
  const QRect margins(16, 12, 288, 216);
  for (const auto& vertical : captionVerticalNames()) {
    for (const auto& horizontal : captionHorizontalNames()) {
      SCOPED_TRACE(std::string(vertical.name) + " " + horizontal.name);
      Caption caption;
      caption.text = QStringLiteral("Hello");
      caption.vertical = vertical.value;
      caption.horizontal = horizontal.value;
      const QRect box = inked(drawn(caption));
      ASSERT_FALSE(box.isEmpty());
      EXPECT_TRUE(margins.contains(box));
      const int column = box.center().x() * 3 / kFrame.width();
      const int row = box.center().y() * 3 / kFrame.height();
      EXPECT_EQ(column, int(horizontal.value));
      EXPECT_EQ(row, int(vertical.value));
    }
  }
}

// At a side, lines align where their script starts: a short second line of
// Hebrew ends under the end of the first at the right, English at the left.
TEST_F(CaptionTest, RightToLeftLinesStartAtTheRight) {
  struct Case {
    const char16_t* text;
    bool rightToLeft;
  };
  for (const Case& c : {Case{u"\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd "
                             u"\u05d2\u05d3\u05d5\u05dc\n\u05e9\u05dc\u05d5\u05dd",
                             true},
                        Case{u"Hello wide world\nHi", false}}) {
    Caption caption;
    caption.text = QString::fromUtf16(c.text);
    caption.horizontal = CaptionHorizontal::Left;
    caption.vertical = CaptionVertical::Top;
    caption.edge = CaptionEdge::None;
    const Bitmap bitmap = drawn(caption);
    const QRect all = inked(bitmap);
    // The second line alone: the rows below the middle of the caption.
    Bitmap second = bitmap;
    for (int y = 0; y <= all.center().y(); ++y)
      for (int x = 0; x < second.width(); ++x) second.at(x, y) = kBlack;
    const QRect shortLine = inked(second);
    ASSERT_FALSE(shortLine.isEmpty());
    EXPECT_LT(shortLine.width(), all.width() / 2);
    if (c.rightToLeft) {
      EXPECT_NEAR(shortLine.right(), all.right(), 3);
      EXPECT_GT(shortLine.left(), all.left() + all.width() / 2);
    } else {
      EXPECT_NEAR(shortLine.left(), all.left(), 3);
    }
  }
}

// White words with an outline read on a white photo as on a black one;
// without it they vanish on white.
TEST_F(CaptionTest, AnOutlineOrShadowReadsOnWhiteAndOnBlack) {
  Caption caption;
  caption.text = QStringLiteral("Summer");
  caption.size = 0.15f;
  for (const CaptionEdge edge : {CaptionEdge::Outline, CaptionEdge::Shadow}) {
    caption.edge = edge;
    EXPECT_GT(countWhere(drawn(caption, kWhite), [](int g) { return g < 64; }), 100);
    EXPECT_GT(countWhere(drawn(caption, kBlack), [](int g) { return g > 192; }), 100);
  }
  caption.edge = CaptionEdge::None;
  EXPECT_EQ(countWhere(drawn(caption, kWhite), [](int g) { return g < 250; }), 0);
}

// Too long for the frame: wrapped, then cut, and never past the margins:
// words, one endless word, and lines that outnumber the room.
TEST_F(CaptionTest, TooLongTextWrapsThenEndsWithinTheFrame) {
  const QSize small(160, 120);
  const QRect margins(8, 6, 144, 108);
  const QString texts[] = {
      QStringLiteral("a caption far too long to fit on one line of a small frame ").repeated(20),
      QString(400, QLatin1Char('W')),
      QStringLiteral("line\n").repeated(40),
  };
  for (const QString& text : texts) {
    Caption caption;
    caption.text = text;
    caption.size = 0.2f;
    const CaptionLayer layer(caption, small);
    EXPECT_TRUE(margins.contains(layer.rect())) << text.left(20).toStdString();
    EXPECT_TRUE(margins.contains(inked(drawn(caption, kBlack, small))));
  }
}

// A letter the default font lacks comes from a font that has it: two
// different Chinese characters draw differently, not as the same box.
TEST_F(CaptionTest, LettersMissingFromTheFontComeFromAnotherFont) {
  if (QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty())
    GTEST_SKIP() << "no font on this machine has Chinese characters";
  Caption first, second;
  first.text = QString::fromUtf16(u"\u6f22");
  second.text = QString::fromUtf16(u"\u5b57");
  first.size = second.size = 0.2f;
  EXPECT_NE(drawn(first), drawn(second));
  EXPECT_GT(countWhere(drawn(first), [](int g) { return g > 192; }), 50);
}

TEST(CaptionOpacity, FadesOverASecondOrAThirdOfTheTimeOnScreen) {
  struct Case {
    bool fade;
    std::int64_t frame, frames;
    double opacity;
  };
  const Case cases[] = {
      {false, 0, 200, 1.0},
      {true, 0, 200, 0.0},
      {true, 10, 200, 0.4},
      {true, 25, 200, 1.0},
      {true, 199, 200, 0.0},
      {true, 187, 200, 0.48},
      {true, 1, 6, 0.5},  // a third of 6 frames: 2
                          // to appear
      {true, 0, 2, 1.0},  // too short to fade
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(captionOpacity(c.fade, c.frame, c.frames, 25), c.opacity)
        << c.frame << " of " << c.frames;
  }
}

}  // namespace
}  // namespace reelcraft
