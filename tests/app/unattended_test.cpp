// The program itself, run unattended as a user would run it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <memory>
#include <thread>
#include <vector>

#include "child_process.h"
#include "full_disk.h"
#include "media/file_fixtures.h"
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
    f.write(
        "Windows Registry Editor Version 5.00\n\n"
        "[HKEY_CURRENT_USER\\Software\\Quillbyte\\Reelcraft\\Options]\n" +
        values);
  }
  // Two-second slides, one-second reveals, 160 by 120.
  void writeShortSettings() {
    writeSettings(
        "\"TimePhoto\"=hex:00,00,00,00,00,00,00,40\n"
        "\"TimeTrans\"=hex:00,00,00,00,00,00,f0,3f\n"
        "\"RandomTrans\"=\"0\"\n\"TransEffect\"=dword:00000005\n"
        "\"ResX\"=dword:000000a0\n\"ResY\"=dword:00000078\n");
  }
  // As a server runs it, as root: no display, no runtime folder.
  QProcessEnvironment environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", config.path());
    env.remove("XDG_RUNTIME_DIR");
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

// /motion= and /captions= give every slide of the folder its pan or zoom
// and its caption; a value that is neither is one line and status 2.
TEST_F(Unattended, MotionAndCaptionsComeFromTheCommandLine) {
  addPhotos(2);
  writeShortSettings();
  const auto firstFrames = [&](const QStringList& extra) {
    const auto r =
        reelcraft(QStringList{"/inputfolder=" + photos(), "/outputfile=" + output()} + extra);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const auto decoded = test::ffmpeg(
        {"-i", output(), "-frames:v", "2", "-f", "rawvideo", "-pix_fmt", "bgr24", "-"});
    const qsizetype bytes = 160 * 120 * 3;
    EXPECT_EQ(decoded.out.size(), 2 * bytes);
    return std::pair{decoded.out.left(bytes), decoded.out.mid(bytes)};
  };
  const auto still = firstFrames({});
  EXPECT_EQ(still.first, still.second);
  const auto captioned = firstFrames({"/captions=filename"});
  EXPECT_NE(captioned.first, still.first);
  EXPECT_EQ(captioned.first, captioned.second);
  const auto moving = firstFrames({"/motion=zoomin"});
  EXPECT_NE(moving.first, moving.second);

  QFile::remove(output());
  const auto bad =
      reelcraft({"/inputfolder=" + photos(), "/outputfile=" + output(), "/motion=spin"});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_TRUE(bad.err.startsWith("/motion=spin: not one of")) << bad.err.toStdString();
  EXPECT_EQ(bad.err.count('\n'), 1);
  EXPECT_FALSE(QFile::exists(output()));
}

// Each way to have nothing to convert, or nowhere to put it, says which it
// is; no file is written.
TEST_F(Unattended, BadInputGivesAMessageAndAFailureStatus) {
  writeShortSettings();
  const QString folderFile = home.filePath("file");
  QFile(folderFile).open(QIODevice::WriteOnly);
  ASSERT_TRUE(QDir().mkpath(home.filePath("out.avi")));
  const QString tooFew = "Please add photos into the list: ";
  struct Case {
    const char* what;
    int photos;
    QStringList args;
    QString message;
  };
  const Case cases[] = {
      {"no input folder",
       0,
       {"/outputfile=" + output()},
       tooFew + "no folder was given with /inputfolder=DIR"},
      {"empty folder",
       0,
       {"/inputfolder=" + photos(), "/outputfile=" + output()},
       tooFew + "no photos were found in " + photos()},
      {"one photo",
       1,
       {"/inputfolder=" + photos(), "/outputfile=" + output()},
       tooFew + photos() + " holds only one photo"},
      {"missing folder",
       0,
       {"/inputfolder=" + photos() + "/nope", "/outputfile=" + output()},
       "Cannot read the folder " + photos() + "/nope: it does not exist"},
      {"a file for a folder",
       0,
       {"/inputfolder=" + folderFile, "/outputfile=" + output()},
       folderFile + " is not a folder"},
      {"output a folder",
       2,
       {"/inputfolder=" + photos(), "/outputfile=" + home.path() + "/"},
       "The output name " + home.path() + "/ is a folder."},
      {"output an existing folder",
       2,
       {"/inputfolder=" + photos(), "/outputfile=" + home.filePath("out.avi")},
       "The output name " + home.filePath("out.avi") + " is a folder."},
      {"unwritable output folder",
       2,
       {"/inputfolder=" + photos(), "/outputfile=" + home.filePath("no/such/dir/v.avi")},
       "Cannot create the video file " + home.filePath("no/such/dir/v.avi")},
  };
  for (const Case& c : cases) {
    QDir(photos()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(photos()));
    addPhotos(c.photos);
    const auto r = reelcraft(c.args);
    EXPECT_EQ(r.exitCode, 1) << c.what;
    EXPECT_TRUE(r.err.contains(c.message.toUtf8())) << c.what << ": " << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(output())) << c.what;
    EXPECT_FALSE(QFile::exists(home.filePath(".avi"))) << c.what;
  }
}

