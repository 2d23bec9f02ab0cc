#include "ui/preview_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/conversion.h"
#include "app/frame_plan.h"
#include "app/slide_fixtures.h"
#include "app/slide_pictures.h"
#include "app/stepped_clock.h"
#include "media/bitmap_image.h"
#include "media/media_fixtures.h"
#include "ui/message_box.h"

namespace reelcraft::ui {
namespace {

const QSize kSize(64, 48);

PreviewOptions playing(QSize size, int frameRate, int firstSlide = 0) {
  PreviewOptions options;
  options.resolution = size;
  options.frameRate = frameRate;
  options.firstSlide = firstSlide;
  return options;
}

// Blue, green, red bytes of every pixel, as an uncompressed video holds them.
QByteArray bgrOf(const ConstBitmapView& frame) {
  QByteArray out;
  out.reserve(qsizetype(frame.width) * frame.height * 3);
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x) {
      const Pixel p = frame.at(x, y);
      out.append(char(p & 0xFF)).append(char((p >> 8) & 0xFF)).append(char((p >> 16) & 0xFF));
    }
  return out;
}

class PreviewWindowTest : public ::testing::Test {
 protected:
  QString photo(const QString& name, int w, int h, int seed) {
    return test::patternPhoto(dir, name, w, h, seed);
  }
  static SlideRow row(const QString& path, double photoTime, int effect, double transitionTime) {
    return test::slideRow(path, photoTime, effect, transitionTime);
  }
  // The window, once its first frame shows (photos are read off the GUI
  // thread).
  std::unique_ptr<PreviewWindow> open(const std::vector<SlideRow>& rows,
                                      PreviewOptions options = playing(kSize, 10)) {
    auto window = std::make_unique<PreviewWindow>(rows, options, nullptr, &clock);
    window->show();
    EXPECT_TRUE(shown(*window));
    return window;
  }
  // Waits until the frame due is shown, not waiting for its photo nor for
  // its composition.
  static bool shown(const PreviewWindow& window) {
    return QTest::qWaitFor(
        [&] {
          return !window.schedule().waiting() &&
                 window.frameOnScreen() == window.schedule().position();
        },
        20000);
  }
  // Plays frame by frame up to frame `frame`, each shown.
  void playTo(const PreviewWindow& window, std::int64_t frame) {
    while (window.schedule().position() < frame) {
      ASSERT_TRUE(clock.dueAt());
      clock.advanceTo(*clock.dueAt());
      ASSERT_TRUE(shown(window));
    }
    EXPECT_EQ(window.schedule().position(), frame);
  }
  static Bitmap fitted(const QString& path) { return toBitmap(fittedSlidePhoto(path, kSize)); }
  const Bitmap& frameShown(const PreviewWindow& window) { return window.frameView().frame(); }

