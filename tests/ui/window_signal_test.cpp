// SIGTERM and SIGHUP to the window while it converts, through a child
// process that runs the window as the program does.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <csignal>

#include "app/interrupts.h"
#include "child_process.h"
#include "child_window.h"
#include "media/media_fixtures.h"
#include "ui/main_window.h"
#include "ui/message_box.h"
#include "ui/photo_file_dialog.h"

namespace reelcraft::ui::test {
namespace {

using reelcraft::test::patternImage;

const char kChildTest[] = "WindowChild.DISABLED_ConvertsUntilASignalClosesIt";

// The child: the window with the guard main() gives it, converting the
// photos of the folder REELCRAFT_CHILD_FOLDER names until it is closed. Run
// only by the test below.
TEST(WindowChild, DISABLED_ConvertsUntilASignalClosesIt) {
  const QString folder = childFolder();
  ASSERT_FALSE(folder.isEmpty());
  installInterruptHandlers();
  setMessageHandler([](MessageKind, const QString& text) {
    std::fprintf(stderr, "message: %s\n", qUtf8Printable(text));
    return true;
  });
  const QStringList photos = childPhotos(folder);
  setPhotoChooser([photos] { return photos; });
  MainWindow window{SettingsStore(settingsIn(folder))};
  onInterrupt(&window, [&window] { window.close(); });
  window.show();
  QTest::mouseClick(window.button(MainWindow::Command::AddPhoto), Qt::LeftButton);
  ASSERT_EQ(window.slides().rowCount(), photos.size());
  QTest::mouseClick(window.button(MainWindow::Command::Convert), Qt::LeftButton);
  ASSERT_TRUE(window.converting());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 10 * 60 * 1000));
  setMessageHandler({});
  setPhotoChooser({});
}

int framesIn(const QString& file) {
  const auto r = reelcraft::test::run(
      "/usr/bin/ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0",
                           "-show_entries", "stream=nb_read_frames", "-of", "csv=p=0", file});
  return r.exitCode == 0 ? r.out.trimmed().toInt() : -1;
}

// The signal closes the window as the user would: the conversion ends at
// its frame, the video so far is renamed over the output, the settings are
// saved, and the program ends normally.
TEST(WindowSignals, TermAndHangupCloseTheWindowAsTheUserWould) {
  for (const int signal : {SIGTERM, SIGHUP}) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath("photos")));
    for (int i = 0; i < 5; ++i)
      ASSERT_TRUE(patternImage(400, 300, i).save(dir.filePath(QString("photos/%1.png").arg(i))));
    Settings settings;
    settings.fileName = dir.filePath("show.mpg");  // saved as show.avi when it converts
    settings.aviCodec = "mp42";
    settings.resX = 320;
    settings.resY = 240;
    settings.showThumb = false;
    settings.randomTrans = false;
    settings.transEffect = 5;
    settings.timePhoto = 60.0f;  // 1500 frames a slide
    settings.timeTrans = 1.0f;
    SettingsStore(settingsIn(dir.path())).save(settings);
    const QString video = dir.filePath("show.avi");

    QProcess child;
    startChildTest(child, dir.path(), kChildTest);
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(reelcraft::test::waitForFramesWritten(child, dir.path(), "*.part"))
        << child.readAllStandardError().toStdString();
    ::kill(pid_t(child.processId()), signal);
    ASSERT_TRUE(child.waitForFinished(60000));
    const std::string output =
        (child.readAllStandardOutput() + child.readAllStandardError()).toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << signal << output;
    EXPECT_EQ(child.exitCode(), 0) << signal << output;
    const int frames = framesIn(video);
    EXPECT_GT(frames, 0) << signal;
    EXPECT_LT(frames, 5 * 1500) << signal;
    EXPECT_EQ(QDir(dir.path()).entryList({"*.part"}, QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(SettingsStore(settingsIn(dir.path())).load().fileName, video) << signal;
  }
}

}  // namespace
}  // namespace reelcraft::ui::test