// A show converts with its own slides and output options; the settings give
// what it lacks (here the compressor). Missing photos and a second source
// are refused before anything is written.
TEST_F(Unattended, ConvertsAShowWithItsOwnOptions) {
  writeShortSettings();
  addPhotos(3);
  const QString show = photos() + "/trip.reelshow";
  const auto writeShow = [&](const QByteArray& slides) {
    QFile f(show);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"format": "Reelcraft show", "version": "1.0",
      "output": {"file": "ignored.avi", "frameRate": 10, "width": 96, "height": 64},
      "slides": [)" +
            slides + "]}");
  };
  writeShow(R"({"photo": "p2.png", "photoTime": 1, "effect": 7, "transitionTime": 0.5},
               {"photo": "p0.png", "photoTime": 2, "effect": 0, "transitionTime": 0})");
  const auto r = reelcraft({"/project=" + show, "/outputfile=" + output()});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  // 10 frames a second: 5 still and 4 transition frames, then 20 still.
  EXPECT_EQ(framesIn(output()), 29);
  const auto size = test::run(
      "/usr/bin/ffprobe",
      {"-v", "error", "-show_entries", "stream=width,height", "-of", "csv=p=0", output()});
  EXPECT_EQ(size.out.trimmed(), "96,64");
  EXPECT_FALSE(QFile::exists(photos() + "/ignored.avi"));
  QFile::remove(output());

  writeShow(R"({"photo": "p1.png"}, {"photo": "gone.png"})");
  const auto missing = reelcraft({"/project=" + show, "/outputfile=" + output()});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_TRUE(missing.err.contains("This photo is missing:\n" + photos().toUtf8() + "/gone.png"))
      << missing.err.toStdString();
  const auto both =
      reelcraft({"/project=" + show, "/inputfolder=" + photos(), "/outputfile=" + output()});
  EXPECT_EQ(both.exitCode, 1);
  EXPECT_TRUE(both.err.contains("Give either /inputfolder=DIR or /project=SHOW, not both"));
  EXPECT_FALSE(QFile::exists(output()));
}

// Files the scan passes over are named with the reason; TGA photos, which
// have no signature, are recognised by their header and converted.
// The extension chooses the format and the stored AVI compressor gives way to
// H.264; the show is fitted to the music, which the video carries to its end.
TEST_F(Unattended, AnMp4WithMusicFittedToIt) {
  addPhotos(3);
  writeShortSettings();
  const QString music = home.filePath("tune.wav");
  ASSERT_EQ(test::ffmpeg({"-f", "lavfi", "-i", "sine=d=7.5", music}).exitCode, 0);
  const QString mp4 = home.filePath("show.mp4");
  const auto r = reelcraft({"/inputfolder=" + photos(), "/outputfile=" + mp4, "/music=" + music,
                            "/fitmusic", "/quality=high"});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  const auto streams = test::run("/usr/bin/ffprobe", {"-v", "error", "-show_entries",
                                                      "stream=codec_name", "-of", "csv=p=0", mp4});
  EXPECT_EQ(streams.out, "h264\naac\n");
  // 7.5 seconds at 25 frames a second.
  EXPECT_EQ(framesIn(mp4), 188);
  EXPECT_EQ(decodingErrors(mp4), QByteArray());
}