  QTemporaryDir dir;
  test::SteppedClock clock;
};

// What the preview shows, playing, paused, stepped, after a jump, dragged
// to and opened at a slide, is byte for byte the video's frame at that
// position: the same fitting, motion, captions and transitions.
TEST_F(PreviewWindowTest, FramesAreTheVideosFramesPlayingPausedSteppedAndAfterJumps) {
  const QString a = photo("a.png", 128, 96, 3);  // fills the frame
  const QString b = photo("b.png", 96, 96, 4);   // black bands at the sides
  SlideRow first = row(a, 0.5, 52, 0.3), second = row(b, 0.5, 113, 0.3);
  first.motion = {MotionKind::PanRight, 0.3f, MotionEasing::Linear};
  first.caption.text = QStringLiteral("Hello");
  second.motion = {MotionKind::ZoomIn, 0.3f, MotionEasing::Smooth};
  second.caption.text = QStringLiteral("B");
  second.caption.fade = true;
  const std::vector<SlideRow> rows{first, second};

  // At 100 frames a second: 20 still frames and 29 of a transition a slide.
  const OutputOptions video{dir.filePath("out.avi"), "dib ", 100, kSize};
  ASSERT_EQ(runConversion(rows, video, ConversionControl()).outcome,
            ConversionResult::Outcome::Done);
  const test::ProcessResult decoded =
      test::ffmpeg({"-i", video.fileName, "-f", "rawvideo", "-pix_fmt", "bgr24", "-"});
  ASSERT_EQ(decoded.exitCode, 0) << decoded.err.toStdString();
  const qsizetype frameBytes = qsizetype(kSize.width()) * kSize.height() * 3;
  ASSERT_EQ(decoded.out.size(), 2 * 49 * frameBytes);
  const auto expectVideoFrame = [&](const PreviewWindow& window, const char* when) {
    ASSERT_TRUE(shown(window)) << when;
    const qint64 n = window.schedule().position();
    EXPECT_TRUE(bgrOf(frameShown(window).view()) == decoded.out.mid(n * frameBytes, frameBytes))
        << when << ": frame " << n;
  };

  auto window = open(rows, playing(kSize, 100));
  // Playing: every frame of the first slide and its transition.
  for (int frame = 0; frame < 49; ++frame) {
    EXPECT_EQ(window->schedule().position(), frame);
    expectVideoFrame(*window, "playing");
    clock.advanceTo(clock.dueAt().value_or(0));
  }
  QTest::keyClick(window.get(), Qt::Key_Space);
  EXPECT_EQ(window->schedule().state(), PreviewSchedule::State::Paused);
  const qint64 paused = window->schedule().position();
  for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Left}) {
    QTest::keyClick(window.get(), key);
    expectVideoFrame(*window, "stepped");
  }
  EXPECT_EQ(window->schedule().position(), paused + 2);
  QTest::keyClick(window.get(), Qt::Key_PageUp);
  EXPECT_EQ(window->schedule().position(), 0);
  QTest::keyClick(window.get(), Qt::Key_PageDown);
  EXPECT_EQ(window->schedule().position(), 49);
  expectVideoFrame(*window, "the next slide");
  window->positionSlider().setValue(80);  // into the last transition, to the plain frame
  EXPECT_EQ(window->schedule().position(), 80);
  expectVideoFrame(*window, "dragged");

  // Played on from the frame shown.
  QTest::keyClick(window.get(), Qt::Key_Space);
  clock.advanceTo(clock.dueAt().value_or(0));
  EXPECT_EQ(window->schedule().position(), 81);
  expectVideoFrame(*window, "played on");
  window.reset();

  window = open(rows, playing(kSize, 100, 1));
  EXPECT_EQ(window->schedule().position(), 49);
  expectVideoFrame(*window, "opened at the second slide");
}

TEST_F(PreviewWindowTest, PlaysToThePlainFrameAndKeepsTheWindowOpenAfterIt) {
  const QString a = photo("a.png", 128, 96, 1), b = photo("b.png", 96, 96, 2);
  const std::vector<SlideRow> rows{row(a, 0.4, 5, 0.2), row(b, 0.4, 5, 0.2)};
  const FramePlan plan(std::vector<SlideValues>(rows.begin(), rows.end()), 10);
  auto window = open(rows);
  QSignalSpy ended(window.get(), &PreviewWindow::showEnded);
  EXPECT_EQ(frameShown(*window), fitted(a));

  playTo(*window, plan.slides()[1].first);
  EXPECT_EQ(frameShown(*window), fitted(b));
  playTo(*window, plan.totalFrames());
  EXPECT_EQ(frameShown(*window), toBitmap(plainFrame(kSize)));
  // The last slide's still part.
  EXPECT_EQ(clock.dueAt(), clock.now() + plan.slides()[1].stills * 100);
  EXPECT_EQ(ended.count(), 0);

  clock.advanceTo(*clock.dueAt());
  EXPECT_EQ(ended.count(), 1);
  EXPECT_TRUE(frameShown(*window).empty());
  EXPECT_TRUE(window->isVisible());
}

