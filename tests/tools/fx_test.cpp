#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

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
  // Run as in a user's session, which has a runtime folder; without one Qt's
  // platform plugin warns about it.
  test::ProcessResult fx(const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    p.setProcessEnvironment(env);
    p.start(REELCRAFT_FX, args);
    p.waitForFinished(-1);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
  }
  QTemporaryDir dir, runtime;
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

TEST_F(Fx, SheetShowsEveryEffect) {
  const QString out = dir.filePath("sheet.png");
  ASSERT_EQ(fx({"sheet", "50", from(), to(), out}).exitCode, 0);
  const QImage sheet(out);
  EXPECT_GT(sheet.width(), 12 * 40);
  EXPECT_GT(sheet.height(), 15 * 30);
}

}  // namespace
}  // namespace reelcraft
