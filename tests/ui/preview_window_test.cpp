#include "ui/preview_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <map>
#include <mutex>

#include "app/conversion.h"
#include "app/slide_fixtures.h"
#include "app/slide_pictures.h"
#include "app/stepped_clock.h"
#include "media/bitmap_image.h"
#include "media/media_fixtures.h"
#include "player/player_widget.h"
#include "ui/message_box.h"

namespace reelcraft::ui {
namespace {

const QSize kSize(64, 48);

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

// The frames a preview's player composes, by progress, as blue-green-red
// bytes; gathered on the player's thread.
class FrameRecorder {
 public:
  explicit FrameRecorder(TransitionPlayer& player) {
    player.events.onAfterNewFrame = [this](TransitionPlayer& p, const ConstBitmapView&,
                                           const BitmapView& screen) {
      std::lock_guard lock(mutex_);
      frames_[p.progress()] = bgrOf(screen);
    };
  }
  std::map<int, QByteArray> take() {
    std::lock_guard lock(mutex_);
    return std::exchange(frames_, {});
  }

 private:
  std::mutex mutex_;
  std::map<int, QByteArray> frames_;
};

class PreviewWindowTest : public ::testing::Test {
 protected:
  QString photo(const QString& name, int w, int h, int seed) {
    return test::patternPhoto(dir, name, w, h, seed);
  }
  static SlideRow row(const QString& path, double photoTime, int effect, double transitionTime) {
    return test::slideRow(path, photoTime, effect, transitionTime);
  }
  // The window, once its first photo shows (it is read off the GUI thread).
  std::unique_ptr<PreviewWindow> open(const std::vector<SlideRow>& rows, QSize size = kSize) {
    auto window = std::make_unique<PreviewWindow>(rows, size, nullptr, &clock);
    window->show();
    const TransitionPlayer& player = window->playerWidget().player();
    EXPECT_TRUE(QTest::qWaitFor([&] { return player.bgPicture() != nullptr; }, 20000));
    return window;
  }
  // Waits until the running transition has ended and its thread is gone.
  static bool transitionOver(PreviewWindow& window) {
    const TransitionPlayer& player = window.playerWidget().player();
    return QTest::qWaitFor([&] { return !player.busy() && !player.hasWorker(); }, 20000);
  }
  // Moves the clock to `at` once picture `index` has been read, so that the
  // transition due then starts at once.
  void advanceOnceRead(const PreviewWindow& window, ScheduleClock::Ms at, int index) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.arrived(index); }, 20000));
    clock.advanceTo(at);
  }
  static Bitmap fitted(const QString& path) { return toBitmap(fittedSlidePhoto(path, kSize)); }

  QTemporaryDir dir;
  test::SteppedClock clock;
};

TEST_F(PreviewWindowTest, PlaysTheTimelineAndKeepsTheWindowOpenAfterIt) {
  const QString a = photo("a.png", 128, 96, 1), b = photo("b.png", 96, 96, 2);
  auto window = open({row(a, 0.4, 5, 0.2), row(b, 0.4, 5, 0.2)});
  const TransitionPlayer& player = window->playerWidget().player();
  QSignalSpy ended(window.get(), &PreviewWindow::showEnded);

  // The first photo shows until its transition is due.
  ASSERT_TRUE(player.bgPicture());
  EXPECT_EQ(*player.bgPicture(), fitted(a));
  EXPECT_FALSE(player.busy());
  EXPECT_EQ(clock.dueAt(), 200);

  advanceOnceRead(*window, 200, 1);
  EXPECT_TRUE(player.busy());
  EXPECT_EQ(player.style(), 5);
  EXPECT_EQ(player.delay(), 8);
  ASSERT_TRUE(transitionOver(*window));
  EXPECT_EQ(player.shownFrame(), fitted(b));
  EXPECT_EQ(clock.dueAt(), 600);  // the next slide's still part

  advanceOnceRead(*window, 600, 2);
  ASSERT_TRUE(transitionOver(*window));
  EXPECT_EQ(player.shownFrame(), toBitmap(plainFrame(kSize)));
  EXPECT_EQ(window->schedule().state(), PreviewSchedule::State::FinalFrame);
  EXPECT_EQ(clock.dueAt(), 800);  // the last slide's still part, from the end
  EXPECT_EQ(ended.count(), 0);

  clock.advanceTo(800);
  EXPECT_EQ(ended.count(), 1);
  EXPECT_TRUE(player.shownFrame().empty());
  EXPECT_FALSE(player.bgPicture());
  EXPECT_TRUE(window->isVisible());
}