TEST_F(Unattended, ABadValueIsOneLineAndStatus2) {
  for (const char* bad : {"/quality=best", "/fade=-1", "/fade=soon"}) {
    const auto r = reelcraft({"/inputfolder=" + photos(), "/outputfile=" + output(), bad});
    EXPECT_EQ(r.exitCode, 2) << bad;
    EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.startsWith(bad)) << r.err.toStdString();
  }
  // A track that cannot be read is named before anything is scanned.
  addPhotos(2);
  const auto r = reelcraft({"/inputfolder=" + photos(), "/outputfile=" + output(),
                            "/music=" + home.filePath("none.mp3")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains("Cannot read the audio file " + home.filePath("none.mp3").toUtf8()))
      << r.err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(output()));
}

TEST_F(Unattended, SkippedFilesAreNamedAndTgaPhotosTaken) {
  writeShortSettings();
  addPhotos(1);
  const auto write = [&](const QString& name, const QByteArray& bytes) {
    QFile f(photos() + "/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  };
  write("empty.jpg", {});
  write("garbage.jpg", QByteArray(3000, 'x'));
  write("photo.tga", test::tgaFile(test::patternImage(120, 90, 5)));
  write("broken.tga", test::tgaFile(test::patternImage(120, 90, 5)).left(18));
  write("notes.txt", "not a photo and not named like one");
  const auto r = reelcraft({"/inputfolder=" + photos(), "/outputfile=" + output()});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  const QString err = QString::fromLocal8Bit(r.err);
  EXPECT_TRUE(err.contains("skipped " + photos() + "/empty.jpg: it is empty"))
      << r.err.toStdString();
  EXPECT_TRUE(err.contains("skipped " + photos() + "/garbage.jpg: its content is not an image"))
      << r.err.toStdString();
  EXPECT_TRUE(err.contains("skipped " + photos() + "/broken.tga: ")) << r.err.toStdString();
  EXPECT_FALSE(err.contains("notes.txt"));
  EXPECT_FALSE(err.contains("photo.tga"));
  EXPECT_EQ(framesIn(output()), 2 * 49);  // p0.png and photo.tga
}

// The video written into the photo folder is not a photo of the next run,
// which replaces it with a whole new video.
TEST_F(Unattended, TheOutputIsNeverOneOfThePhotos) {
  writeShortSettings();
  addPhotos(2);
  const QString inside = photos() + "/show.avi";
  for (int run = 0; run < 2; ++run) {
    const auto r = reelcraft({"/inputfolder=" + photos(), "/outputfile=" + inside});
    EXPECT_EQ(r.exitCode, 0) << run << r.err.toStdString();
    EXPECT_EQ(framesIn(inside), 2 * 49) << run;
  }
}

// A full disk: the message, a failure status, and the existing video intact.
TEST_F(Unattended, AFullDiskLeavesTheExistingVideoIntact) {
  const test::FullDisk disk("1m");
  if (!disk.skipReason().empty()) GTEST_SKIP() << disk.skipReason();
  addPhotos(2);
  // Uncompressed 160 x 120 frames: 57 KB each, 5.6 MB in all.
  writeSettings(
      "\"TimePhoto\"=hex:00,00,00,00,00,00,00,40\n"
      "\"TimeTrans\"=hex:00,00,00,00,00,00,f0,3f\n"
      "\"RandomTrans\"=\"0\"\n\"TransEffect\"=dword:00000005\n\"AVICodec\"=\"dib \"\n"
      "\"ResX\"=dword:000000a0\n\"ResY\"=dword:00000078\n");
  const QString video = disk.filePath("video.avi");
  {
    QFile old(video);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(100 * 1024, 'v'));
  }
  const auto r = reelcraft({"/inputfolder=" + photos(), "/outputfile=" + video});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains("No space left on device")) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains((video + " was left as it was.").toUtf8())) << r.err.toStdString();
  QFile old(video);
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), QByteArray(100 * 1024, 'v'));
  EXPECT_EQ(QDir(QFileInfo(video).path()).entryList(QDir::Files | QDir::Hidden),
            QStringList{"video.avi"});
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
  writeSettings(
      "\"TimePhoto\"=hex:zz,00\ngarbage line\n\"TimeTrans\"=dword:00000001\n"
      "\"ResX\"=dword:000000a0\n\"ResY\"=dword:00000078\n\"RandomTrans\"=\"0\"\n");
  const auto r = reelcraft({"/inputfolder=" + photos(), "/outputfile=" + output()});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_FALSE(r.err.isEmpty());  // the unreadable lines are warned about
  // The defaults: 8 s slides with 4 s transitions, 199 frames each.
  EXPECT_EQ(framesIn(output()), 2 * 199);
}

