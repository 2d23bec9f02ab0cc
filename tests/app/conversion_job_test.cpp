#include "app/conversion_job.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include "app/frame_plan.h"
#include "app/slide_fixtures.h"

namespace reelcraft {
namespace {

using Outcome = ConversionResult::Outcome;

class ConversionJobTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "app_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
  }
  // `count` slides of `seconds` at 64 x 48.
  std::unique_ptr<ConversionJob> job(int count, double seconds) {
    std::vector<SlideRow> rows;
    for (int i = 0; i < count; ++i) {
      rows.push_back(test::slideRow(test::patternPhoto(dir, QString("p%1.png").arg(i), 64, 48, i),
                                    seconds, 5, 0.4));
    }
    return std::make_unique<ConversionJob>(rows, OutputOptions{out(), "dib ", 25, {64, 48}});
  }
  QString out() const { return dir.filePath("out.avi"); }
  // Runs the event loop until the job has finished.
  void waitFor(ConversionJob& job) {
    QEventLoop loop;
    QObject::connect(&job, &ConversionJob::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    if (job.running()) loop.exec();
  }
  QStringList parts() const {
    return QDir(dir.path()).entryList({"*.part"}, QDir::Files | QDir::Hidden);
  }

  QTemporaryDir dir;
};

// Progress after each slide and the end, on the owner's thread.
TEST_F(ConversionJobTest, TellsItsOwnerOnTheOwnersThread) {
  const auto converting = job(3, 1.0);
  std::vector<int> percents;
  bool finished = false;
  QObject::connect(converting.get(), &ConversionJob::progress, converting.get(), [&](int percent) {
    EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
    percents.push_back(percent);
  });
  QObject::connect(converting.get(), &ConversionJob::finished, converting.get(), [&] {
    EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
    EXPECT_FALSE(converting->running());
    finished = true;
  });
  converting->start();
  EXPECT_TRUE(converting->running());
  waitFor(*converting);
  ASSERT_TRUE(finished);
  EXPECT_EQ(percents, (std::vector<int>{50, 100, 100}));
  EXPECT_EQ(converting->result().outcome, Outcome::Done);
  EXPECT_EQ(converting->result().framesWritten, 3 * (15 + 9));
}

// Stop and abort are the owner's from the moment the job exists: asked for
// before the conversion starts, they end it before its first frame.
TEST_F(ConversionJobTest, StopAndAbortBeforeTheStartAreHonoured) {
  for (const bool abort : {false, true}) {
    const auto converting = job(3, 1.0);
    if (abort)
      converting->abort();
    else
      converting->stop();
    converting->start();
    waitFor(*converting);
    EXPECT_EQ(converting->result().outcome, Outcome::Stopped) << abort;
    EXPECT_EQ(converting->result().framesWritten, 0) << abort;
    EXPECT_FALSE(QFileInfo::exists(out())) << abort;
    EXPECT_EQ(parts(), QStringList()) << abort;
  }
}

// A job destroyed while it converts ends at its next frame and keeps a
// playable video of the frames written.
TEST_F(ConversionJobTest, DestroyingARunningJobEndsItAtTheFrame) {
  auto converting = job(4, 60.0);
  // The first slide's frames: its stills and its transition's (whose last
  // step writes none).
  const std::int64_t firstSlide = FramePlan({{60.0f, 0.4f, 5}}, 25).slides()[0].frames();
  QEventLoop loop;
  QObject::connect(converting.get(), &ConversionJob::progress, &loop, &QEventLoop::quit);
  converting->start();
  loop.exec();  // the first slide is written
  converting.reset();
  EXPECT_EQ(parts(), QStringList());
  const auto probe = test::run("/usr/bin/ffprobe",
                               {"-v", "error", "-count_frames", "-select_streams", "v:0",
                                "-show_entries", "stream=nb_read_frames", "-of", "csv=p=0", out()});
  const int frames = probe.out.trimmed().toInt();
  EXPECT_GE(frames, firstSlide);
  EXPECT_LT(frames, 4 * firstSlide);
}

}  // namespace
}  // namespace reelcraft
