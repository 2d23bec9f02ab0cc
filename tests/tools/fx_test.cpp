#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "full_disk.h"
#include "media/media_fixtures.h"

namespace reelcraft {
namespace {

class Fx : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::patternImage(40, 30, 1).save(from()));
    ASSERT_TRUE(test::patternImage(40, 30, 2).save(to()));
    ASSERT_TRUE(test::patternImage(41, 30, 3).save(dir.filePath("other.png")));
  }
  QString from() const { return dir.filePath("from.png"); }
  QString to() const { return dir.filePath("to.png"); }
  // Run as root is run, without a runtime folder, about which Qt's platform
  // plugin would warn; `addressSpace` limits the memory it may take.
  static test::ProcessResult fx(const QStringList& args, rlim_t addressSpace = RLIM_INFINITY) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("XDG_RUNTIME_DIR");
    p.setProcessEnvironment(env);
    p.setChildProcessModifier([addressSpace] {
      const rlimit limit{addressSpace, addressSpace};
      setrlimit(RLIMIT_AS, &limit);
    });
    p.start(REELCRAFT_FX, args);
    p.waitForFinished(-1);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
  }
  QTemporaryDir dir;
};

TEST_F(Fx, ListsEveryEffect) {
  const auto r = fx({"list"});
  EXPECT_EQ(r.exitCode, 0);
  const QList<QByteArray> lines = r.out.trimmed().split('\n');
  ASSERT_EQ(lines.size(), 172);
  EXPECT_EQ(lines[0], "1 - Expand from right");
  EXPECT_EQ(lines[171], "172 - Channel Mix");
}

TEST_F(Fx, FramesRunFromTheOutgoingToTheIncomingImage) {
  const QString out = dir.filePath("f.png");
  ASSERT_EQ(fx({"frame", "37", "0", from(), to(), out}).exitCode, 0);
  EXPECT_EQ(QImage(out).convertToFormat(QImage::Format_RGB32),
            QImage(from()).convertToFormat(QImage::Format_RGB32));
  ASSERT_EQ(fx({"frame", "37", "100", from(), to(), out}).exitCode, 0);
  EXPECT_EQ(QImage(out).convertToFormat(QImage::Format_RGB32),
            QImage(to()).convertToFormat(QImage::Format_RGB32));
  // Effect 37 at 50 squeezes the whole incoming picture into the top-left
  // quarter, every pixel taking the one under its centre: (0, 0) shows (1, 1).
  // The bottom-right corner still shows the outgoing image.
  ASSERT_EQ(fx({"frame", "37", "50", from(), to(), dir.filePath("f.ppm")}).exitCode, 0);
  const QImage half(dir.filePath("f.ppm"));
  EXPECT_EQ(half.pixel(39, 29), QImage(from()).pixel(39, 29));
  EXPECT_EQ(half.pixel(0, 0), QImage(to()).pixel(1, 1));
}

TEST_F(Fx, BadArgumentsGiveOneLineAndStatusTwo) {
  const QString out = dir.filePath("out.png");
  const QStringList cases[] = {
      {},
      {"bogus"},
      {"frame", "173", "50", from(), to(), out},
      {"frame", "-1", "50", from(), to(), out},
      {"frame", "5", "101", from(), to(), out},
      {"frame", "5", "x", from(), to(), out},
      {"frame", "5", "50", dir.filePath("missing.png"), to(), out},
      {"frame", "5", "50", from(), dir.filePath("from.png.txt"), out},
      {"frame", "5", "50", from(), dir.filePath("other.png"), out},
      {"frame", "5", "50", from(), to(), dir.filePath("no/such/dir/out.png")},
      {"frame", "5", "50", from(), to(), dir.filePath("out.gif")},
      {"sheet", "50", from(), to()},
  };
  QFile text(dir.filePath("from.png.txt"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("not an image");
  text.close();
  for (const QStringList& args : cases) {
    const auto r = fx(args);
    EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
    EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.startsWith("reelcraft-fx: ")) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(out)) << args.join(' ').toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("out.gif")));
  }
}

// Said in one line, each with the reason that holds.
TEST_F(Fx, ArgumentsItCannotUseAreRefusedWithTheReason) {
  QImage(1, 5000, QImage::Format_RGB32).save(dir.filePath("tall.png"));
  const struct {
    QStringList args;
    const char* message;
  } cases[] = {
      {{"list", "x"}, "reelcraft-fx: list takes no arguments; usage: "},
      {{"sheet", "50", dir.filePath("tall.png"), dir.filePath("tall.png"), dir.filePath("s.png")},
       "reelcraft-fx: cannot make a sheet of 1 x 5000 images: in cells 240 pixels wide it would "
       "be 2958 x 18000366 pixels, and the limit is 32767 x 32767\n"},
      {{"frame", "5", "50", from(), to(), dir.filePath("no/such/dir/out.png")},
       "reelcraft-fx: cannot write"},
  };
  for (const auto& c : cases) {
    const auto r = fx(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.args.join(' ').toStdString();
    EXPECT_TRUE(r.err.startsWith(c.message)) << r.err.toStdString();
    EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
  }
}

// Images whose frames do not fit into memory: a message and status 1 wherever
// the memory runs out (reading, or composing), never an abort.
TEST_F(Fx, NotEnoughMemoryIsAMessage) {
  QImage huge(8000, 8000, QImage::Format_Mono);
  huge.fill(0);
  ASSERT_TRUE(huge.save(dir.filePath("huge.png")));
  const QString out = dir.filePath("out.png");
  const auto r = fx({"frame", "5", "50", dir.filePath("huge.png"), dir.filePath("huge.png"), out},
                    rlim_t(1) << 30);
  EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
  EXPECT_TRUE(r.err.startsWith("reelcraft-fx: not enough memory to ")) << r.err.toStdString();
  EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
  EXPECT_FALSE(QFile::exists(out));
}

// OUT is replaced only by a whole image: on a full disk it stays as it was.
TEST_F(Fx, AFullDiskLeavesOutAsItWas) {
  const test::FullDisk disk;
  if (!disk.skipReason().empty()) GTEST_SKIP() << disk.skipReason();
  const QString out = disk.filePath("out.png");
  ASSERT_TRUE(QFile::copy(from(), out));
  ASSERT_TRUE(disk.fill());
  for (const char* command : {"frame", "sheet"}) {
    const QStringList args = command == std::string("frame")
                                 ? QStringList{"frame", "5", "50", from(), to(), out}
                                 : QStringList{"sheet", "50", from(), to(), out};
    const auto r = fx(args);
    EXPECT_EQ(r.exitCode, 1) << command;
    EXPECT_EQ(r.err, "reelcraft-fx: Cannot write " + out.toUtf8() + ": No space left on device.\n");
    QFile written(out), original(from());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), original.readAll()) << command;
  }
}

// The sheet needs Qt's platform plugin, which has things to say when run as
// root; only our own messages are shown.
TEST_F(Fx, SheetShowsEveryEffect) {
  const QString out = dir.filePath("sheet.png");
  const auto r = fx({"sheet", "50", from(), to(), out});
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, QByteArray());
  const QImage sheet(out);
  EXPECT_GT(sheet.width(), 12 * 40);
  EXPECT_GT(sheet.height(), 15 * 30);
}

}  // namespace
}  // namespace reelcraft