TEST_F(PreviewWindowTest, ANoneRowSwitchesToTheNextPhotoWhenItsTimeIsOver) {
  const QString a = photo("a.png", 64, 48, 1), b = photo("b.png", 64, 48, 2);
  auto window = open({row(a, 1.0, 0, 0.5), row(b, 1.0, 0, 0.5)});
  TransitionPlayer& player = window->playerWidget().player();
  FrameRecorder recorder(player);

  advanceOnceRead(*window, 500, 1);
  EXPECT_EQ(player.style(), 0);
  ASSERT_TRUE(transitionOver(*window));
  const std::map<int, QByteArray> frames = recorder.take();
  ASSERT_GE(frames.size(), 3u);
  for (const auto& [progress, frame] : frames) {
    const Bitmap& expected = progress < 100 ? fitted(a) : fitted(b);
    EXPECT_EQ(frame, bgrOf(expected.view())) << "progress " << progress;
  }
  EXPECT_EQ(player.shownFrame(), fitted(b));
}

TEST_F(PreviewWindowTest, AnUnreadablePhotoShowsAPlainFrameNamedInTheCaption) {
  const QString a = photo("a.png", 64, 48, 1), c = photo("c.png", 64, 48, 3);
  const QString missing = dir.filePath("missing.jpg");
  auto window = open({row(a, 0.4, 5, 0.2), row(missing, 0.4, 5, 0.2), row(c, 0.4, 5, 0.2)});
  const TransitionPlayer& player = window->playerWidget().player();
  EXPECT_EQ(window->windowTitle(), "AVI Preview");

  advanceOnceRead(*window, 200, 1);
  EXPECT_TRUE(window->windowTitle().startsWith("AVI Preview - "));
  EXPECT_TRUE(window->windowTitle().contains(missing)) << window->windowTitle().toStdString();
  ASSERT_TRUE(transitionOver(*window));
  EXPECT_EQ(player.shownFrame(), toBitmap(plainFrame(kSize)));

  advanceOnceRead(*window, 600, 2);  // the show goes on with the next photo
  EXPECT_EQ(window->windowTitle(), "AVI Preview");
  ASSERT_TRUE(transitionOver(*window));
  EXPECT_EQ(player.shownFrame(), fitted(c));
}

TEST_F(PreviewWindowTest, ClosingDuringATransitionStopsItAtOnce) {
  const QString a = photo("a.png", 64, 48, 1), b = photo("b.png", 64, 48, 2);
  auto window = open({row(a, 40.0, 5, 30.0), row(b, 40.0, 5, 30.0)});
  const TransitionPlayer& player = window->playerWidget().player();
  clock.advanceTo(10'000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return player.progress() > 0; }, 20000));
  ASSERT_TRUE(player.busy());

  window->close();
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(player.busy());
  EXPECT_FALSE(player.hasWorker());
  EXPECT_EQ(window->schedule().state(), PreviewSchedule::State::Stopped);
  EXPECT_FALSE(clock.dueAt());
  EXPECT_TRUE(player.shownFrame().empty());
  EXPECT_FALSE(player.bgPicture());
  QTest::qWait(0);  // whatever the stopped thread posted finds nothing to do
  window.reset();
}

TEST_F(PreviewWindowTest, EscapeClosesAndF11TogglesFullScreen) {
  const QString a = photo("a.png", 64, 48, 1), b = photo("b.png", 64, 48, 2);
  auto window = open({row(a, 8.0, 5, 4.0), row(b, 8.0, 5, 4.0)}, {320, 240});
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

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
  auto window = open({row(a, 8.0, 5, 4.0), row(b, 8.0, 5, 4.0)}, {640, 480});
  EXPECT_EQ(window->windowTitle(), "AVI Preview");
  EXPECT_EQ(window->size(), QSize(640, 480));
  EXPECT_EQ(window->minimumSize(), window->maximumSize());  // not resizable
  EXPECT_EQ(window->playerWidget().geometry(), window->rect());
  ASSERT_TRUE(window->playerWidget().player().bgPicture());
  EXPECT_EQ(window->playerWidget().player().bgPicture()->width(), 640);
}

// The GUI thread never waits for a photo: a transition due while its photo
// is still being read starts when the photo arrives, the caption saying so
// meanwhile.
TEST_F(PreviewWindowTest, ATransitionWhosePhotoIsStillBeingReadStartsLate) {
  const QString a = photo("a.png", 64, 48, 1);
  const QString big = dir.filePath("big.png");  // a few tenths of a second to read
  ASSERT_TRUE(test::solidImage(6000, 4000, qRgb(20, 40, 60)).save(big, "PNG"));
  auto window = open({row(a, 0.4, 5, 0.2), row(big, 0.4, 5, 0.2)});
  const TransitionPlayer& player = window->playerWidget().player();

  clock.advanceTo(200);  // returns at once
  EXPECT_FALSE(player.busy());
  EXPECT_EQ(window->windowTitle(), "AVI Preview - still reading " + big);
  ASSERT_TRUE(QTest::qWaitFor([&] { return player.busy() || player.progress() > 0; }, 20000));
  EXPECT_EQ(window->windowTitle(), "AVI Preview");
  ASSERT_TRUE(transitionOver(*window));
  EXPECT_EQ(player.shownFrame(), fitted(big));
}

// Frames memory cannot hold: a message, and the window closes; no crash.
TEST_F(PreviewWindowTest, FramesMemoryCannotHoldCloseTheWindowWithAMessage) {
  const QString a = photo("a.png", 64, 48, 1), b = photo("b.png", 64, 48, 2);
  std::vector<std::pair<MessageKind, QString>> messages;
  setMessageHandler([&](MessageKind kind, const QString& text) {
    messages.emplace_back(kind, text);
    return true;
  });
  PreviewWindow window({row(a, 1.0, 5, 0.5), row(b, 1.0, 5, 0.5)}, {100000, 100000}, nullptr,
                       &clock);
  window.show();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !messages.empty(); }, 20000));
  setMessageHandler({});
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].first, MessageKind::Warning);
  EXPECT_EQ(messages[0].second,
            "Cannot make the frames: not enough memory for frames of 100000 x 100000.");
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(window.playerWidget().player().busy());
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