// Photos that last 10,000 seconds at 1000 frames a second: 20 million frames,
// far more than any machine writes before the signal comes. The signal is
// sent once frames reach the temporary file.
TEST_F(Unattended, EachInterruptingSignalEndsTheRunWithAPlayableFile) {
  addPhotos(2);
  writeSettings(
      "\"TimePhoto\"=hex:00,00,00,00,00,88,c3,40\n"  // 10000
      "\"TimeTrans\"=hex:00,00,00,00,00,00,00,00\n"
      "\"RandomTrans\"=\"0\"\n\"TransEffect\"=dword:00000000\n"
      "\"FrameRate\"=dword:000003e8\n"
      "\"ResX\"=dword:000000a0\n\"ResY\"=dword:00000078\n");
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
    QFile::remove(output());
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(REELCRAFT_BIN, {"/inputfolder=" + photos(), "/outputfile=" + output()});
    ASSERT_TRUE(p.waitForStarted());
    ASSERT_TRUE(test::waitForFramesWritten(p, home.path(), ".video.avi.*.part"))
        << "no frames after two minutes";
    ASSERT_EQ(p.state(), QProcess::Running)
        << "ended before it was interrupted: " << p.readAllStandardError().toStdString();
    EXPECT_FALSE(QFile::exists(output())) << "the output appears only at the end";
    ::kill(pid_t(p.processId()), signal);
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << signal;
    EXPECT_EQ(p.exitCode(), 1) << signal;
    // "Interrupted: FILE holds the N frames written so far", and it does.
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    const QString said = "Interrupted: " + output() + " holds the ";
    ASSERT_TRUE(err.contains(said)) << signal << err.toStdString();
    const int frames = framesIn(output());
    EXPECT_GT(frames, 0) << signal;
    EXPECT_EQ(err.mid(err.indexOf(said) + said.size()).section(' ', 0, 0).toInt(), frames)
        << signal << err.toStdString();
    EXPECT_EQ(decodingErrors(output()), QByteArray()) << signal;
    EXPECT_EQ(QDir(home.path()).entryList({"*.part"}, QDir::Files | QDir::Hidden), QStringList());
  }
}

// How the program was started, beyond its arguments.
enum class Start {
  Plainly,           // standard error a pipe the test reads
  StderrUnread,      // standard error a pipe whose reader is gone
  StderrClosed,      // no standard error at all
  InterruptPending,  // SIGINT already waiting when main() begins
};

struct Ended {
  int exitCode = -1;  // -1 when a signal ended it
  int signal = 0;
  QByteArray err;
};

// Runs the program as fork and exec do, which QProcess cannot: with a
// standard error closed or nobody reading it, or with a signal pending.
Ended startProgram(const QStringList& args, const QProcessEnvironment& env, Start how) {
  int err[2];
  if (::pipe(err) != 0) return {};
  if (how == Start::StderrUnread) ::close(err[0]);
  std::vector<QByteArray> storage;
  storage.push_back(REELCRAFT_BIN);
  for (const QString& a : args) storage.push_back(QFile::encodeName(a));
  std::vector<char*> argv, envp;
  for (QByteArray& a : storage) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<QByteArray> envStorage;
  for (const QString& e : env.toStringList()) envStorage.push_back(e.toLocal8Bit());
  for (QByteArray& e : envStorage) envp.push_back(e.data());
  envp.push_back(nullptr);

  const pid_t child = ::fork();
  if (child == 0) {
    if (how == Start::StderrClosed) {
      ::close(2);
    } else {
      ::dup2(err[1], 2);
    }
    if (how == Start::InterruptPending) {
      // Blocked and raised: it is delivered as soon as the program unblocks it.
      sigset_t set;
      sigemptyset(&set);
      sigaddset(&set, SIGINT);
      sigprocmask(SIG_BLOCK, &set, nullptr);
      ::raise(SIGINT);
    }
    ::signal(SIGPIPE, SIG_DFL);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(err[1]);
  Ended ended;
  if (how != Start::StderrUnread) {
    char buffer[4096];
    for (ssize_t n; (n = ::read(err[0], buffer, sizeof buffer)) > 0;) ended.err.append(buffer, n);
    ::close(err[0]);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFEXITED(status)) ended.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) ended.signal = WTERMSIG(status);
  return ended;
}