TEST_F(PreviewWindowTest, AnUnreadablePhotoShowsAPlainFrameNamedInTheCaption) {
  const QString a = photo("a.png", 64, 48, 1), c = photo("c.png", 64, 48, 3);
  const QString missing = dir.filePath("missing.jpg");
  auto window = open({row(a, 0.4, 0, 0.2), row(missing, 0.4, 0, 0.2), row(c, 0.4, 0, 0.2)});
  EXPECT_EQ(window->windowTitle(), "AVI Preview");

  QTest::keyClick(window.get(), Qt::Key_PageDown);
  ASSERT_TRUE(shown(*window));
  EXPECT_TRUE(window->windowTitle().startsWith("AVI Preview - "));
  EXPECT_TRUE(window->windowTitle().contains(missing)) << window->windowTitle().toStdString();
  EXPECT_EQ(frameShown(*window), toBitmap(plainFrame(kSize)));

  QTest::keyClick(window.get(), Qt::Key_PageDown);  // the show goes on with the next photo
  ASSERT_TRUE(shown(*window));
  EXPECT_EQ(window->windowTitle(), "AVI Preview");
  EXPECT_EQ(frameShown(*window), fitted(c));
}

// The GUI thread never waits for a photo: a frame due while its photo is
// still being read shows when the photo arrives, the caption saying so
// meanwhile, and the show goes on from there.
TEST_F(PreviewWindowTest, AFrameWhosePhotoIsStillBeingReadShowsLate) {
  const QString a = photo("a.png", 64, 48, 1);
  const QString big = dir.filePath("big.png");  // a few tenths of a second to read
  ASSERT_TRUE(test::solidImage(6000, 4000, qRgb(20, 40, 60)).save(big, "PNG"));
  const std::vector<SlideRow> rows{row(a, 0.4, 0, 0.2), row(big, 0.4, 0, 0.2)};
  const std::int64_t second = FramePlan({rows.begin(), rows.end()}, 10).slides()[1].first;
  auto window = open(rows);

  playTo(*window, second - 1);      // each frame composed off the GUI thread
  clock.advanceTo(*clock.dueAt());  // returns at once
  EXPECT_EQ(window->schedule().position(), second);
  EXPECT_TRUE(window->schedule().waiting());
  EXPECT_EQ(window->windowTitle(), "AVI Preview - still reading " + big);
  EXPECT_EQ(frameShown(*window), fitted(a));
  ASSERT_TRUE(shown(*window));
  EXPECT_EQ(window->windowTitle(), "AVI Preview");
  EXPECT_EQ(frameShown(*window), fitted(big));
  EXPECT_EQ(clock.dueAt(), clock.now() + 100);  // the show goes on from it
}

// The bar shows the position while paused and hides while playing.
TEST_F(PreviewWindowTest, ThePositionBarShowsTheTimeAndTheSlideWhilePaused) {
  const QString a = photo("a.png", 64, 48, 1), b = photo("b.png", 64, 48, 2);
  auto window = open({row(a, 2.0, 5, 1.0), row(b, 1.0, 5, 0.5)});
  EXPECT_FALSE(window->barShown());
  QTest::keyClick(window.get(), Qt::Key_Space);
  EXPECT_TRUE(window->barShown());
  QTest::keyClick(window.get(), Qt::Key_PageDown);
  ASSERT_TRUE(shown(*window));
  EXPECT_EQ(window->positionLabel(), "0:01.90 / 0:02.80   Slide 2 of 2");
  EXPECT_EQ(window->positionSlider().maximum(), 28);
  EXPECT_EQ(window->positionSlider().value(), 19);
  QTest::keyClick(window.get(), Qt::Key_Space);
  EXPECT_FALSE(window->barShown());
}

