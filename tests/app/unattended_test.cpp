// The program itself, run unattended as a user would run it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <thread>

#include "media/media_fixtures.h"

namespace reelcraft {
namespace {

class Unattended : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir().mkpath(photos()));
    ASSERT_TRUE(QDir().mkpath(config.filePath("Quillbyte")));
  }
  QString photos() const { return home.filePath("photos"); }
  QString output() const { return home.filePath("video.avi"); }
  QString settingsFile() const { return config.filePath("Quillbyte/Reelcraft.reg"); }

  void addPhotos(int count) {
    for (int i = 0; i < count; ++i)
      ASSERT_TRUE(test::patternImage(120, 90, i).save(photos() + QString("/p%1.png").arg(i)));
  }
  void writeSettings(const QByteArray& values) {
    QFile f(settingsFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Windows Registry Editor Version 5.00\n\n"
            "[HKEY_CURRENT_USER\\Software\\Quillbyte\\Reelcraft\\Options]\n" +
            values);
  }
  // Two-second slides, one-second reveals, 160 by 120.
  void writeShortSettings() {
    writeSettings("\"TimePhoto\"=hex:00,00,00,00,00,00,00,40\n"
                  "\"TimeTrans\"=hex:00,00,00,00,00,00,f0,3f\n"
                  "\"RandomTrans\"=\"0\"\n\"TransEffect\"=dword:00000005\n"
                  "\"ResX\"=dword:000000a0\n\"ResY\"=dword:00000078\n");
  }
  QProcessEnvironment environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", config.path());
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    return env;
  }
  test::ProcessResult reelcraft(const QStringList& args) {
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(REELCRAFT_BIN, args);
    p.waitForFinished(-1);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
  }
  int framesIn(const QString& file) {
    const auto r = test::run("/usr/bin/ffprobe",
                             {"-v", "error", "-count_frames", "-select_streams", "v:0",
                              "-show_entries", "stream=nb_read_frames", "-of", "csv=p=0", file});
    return r.exitCode == 0 ? r.out.trimmed().toInt() : -1;
  }
  // Decodes the whole file; ffmpeg says nothing when it decodes cleanly.
  QByteArray decodingErrors(const QString& file) {
    const auto r = test::ffmpeg({"-i", file, "-f", "null", "-"});
    return r.exitCode == 0 ? r.err : "ffmpeg failed: " + r.err;
  }

  QTemporaryDir home, config;
};

TEST_F(Unattended, ConvertsAFolderWithoutADisplayAndLeavesTheSettingsAlone) {
  addPhotos(3);
  ASSERT_TRUE(QDir().mkpath(photos() + "/sub"));
  ASSERT_TRUE(test::patternImage(90, 120, 7).save(photos() + "/sub/z.png"));
  QFile text(photos() + "/w.jpg");
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("not a photo");
  text.close();
  writeShortSettings();
  QFile before(settingsFile());
  ASSERT_TRUE(before.open(QIODevice::ReadOnly));
  const QByteArray stored = before.readAll();

  const auto r = reelcraft({"/InputFolder=" + photos(), "/OUTPUTFILE=" + output()});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  // Four slides of 25 still and 24 transition frames each.
  EXPECT_EQ(framesIn(output()), 4 * 49);
  EXPECT_EQ(decodingErrors(output()), QByteArray());
  QFile after(settingsFile());
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  EXPECT_EQ(after.readAll(), stored);
}

TEST_F(Unattended, BadInputGivesAMessageAndAFailureStatus) {
  struct Case {
    const char* what;
    int photos;
    QString folder;
    QString output;
    const char* message;
  };
  const Case cases[] = {
      {"empty folder", 0, photos(), output(), "Please add photos into the list"},
      {"one photo", 1, photos(), output(), "Please add photos into the list"},
      {"missing folder", 0, photos() + "/nope", output(), "does not exist"},
      {"unwritable output folder", 2, photos(), home.filePath("no/such/dir/v.avi"), "Cannot"},
  };
  writeShortSettings();
  for (const Case& c : cases) {
    addPhotos(c.photos);
    const auto r = reelcraft({"/inputfolder=" + c.folder, "/outputfile=" + c.output});
    EXPECT_EQ(r.exitCode, 1) << c.what;
    EXPECT_TRUE(r.err.contains(c.message)) << c.what << ": " << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(c.output)) << c.what;
  }
}

TEST_F(Unattended, AnOddFrameSizeForA420CompressorIsRefused) {
  addPhotos(2);
  writeSettings("\"ResX\"=dword:000000a1\n\"ResY\"=dword:00000078\n\"AVICodec\"=\"mp42\"\n");
  const auto r = reelcraft({"/inputfolder=" + photos(), "/outputfile=" + output()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains("161")) << r.err.toStdString();
  EXPECT_FALSE(QFile::exists(output()));
}

TEST_F(Unattended, ACorruptSettingsFileFallsBackToDefaultsWithAWarning) {
  addPhotos(2);
  writeSettings("\"TimePhoto\"=hex:zz,00\ngarbage line\n\"TimeTrans\"=dword:00000001\n"
                "\"ResX\"=dword:000000a0\n\"ResY\"=dword:00000078\n\"RandomTrans\"=\"0\"\n");
  const auto r = reelcraft({"/inputfolder=" + photos(), "/outputfile=" + output()});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_FALSE(r.err.isEmpty());  // the unreadable lines are warned about
  // The defaults: 8 s slides with 4 s transitions, 199 frames each.
  EXPECT_EQ(framesIn(output()), 2 * 199);
}

TEST_F(Unattended, TerminationClosesTheFileProperly) {
  addPhotos(12);  // about 2,400 frames at 800 by 600: long enough to interrupt
  QProcess p;
  p.setProcessEnvironment(environment());
  p.start(REELCRAFT_BIN, {"/inputfolder=" + photos(), "/outputfile=" + output()});
  ASSERT_TRUE(p.waitForStarted());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (QFileInfo(output()).size() < 4 * 1024 * 1024 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(p.state(), QProcess::Running) << "finished before it could be interrupted";
  ::kill(pid_t(p.processId()), SIGTERM);
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_NE(p.exitCode(), 0);
  EXPECT_TRUE(p.readAllStandardError().contains("Interrupted"));
  const int frames = framesIn(output());
  EXPECT_GT(frames, 0);
  EXPECT_LT(frames, 12 * 199);
  EXPECT_EQ(decodingErrors(output()), QByteArray());
}

// Without /outputfile= the program is not unattended: it reads the settings
// (making their file on a first run), opens its window, here on the offscreen
// platform, and runs until the window is closed.
TEST_F(Unattended, OnlyAnInputFolderOpensTheWindow) {
  addPhotos(2);
  QProcess p;
  QProcessEnvironment env = environment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  p.setProcessEnvironment(env);
  p.start(REELCRAFT_BIN, {"/inputfolder=" + photos()});
  ASSERT_TRUE(p.waitForStarted());
  for (int i = 0; i < 200 && !QFile::exists(settingsFile()); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(QFile::exists(settingsFile()));
  EXPECT_FALSE(p.waitForFinished(500)) << p.readAllStandardError().toStdString();
  EXPECT_FALSE(QFile::exists(output()));
  p.kill();
  p.waitForFinished();
}

}  // namespace
}  // namespace reelcraft