// What the preview shows at a progress is, byte for byte, what the video
// holds at that progress: the same fitting, the same frame composition, for
// a transition between two photos and for the last one, to the plain frame.
TEST_F(PreviewWindowTest, FramesAreTheVideosFramesAtTheSameProgress) {
  const QString a = photo("a.png", 128, 96, 3);  // fills the frame
  const QString b = photo("b.png", 96, 96, 4);   // black bands at the sides
  const std::vector<SlideRow> rows{row(a, 1.5, 52, 1.0), row(b, 1.5, 52, 1.0)};

  // At 100 frames a second, a one-second transition writes progress 1 to 99
  // after the 50 still frames of its slide.
  const OutputOptions video{dir.filePath("out.avi"), "dib ", 100, kSize};
  ASSERT_EQ(runConversion(rows, video, ConversionControl()).outcome,
            ConversionResult::Outcome::Done);
  const test::ProcessResult decoded =
      test::ffmpeg({"-i", video.fileName, "-f", "rawvideo", "-pix_fmt", "bgr24", "-"});
  ASSERT_EQ(decoded.exitCode, 0) << decoded.err.toStdString();
  const qsizetype frameBytes = qsizetype(kSize.width()) * kSize.height() * 3;
  ASSERT_EQ(decoded.out.size(), 2 * (50 + 99) * frameBytes);
  const auto videoFrame = [&](int slide, int progress) {
    return decoded.out.mid((slide * 149 + 49 + progress) * frameBytes, frameBytes);
  };

  auto window = open(rows);
  FrameRecorder recorder(window->playerWidget().player());
  for (int slide = 0; slide < 2; ++slide) {
    clock.advanceTo(clock.dueAt().value_or(0));
    ASSERT_TRUE(transitionOver(*window));
    const std::map<int, QByteArray> frames = recorder.take();
    int compared = 0;
    for (const auto& [progress, frame] : frames) {
      if (progress >= 100) continue;
      EXPECT_TRUE(frame == videoFrame(slide, progress)) << "slide " << slide << " at " << progress;
      ++compared;
    }
    EXPECT_GE(compared, 5) << "slide " << slide;
  }
}

TEST(OpenPreview, WarnsWithFewerThanTwoRowsAndOtherwiseOpensTheModalPreview) {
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
  QTimer::singleShot(0, [&] {
    QWidget* window = QApplication::activeModalWidget();
    ASSERT_TRUE(qobject_cast<PreviewWindow*>(window));
    caption = window->windowTitle();
    client = window->size();
    window->close();
  });
  openPreview(nullptr, {rowA, rowB}, settings);
  EXPECT_EQ(caption, "AVI Preview");
  EXPECT_EQ(client, QSize(320, 200));
  EXPECT_TRUE(messages.empty());
  setMessageHandler({});
}

}  // namespace
}  // namespace reelcraft::ui