// The music follows the frames: it goes on from the frame jumped to. Tests
// run without an audio output: the show is silent, without a message.
TEST_F(PreviewWindowTest, TheMusicFollowsTheFramesAndIsSilentWithoutAnOutput) {
  const QString a = photo("a.png", 64, 48, 1), b = photo("b.png", 64, 48, 2);
  const QString tone = dir.filePath("tone.wav");
  ASSERT_EQ(test::ffmpeg({"-f", "lavfi", "-i", "sine=f=440:d=1", "-y", tone}).exitCode, 0);
  std::vector<QString> messages;
  setMessageHandler([&](MessageKind, const QString& text) {
    messages.push_back(text);
    return true;
  });
  PreviewOptions options = playing(kSize, 10);
  options.soundtrack.tracks = {tone};
  auto window = open({row(a, 2.0, 5, 1.0), row(b, 2.0, 5, 1.0)}, options);
  ASSERT_TRUE(window->sound());
  EXPECT_FALSE(window->soundHeard());
  EXPECT_EQ(window->sound()->position(), 0);

  QTest::keyClick(window.get(), Qt::Key_PageDown);
  ASSERT_TRUE(shown(*window));
  const std::int64_t second = window->schedule().position();
  EXPECT_GT(second, 0);
  EXPECT_EQ(window->sound()->position(), soundFramesFor(second, 10));
  setMessageHandler({});
  EXPECT_TRUE(messages.empty());
}

TEST_F(PreviewWindowTest, ClosingStopsEverythingAtOnce) {
  const QString a = photo("a.png", 64, 48, 1), b = photo("b.png", 64, 48, 2);
  auto window = open({row(a, 40.0, 5, 30.0), row(b, 40.0, 5, 30.0)});
  clock.advanceTo(10'000);
  window->close();
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(window->schedule().state(), PreviewSchedule::State::Stopped);
  EXPECT_FALSE(clock.dueAt());
  QTest::qWait(0);  // whatever a reader posted finds nothing to do
  window.reset();
}

TEST_F(PreviewWindowTest, EscapeClosesF11TogglesFullScreenAndSScalesUp) {
  const QString a = photo("a.png", 64, 48, 1), b = photo("b.png", 64, 48, 2);
  auto window = open({row(a, 8.0, 5, 4.0), row(b, 8.0, 5, 4.0)}, playing({320, 240}, 10));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  EXPECT_TRUE(window->scaleUp());
  QTest::keyClick(window.get(), Qt::Key_S);
  EXPECT_FALSE(window->scaleUp());
  EXPECT_FALSE(window->frameView().scaleUp());

  QTest::keyClick(window.get(), Qt::Key_F11);
  EXPECT_TRUE(window->isFullScreen());
  QTest::keyClick(window.get(), Qt::Key_F11);
  EXPECT_FALSE(window->isFullScreen());
  EXPECT_EQ(window->size(), QSize(320, 240));

  QTest::keyClick(window.get(), Qt::Key_Escape);
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(window->schedule().state(), PreviewSchedule::State::Stopped);
}

TEST_F(PreviewWindowTest, TheClientAreaIsTheResolutionWhenItFits) {
  const QString a = photo("a.png", 64, 48, 1), b = photo("b.png", 64, 48, 2);
  auto window = open({row(a, 8.0, 5, 4.0), row(b, 8.0, 5, 4.0)}, playing({640, 480}, 10));
  EXPECT_EQ(window->windowTitle(), "AVI Preview");
  EXPECT_EQ(window->size(), QSize(640, 480));
  EXPECT_EQ(window->minimumSize(), window->maximumSize());  // not resizable
  EXPECT_EQ(window->frameView().geometry(), window->rect());
  EXPECT_EQ(window->frameView().frameRect(), window->rect());
  EXPECT_EQ(frameShown(*window).width(), 640);
}

// Frames memory cannot hold: a message, and the window closes; no crash.
TEST_F(PreviewWindowTest, FramesMemoryCannotHoldCloseTheWindowWithAMessage) {
  const QString a = photo("a.png", 64, 48, 1), b = photo("b.png", 64, 48, 2);
  std::vector<std::pair<MessageKind, QString>> messages;
  setMessageHandler([&](MessageKind kind, const QString& text) {
    messages.emplace_back(kind, text);
    return true;
  });
  PreviewWindow window({row(a, 1.0, 5, 0.5), row(b, 1.0, 5, 0.5)}, playing({100000, 100000}, 10),
                       nullptr, &clock);
  window.show();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !messages.empty(); }, 20000));
  setMessageHandler({});
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].first, MessageKind::Warning);
  EXPECT_EQ(messages[0].second,
            "Cannot make the frames: not enough memory for frames of 100000 x 100000.");
  EXPECT_FALSE(window.isVisible());
}