// Standard error closed, or a pipe nobody reads (the terminal gone): the
// messages are lost, the video is not. A garbage .jpg makes the program write
// to standard error before it converts.
TEST_F(Unattended, AStandardErrorNobodyReadsNeverEndsTheRun) {
  addPhotos(2);
  writeShortSettings();
  QFile garbage(photos() + "/garbage.jpg");
  ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
  garbage.write("not a photo");
  garbage.close();
  for (const Start how : {Start::StderrUnread, Start::StderrClosed}) {
    QFile::remove(output());
    const Ended ended =
        startProgram({"/inputfolder=" + photos(), "/outputfile=" + output()}, environment(), how);
    EXPECT_EQ(ended.signal, 0);
    EXPECT_EQ(ended.exitCode, 0);
    EXPECT_EQ(framesIn(output()), 2 * 49);
    EXPECT_EQ(decodingErrors(output()), QByteArray());
  }
}

// A signal that comes before anything else has run is handled: the run ends
// with a message and leaves an existing video alone.
TEST_F(Unattended, AnInterruptAtTheVeryStartEndsTheRunWithAMessage) {
  addPhotos(2);
  writeShortSettings();
  QFile old(output());
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("the old video");
  old.close();
  const Ended ended = startProgram({"/inputfolder=" + photos(), "/outputfile=" + output()},
                                   environment(), Start::InterruptPending);
  EXPECT_EQ(ended.signal, 0);
  EXPECT_EQ(ended.exitCode, 1);
  EXPECT_TRUE(ended.err.contains(
      ("Interrupted before the first frame. " + output() + " was left as it was.").toUtf8()))
      << ended.err.toStdString();
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), "the old video");
}

// --progress=lines: a line per slide for programs, then the usual end.
TEST_F(Unattended, ProgressLinesTellEachSlide) {
  writeShortSettings();
  addPhotos(3);
  const auto r =
      reelcraft({"--progress=lines", "/inputfolder=" + photos(), "/outputfile=" + output()});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(QString::fromLocal8Bit(r.err),
            "slide 1/3 percent 50 frames 49\n"
            "slide 2/3 percent 100 frames 98\n"
            "slide 3/3 percent 100 frames 147\n"
            "Wrote 147 frames to " +
                output() + "\n");
}

// Qt warns about the missing runtime folder, and libpng about a chunk whose
// checksum is wrong; the user sees only our messages, unless --verbose.
TEST_F(Unattended, OnlyOurOwnMessagesUnlessVerbose) {
  writeShortSettings();
  addPhotos(2);
  QFile photo(photos() + "/p1.png");
  ASSERT_TRUE(photo.open(QIODevice::ReadWrite));
  QByteArray png = photo.readAll();
  png.insert(33, QByteArray("\0\0\0\x03teXtodd\0\0\0\0", 15));  // after the header chunk
  photo.seek(0);
  photo.write(png);
  photo.close();

  const auto quiet = reelcraft({"/inputfolder=" + photos(), "/outputfile=" + output()});
  EXPECT_EQ(quiet.exitCode, 0);
  EXPECT_TRUE(quiet.err.startsWith("Wrote ")) << quiet.err.toStdString();
  EXPECT_EQ(quiet.err.count('\n'), 1) << quiet.err.toStdString();

  const auto verbose =
      reelcraft({"--verbose", "/inputfolder=" + photos(), "/outputfile=" + output()});
  EXPECT_EQ(verbose.exitCode, 0);
  EXPECT_TRUE(verbose.err.contains("XDG_RUNTIME_DIR")) << verbose.err.toStdString();
  EXPECT_TRUE(verbose.err.contains("libpng warning: teXt: CRC error")) << verbose.err.toStdString();
  EXPECT_TRUE(verbose.err.endsWith(quiet.err)) << verbose.err.toStdString();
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
