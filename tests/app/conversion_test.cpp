#include "app/conversion.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "app/conversion_check.h"
#include "app/conversion_report.h"
#include "app/gui_application.h"
#include "app/slide_fixtures.h"
#include "app/slide_pictures.h"
#include "child_process.h"
#include "effects/effects.h"
#include "media/bitmap_image.h"
#include "media/image_reader.h"
#include "media/media_fixtures.h"

namespace reelcraft {
namespace {

class ConversionTest : public ::testing::Test {
 protected:
  QString photo(const QString& name, int w, int h, int seed) {
    return test::patternPhoto(dir, name, w, h, seed);
  }
  SlideRow row(const QString& path, double photoTime, int effect, double transitionTime) {
    return test::slideRow(path, photoTime, effect, transitionTime);
  }
  OutputOptions options(const QString& compressor = "dib ", QSize size = {64, 48}) {
    return {dir.filePath("out.avi"), compressor, 25, size};
  }
  ConversionResult convert(const std::vector<SlideRow>& rows, const OutputOptions& o,
                           const std::function<void(const ConversionProgress&)>& progress = {}) {
    return runConversion(rows, o, control, progress);
  }
  // An old video at `path`, for the conversion to replace or leave alone.
  static void writeOldVideo(const QString& path) {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(kOldVideo);
  }
  static QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  static constexpr char kOldVideo[] = "the old video";
  // What the user is told.
  QString words(const ConversionResult& result, ReportFor audience = ReportFor::Window) {
    return reportConversion(result, {64, 48}, audience).text;
  }
  // Frames in the file, counted by decoding it.
  int framesIn(const QString& file) {
    const auto r = test::run("/usr/bin/ffprobe",
                             {"-v", "error", "-count_frames", "-select_streams", "v:0",
                              "-show_entries", "stream=nb_read_frames", "-of", "csv=p=0", file});
    return r.exitCode == 0 ? r.out.trimmed().toInt() : -1;
  }
  // Every frame of the file as 24-bit blue, green, red bytes.
  std::vector<QByteArray> decodedFrames(const QString& file, QSize size) {
    const auto r = test::ffmpeg({"-i", file, "-f", "rawvideo", "-pix_fmt", "bgr24", "-"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    std::vector<QByteArray> frames;
    const qsizetype bytes = qsizetype(size.width()) * size.height() * 3;
    for (qsizetype at = 0; at + bytes <= r.out.size(); at += bytes)
      frames.push_back(r.out.mid(at, bytes));
    return frames;
  }

  // An image as 24-bit blue, green, red bytes, as decodedFrames() gives it.
  static QByteArray bgr(const QImage& image) {
    QByteArray out;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y);
        out.append(char(qBlue(p))).append(char(qGreen(p))).append(char(qRed(p)));
      }
    return out;
  }