TEST(PreviewClientSize, ShrinksToTheScreenKeepingTheAspectRatio) {
  struct Case {
    QSize resolution, available, expected;
  };
  const Case cases[] = {
      {{800, 600}, {1280, 1000}, {800, 600}},   {{1280, 1000}, {1280, 1000}, {1280, 1000}},
      {{1920, 1080}, {1366, 728}, {1294, 728}}, {{1920, 1080}, {1024, 740}, {1024, 576}},
      {{640, 480}, {0, 0}, {640, 480}},  // no screen known
  };
  for (const Case& c : cases)
    EXPECT_EQ(previewClientSize(c.resolution, c.available), c.expected)
        << c.resolution.width() << "x" << c.resolution.height();
}

// A frame larger than its window always fits it; a smaller one is scaled up
// only when asked.
TEST(ShownFrameRect, ShrinksAlwaysAndEnlargesWhenAsked) {
  struct Case {
    QSize frame, area;
    bool scaleUp;
    QRect expected;
  };
  const Case cases[] = {
      {{800, 600}, {1920, 1080}, false, {560, 240, 800, 600}},
      {{800, 600}, {1920, 1080}, true, {240, 0, 1440, 1080}},
      {{1920, 1080}, {960, 1080}, false, {0, 270, 960, 540}},
      {{640, 480}, {640, 480}, true, {0, 0, 640, 480}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(shownFrameRect(c.frame, c.area, c.scaleUp), c.expected)
        << c.frame.width() << " in " << c.area.width() << (c.scaleUp ? " scaled" : "");
}

TEST(OpenPreview, WarnsWithFewerThanTwoRowsAndOtherwiseOpensAtTheSlideAndKeepsItsScaling) {
  QTemporaryDir dir;
  const QString a = dir.filePath("a.png"), b = dir.filePath("b.png");
  ASSERT_TRUE(test::patternImage(64, 48, 1).save(a) && test::patternImage(64, 48, 2).save(b));
  const SlideRow rowA = test::slideRow(a, 8.0, 5, 4.0);
  const SlideRow rowB = test::slideRow(b, 8.0, 5, 4.0);
  std::vector<std::pair<MessageKind, QString>> messages;
  setMessageHandler([&](MessageKind kind, const QString& text) {
    messages.emplace_back(kind, text);
    return true;
  });
  Settings settings;
  settings.resX = 320;
  settings.resY = 200;
  settings.previewScaleUp = false;

  for (const std::vector<SlideRow>& rows : {std::vector<SlideRow>{}, std::vector<SlideRow>{rowA}}) {
    messages.clear();
    openPreview(nullptr, rows, settings);  // returns at once: no window opens
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].first, MessageKind::Warning);
    EXPECT_EQ(messages[0].second, "Please add photos into the list");
  }

  messages.clear();
  QString caption;
  QSize client;
  bool scaledUp = true;
  qint64 position = -1;
  QTimer::singleShot(0, [&] {
    auto* window = qobject_cast<PreviewWindow*>(QApplication::activeModalWidget());
    ASSERT_TRUE(window);
    caption = window->windowTitle();
    client = window->size();
    scaledUp = window->scaleUp();
    position = window->schedule().position();
    window->setScaleUp(true);
    window->close();
  });
  openPreview(nullptr, {rowA, rowB}, settings, 1);
  EXPECT_TRUE(caption.startsWith("AVI Preview"));
  EXPECT_EQ(client, QSize(320, 200));
  EXPECT_FALSE(scaledUp);
  // Slide 2's first frame at 25 frames a second: the 100 stills and 99
  // transition frames of slide 1 come first.
  EXPECT_EQ(position, 199);
  EXPECT_TRUE(settings.previewScaleUp);
  EXPECT_TRUE(messages.empty());
  setMessageHandler({});
}

}  // namespace
}  // namespace reelcraft::ui