  QTemporaryDir dir;
  ConversionControl control;
};

using Outcome = ConversionResult::Outcome;

TEST_F(ConversionTest, FrameCountsFollowTheDurations) {
  const QString a = photo("a.png", 64, 48, 1), b = photo("b.png", 64, 48, 2);
  struct Case {
    const char* what;
    double photoTime;
    int effect;
    double transitionTime;
    int framesPerSlide;
  };
  const Case cases[] = {
      {"defaults with an effect", 8.0, 5, 4.0, 100 + 99},
      {"defaults without", 8.0, 0, 4.0, 200},
      {"5.30 / 1.2: (5.3f - 1.2f) x 25 is just above 102.5", 5.3, 12, 1.2, 103 + 29},
      {"no transition time", 2.0, 5, 0.0, 50},
      {"transition longer than the photo", 1.0, 5, 2.0, 49},
      {"repeated progress values keep the length", 1.0, 5, 6.0, 149},
  };
  for (const Case& c : cases) {
    const auto result = convert({row(a, c.photoTime, c.effect, c.transitionTime),
                                 row(b, c.photoTime, c.effect, c.transitionTime)},
                                options());
    ASSERT_EQ(result.outcome, Outcome::Done) << c.what << result.reason.toStdString();
    EXPECT_EQ(result.framesWritten, 2 * c.framesPerSlide) << c.what;
    EXPECT_EQ(framesIn(dir.filePath("out.avi")), 2 * c.framesPerSlide) << c.what;
  }
}

// The file holds exactly the frames composed from the fitted photos: two
// still frames of the first photo, its transition at progress 50 (two frames
// a second, one second long), one still frame of the second photo and its
// transition at 50 to black.
TEST_F(ConversionTest, UncompressedFramesAreTheComposedFrames) {
  const QSize size(64, 48);
  const QString a = photo("a.png", 128, 96, 3);  // the frame's shape: fills it
  const QString b = photo("b.png", 96, 96, 4);   // square: black bands at the sides
  OutputOptions o = options("dib ", size);
  o.frameRate = 2;
  ASSERT_EQ(convert({row(a, 2.0, 52, 1.0), row(b, 1.5, 52, 1.0)}, o).outcome, Outcome::Done);

  const QImage fitA = readFittedPhoto(a, size, 0xFF000000u);
  const QImage fitB = readFittedPhoto(b, size, 0xFF000000u);
  QImage black(size, QImage::Format_RGB32);
  black.fill(Qt::black);
  const auto transition = [](QImage from, const QImage& to) {
    drawEffect(52, bitmapView(from), bitmapView(to), 50);
    return from;
  };
  const QImage expected[] = {fitA, fitA, transition(fitA, fitB), fitB, transition(fitB, black)};
  const std::vector<QByteArray> frames = decodedFrames(o.fileName, size);
  ASSERT_EQ(frames.size(), std::size(expected));
  for (std::size_t i = 0; i < frames.size(); ++i)
    EXPECT_TRUE(frames[i] == bgr(expected[i])) << "frame " << i;
  EXPECT_NE(frames[2], frames[1]);
}

// Each photo moves over its whole time on screen, through the transitions
// that bring it in and take it out: frame by frame the outgoing and the
// incoming pictures are at their own times, their captions with them. Two
// frames a second: slide A shows on frames 0 to 2, B from A's transition
// (frame 2) to its own (frame 4); B's caption fades in and out over a frame.
TEST_F(ConversionTest, MovingPhotosAndCaptionsGoUnderTheirTransitions) {
  test::ensureGuiApplication();
  const QSize size(64, 48);
  const QString a = photo("a.png", 256, 192, 3), b = photo("b.png", 192, 192, 4);
  OutputOptions o = options("dib ", size);
  o.frameRate = 2;
  SlideRow first = row(a, 2.0, 52, 1.0), second = row(b, 1.5, 52, 1.0);
  first.motion = {MotionKind::PanRight, 0.3f, MotionEasing::Linear};
  second.motion = {MotionKind::ZoomIn, 0.3f, MotionEasing::Smooth};
  first.caption.text = QStringLiteral("A");
  second.caption.text = QStringLiteral("B");
  second.caption.fade = true;
  ASSERT_EQ(convert({first, second}, o).outcome, Outcome::Done);

  const SlidePicture pictureA = slidePicture(a, slideLook(first), size);
  const SlidePicture pictureB = slidePicture(b, slideLook(second), size);
  const auto at = [](const SlidePicture& picture, double t, double opacity = 1) {
    Bitmap scratch;
    return toImage(picture.frameAt({t, opacity}, scratch).view());
  };
  QImage black(size, QImage::Format_RGB32);
  black.fill(Qt::black);
  const auto transition = [](QImage from, QImage to) {
    drawEffect(52, bitmapView(from), bitmapView(to), 50);
    return from;
  };
  const QImage expected[] = {at(pictureA, 0), at(pictureA, 0.5),
                             transition(at(pictureA, 1), at(pictureB, 0, 0)), at(pictureB, 0.5),
                             transition(at(pictureB, 1, 0), black)};
  const std::vector<QByteArray> frames = decodedFrames(o.fileName, size);
  ASSERT_EQ(frames.size(), std::size(expected));
  for (std::size_t i = 0; i < frames.size(); ++i)
    EXPECT_TRUE(frames[i] == bgr(expected[i])) << "frame " << i;
  EXPECT_NE(frames[0], frames[1]);
  EXPECT_NE(bgr(at(pictureB, 0)), bgr(at(pictureB, 1)));
  EXPECT_NE(bgr(at(pictureB, 0.5, 0)), frames[3]);  // the caption shows
  // The same frames whatever the number of threads.
  for (const char* threads : {"1", "3"}) {
    setenv("REELCRAFT_THREADS", threads, 1);
    ASSERT_EQ(convert({first, second}, o).outcome, Outcome::Done);
    EXPECT_EQ(decodedFrames(o.fileName, size), frames) << threads;
  }
  unsetenv("REELCRAFT_THREADS");

  // An amount beyond half the photo is refused before anything is made.
  first.motion.amount = 0.6f;
  const auto refused = convert({first, second}, options("dib ", size));
  EXPECT_TRUE(refused.refused);
  EXPECT_EQ(refused.reason,
            "The motion amount 60 of slide 1 is not within 0 to 50 percent of the photo.");
  first.motion.amount = 0.5f;
  second.caption.size = 0.005f;
  EXPECT_EQ(convert({first, second}, options("dib ", size)).reason,
            "The caption size 0.5 of slide 2 is not within 1 to 50 percent of the frame height.");
}

TEST_F(ConversionTest, StopEndsAfterTheCurrentSlide) {
  std::vector<SlideRow> rows;
  for (int i = 0; i < 5; ++i)
    rows.push_back(row(photo(QString("p%1.png").arg(i), 64, 48, i), 1.0, 5, 0.4));
  int slides = 0;
  const auto result = convert(rows, options(), [&](const ConversionProgress&) {
    if (++slides == 3) control.stop();
  });
  EXPECT_EQ(result.outcome, Outcome::Stopped);
  EXPECT_EQ(result.framesWritten, 3 * (15 + 9));
  EXPECT_EQ(result.slidesWritten, 3);
  const QString told = words(result);
  EXPECT_TRUE(told.startsWith("Done.\n\nOutput file: " + dir.filePath("out.avi")))
      << told.toStdString();
  EXPECT_TRUE(told.endsWith("Stopped: the video holds 3 of 5 slides.")) << told.toStdString();
  EXPECT_EQ(framesIn(dir.filePath("out.avi")), 3 * (15 + 9));
}

TEST_F(ConversionTest, TooFewSlidesCreateNoFile) {
  const auto result = convert({row(photo("a.png", 64, 48, 1), 8.0, 5, 4.0)}, options());
  EXPECT_EQ(result.outcome, Outcome::Failed);
  EXPECT_EQ(words(result), "Please add photos into the list");
  EXPECT_FALSE(QFile::exists(dir.filePath("out.avi")));
}

// A failed conversion leaves an existing video as it was and says so; no
// temporary file is left behind, and without an old video there is no file.
TEST_F(ConversionTest, AFailureLeavesTheOutputAsItWas) {
  const QString good = photo("good.jpg", 64, 48, 1);
  const QString corrupt = dir.filePath("corrupt.jpg");
  {
    QFile full(good), cut(corrupt);
    ASSERT_TRUE(full.open(QIODevice::ReadOnly) && cut.open(QIODevice::WriteOnly));
    cut.write(full.readAll().left(200));
  }
  const QString out = dir.filePath("out.avi");
  struct Case {
    const char* what;
    std::vector<SlideRow> rows;
  };
  const Case cases[] = {
      {"a damaged third photo",
       {row(good, 1.0, 0, 0.4), row(good, 1.0, 0, 0.4), row(corrupt, 1.0, 0, 0.4)}},
      {"a damaged first photo", {row(corrupt, 1.0, 5, 0.4), row(good, 1.0, 5, 0.4)}},
  };
  for (const Case& c : cases) {
    for (const bool existing : {true, false}) {
      QFile::remove(out);
      if (existing) writeOldVideo(out);
      const auto result = convert(c.rows, options());
      EXPECT_EQ(result.outcome, Outcome::Failed) << c.what;
      const QString told = words(result);
      EXPECT_TRUE(told.contains(corrupt)) << told.toStdString();
      if (existing) {
        EXPECT_EQ(contents(out), kOldVideo) << c.what;
        EXPECT_TRUE(told.endsWith(out + " was left as it was.")) << told.toStdString();
      } else {
        EXPECT_FALSE(QFile::exists(out)) << c.what;
        EXPECT_TRUE(told.endsWith("No video file was written.")) << told.toStdString();
      }
      EXPECT_EQ(QDir(dir.path()).entryList({"*.part"}, QDir::Files | QDir::Hidden), QStringList())
          << c.what;
    }
  }
}

// The old video is replaced once the new one is whole, also when the
// conversion was stopped: then it holds the slides done.
TEST_F(ConversionTest, AStoppedConversionReplacesTheOutputWithWhatItDid) {
  const QString out = dir.filePath("out.avi");
  writeOldVideo(out);
  const QString a = photo("a.png", 64, 48, 1);
  const auto result = convert({row(a, 1.0, 5, 0.4), row(a, 1.0, 5, 0.4), row(a, 1.0, 5, 0.4)},
                              options(), [&](const ConversionProgress&) { control.stop(); });
  EXPECT_EQ(result.outcome, Outcome::Stopped);
  EXPECT_EQ(framesIn(out), 15 + 9);
}

// Set before the conversion starts (a signal in the first milliseconds), the
// interrupt flag ends it at once; with no frame written the old file stays.
TEST_F(ConversionTest, AnInterruptBeforeTheFirstFrameLeavesTheOutputAlone) {
  const std::atomic<bool> interrupted{true};
  const ConversionControl interruptible(&interrupted);
  const QString a = photo("a.png", 64, 48, 1);
  const auto result =
      runConversion({row(a, 1.0, 5, 0.4), row(a, 1.0, 5, 0.4)}, options(), interruptible);
  EXPECT_EQ(result.outcome, Outcome::Stopped);
  EXPECT_EQ(result.framesWritten, 0);
  EXPECT_EQ(words(result, ReportFor::CommandLine),
            "Interrupted before the first frame. No video file was written.");
  EXPECT_FALSE(QFile::exists(dir.filePath("out.avi")));
  EXPECT_EQ(QDir(dir.path()).entryList({"*.part"}, QDir::Files | QDir::Hidden), QStringList());
}

// Options and slides no writer could finish are refused before anything is
// created, with the value and its bound.
TEST_F(ConversionTest, OutOfRangeOptionsAreRefusedUpFront) {
  const QString a = photo("a.png", 64, 48, 1);
  const QString out = dir.filePath("out.avi");
  const OutputOptions fine = options();
  const auto with = [&](auto change) {
    OutputOptions o = fine;
    change(o);
    return o;
  };
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    OutputOptions o;
    std::vector<SlideValues> slides;
    const char* message;
  };
  const std::vector<SlideValues> twoSlides{{2.0f, 1.0f, 5}, {2.0f, 1.0f, 5}};
  const Case cases[] = {
      {"huge width", with([](OutputOptions& o) {
         o.resolution = {100000, 48};
       }),
       twoSlides, "The frame width 100000 is not within 1 to 8192 pixels."},
      {"zero height", with([](OutputOptions& o) {
         o.resolution = {64, 0};
       }),
       twoSlides, "The frame height 0 is not within 1 to 8192 pixels."},
      {"huge rate", with([](OutputOptions& o) { o.frameRate = 0x7fffffff; }), twoSlides,
       "The frame rate 2147483647 is not within 1 to 1000 frames per second."},
      {"rate 65535", with([](OutputOptions& o) { o.frameRate = 65535; }), twoSlides,
       "The frame rate 65535 is not within 1 to 1000 frames per second."},
      {"odd size for mp42", with([](OutputOptions& o) {
         o.compressor = "mp42", o.resolution = {65, 48};
       }),
       twoSlides, "even frame width and height"},
      {"output a folder", with([&](OutputOptions& o) { o.fileName = dir.path() + "/"; }), twoSlides,
       "is a folder"},
      {"huge photo time",
       fine,
       {{671089.0f, 1.0f, 5}, {2.0f, 1.0f, 5}},
       "The photo duration 671089 of slide 1 is not within 0 to 10000 seconds."},
      {"infinite transition",
       fine,
       {{2.0f, 1.0f, 5}, {2.0f, inf, 5}},
       "The transition duration inf of slide 2 is not within 0 to 10000 seconds."},
      {"NaN transition",
       fine,
       {{2.0f, std::nanf(""), 5}, {2.0f, 1.0f, 5}},
       "The transition duration nan of slide 1"},
      {"negative photo time", fine, {{-1.0f, 1.0f, 5}, {2.0f, 1.0f, 5}}, "not within 0 to 10000"},
      {"effect 173", fine, {{2.0f, 1.0f, 173}, {2.0f, 1.0f, 5}}, "effect 173 of slide 1"},
      {"nothing to convert", fine, {{0.0f, 0.0f, 5}, {0.0f, 0.0f, 0}}, "nothing to convert"},
      {"too many frames", with([](OutputOptions& o) { o.frameRate = 1000; }),
       std::vector<SlideValues>(300, SlideValues{10000.0f, 0.0f, 0}),
       "above the limit of 2147483647"},
  };
  for (const Case& c : cases) {
    const std::optional<QString> problem = checkConversion(c.o, c.slides);
    ASSERT_TRUE(problem.has_value()) << c.what;
    EXPECT_TRUE(problem->contains(c.message)) << c.what << ": " << problem->toStdString();
    // The conversion itself refuses them the same way and creates nothing.
    std::vector<SlideRow> rows;
    for (const SlideValues& v : c.slides) rows.push_back({v, a});
    const auto result = convert(rows, c.o);
    EXPECT_EQ(result.outcome, Outcome::Failed) << c.what;
    EXPECT_EQ(words(result), *problem) << c.what;
    EXPECT_FALSE(QFile::exists(out)) << c.what;
  }
  EXPECT_EQ(checkConversion(fine, twoSlides), std::nullopt);
  // The bounds themselves are taken.
  EXPECT_EQ(checkConversion(with([](OutputOptions& o) { o.frameRate = 1000; }),
                            {{10000.0f, 10000.0f, 5}, {0.0f, 0.0f, 0}}),
            std::nullopt);
}

// A frame size the memory cannot hold ends the conversion with a message,
// not with an abort, and leaves no file.
TEST_F(ConversionTest, AFrameSizeMemoryCannotHoldEndsWithAMessage) {
  const QString a = photo("a.png", 64, 48, 1);
  const QByteArray message = test::inChildProcess([&] {
    test::limitMemory(600ll * 1024 * 1024);  // two 8192 x 8192 frames, not eight
    const auto result = convert({row(a, 1.0, 5, 0.5), row(a, 1.0, 5, 0.5)},
                                {dir.filePath("out.avi"), "dib ", 25, {8192, 8192}});
    return words(result).toUtf8();
  });
  EXPECT_TRUE(message.contains("not enough memory")) << message.toStdString();
  EXPECT_TRUE(message.contains("8192 x 8192")) << message.toStdString();
  EXPECT_TRUE(message.endsWith("No video file was written.")) << message.toStdString();
  EXPECT_FALSE(QFile::exists(dir.filePath("out.avi")));
}

// Two conversions writing one file at once each write their own temporary:
// the file is one whole video, the one that finished last.
TEST_F(ConversionTest, ConcurrentConversionsToOneFileNeverMix) {
  const QString a = photo("a.png", 64, 48, 1), b = photo("b.png", 64, 48, 2);
  const std::vector<SlideRow> first{row(a, 4.0, 5, 1.0), row(b, 4.0, 5, 1.0)};
  const std::vector<SlideRow> second{row(b, 1.0, 0, 0.5), row(a, 1.0, 0, 0.5), row(b, 1.0, 0, 0.5)};
  ConversionControl other;
  ConversionResult results[2];
  std::thread t([&] { results[1] = runConversion(second, options(), other); });
  results[0] = convert(first, options());
  t.join();
  ASSERT_EQ(results[0].outcome, Outcome::Done) << results[0].reason.toStdString();
  ASSERT_EQ(results[1].outcome, Outcome::Done) << results[1].reason.toStdString();
  const int frames = framesIn(dir.filePath("out.avi"));
  EXPECT_TRUE(frames == results[0].framesWritten || frames == results[1].framesWritten) << frames;
  EXPECT_EQ(QDir(dir.path()).entryList({"*.part"}, QDir::Files | QDir::Hidden), QStringList());
}

// Stopped before its first frame, a conversion says so, and what became of
// the output file; it never says "Done.". The stop may come before the
// conversion starts, or while its first photo is being read.
TEST_F(ConversionTest, AStopBeforeTheFirstFrameIsToldAsSuch) {
  const QString out = dir.filePath("out.avi");
  const QString small = photo("a.png", 64, 48, 1);
  // A photo that takes a good while to read.
  const QString big = photo("big.png", 4000, 3000, 2);
  for (const bool started : {false, true}) {
    writeOldVideo(out);
    ConversionControl stopping;
    if (!started) stopping.stop();
    ConversionResult result;
    std::thread conversion([&] {
      result = runConversion({row(started ? big : small, 1.0, 5, 0.4), row(small, 1.0, 5, 0.4)},
                             options(), stopping);
    });
    if (started) {
      while (stopping.totalFrames() == 0) std::this_thread::yield();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      stopping.stop();
    }
    conversion.join();
    EXPECT_EQ(result.outcome, Outcome::Stopped) << started;
    EXPECT_EQ(result.framesWritten, 0) << started;
    EXPECT_EQ(words(result), "Stopped before the first frame. " + out + " was left as it was.");
    EXPECT_EQ(contents(out), kOldVideo) << started;
  }
}

// Stopped after slide 2 while workers composing ahead have met the damaged
// photo of slide 4: the video of the slides written is kept, not failed.
TEST_F(ConversionTest, AFailurePastTheEndOfAStoppedVideoIsNotItsFailure) {
  setenv("REELCRAFT_THREADS", "3", 1);
  std::vector<SlideRow> rows;
  for (int i = 0; i < 8; ++i) {
    const QString path =
        i == 3 ? dir.filePath("missing.png") : photo(QString("p%1.png").arg(i), 64, 48, i);
    rows.push_back(row(path, 0.08, 0, 0.0));  // two frames
  }
  int slides = 0;
  const auto result = convert(rows, options(), [&](const ConversionProgress&) {
    if (++slides != 2) return;
    // The workers, a dozen frames ahead at most, reach the missing photo
    // meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    control.stop();
  });
  unsetenv("REELCRAFT_THREADS");
  EXPECT_EQ(result.outcome, Outcome::Stopped) << words(result).toStdString();
  EXPECT_EQ(result.framesWritten, 4);
  EXPECT_EQ(result.slidesWritten, 2);
  EXPECT_EQ(framesIn(dir.filePath("out.avi")), 4);
}

// The output folder made read-only during the run: the video cannot be
// renamed into place, nor its temporary removed; the message says so rather
// than that nothing was left.
TEST_F(ConversionTest, AnUnfinishedVideoThatStaysIsNamed) {
  const QString a = photo("a.png", 64, 48, 1);
  const QString folder = dir.filePath("videos");
  ASSERT_TRUE(QDir().mkpath(folder));
  test::openToOthers(dir.path());
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), test::kNobody, test::kNobody), 0);
  }
  const QString out = folder + "/out.avi";
  const QByteArray told = test::asUnprivilegedUser([&] {
    const auto result = convert(
        {row(a, 1.0, 5, 0.4), row(a, 1.0, 5, 0.4)}, {out, "dib ", 25, {64, 48}},
        [&](const ConversionProgress&) { ::chmod(QFile::encodeName(folder).constData(), 0555); });
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    return words(result).toUtf8();
  });
  const QStringList left = QDir(folder).entryList({"*.part"}, QDir::Files | QDir::Hidden);
  ASSERT_EQ(left.size(), 1) << told.toStdString();
  EXPECT_TRUE(told.contains(("its temporary file " + folder + "/" + left[0] + " stays").toUtf8()))
      << told.toStdString();
  EXPECT_FALSE(told.contains("left as it was")) << told.toStdString();
}

TEST(OutputName, KeepsAVideoExtensionElseForcesAviAndDropsQuotes) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"/v/show.mpg", "/v/show.avi"},       {"/v/show.AVI", "/v/show.AVI"},
      {"/v/show", "/v/show.avi"},           {"/v.d/show", "/v.d/show.avi"},
      {"\"/v/a b.avi\"", "/v/a b.avi"},     {"/v/folder/", "/v/folder/"},
      {"/v/show.mp4", "/v/show.mp4"},       {"/v/show.MKV", "/v/show.MKV"},
      {"/v/show.webm", "/v/show.webm"},     {"/v/show.mov", "/v/show.mov"},
      {"/v/show.mp4.x", "/v/show.mp4.avi"}, {"/v.mp4/show", "/v.mp4/show.avi"},
  };
  for (const Case& c : cases) EXPECT_EQ(prepareOutputName(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace reelcraft
