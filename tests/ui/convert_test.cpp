#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTableView>

#include "app/conversion.h"
#include "main_window_fixture.h"

namespace reelcraft::ui::test {
namespace {

using C = MainWindow::Command;
using reelcraft::test::patternImage;

class ConvertTest : public MainWindowTest {
 protected:
  // The window with small, quick output settings into the temporary folder.
  MainWindow& openForVideo(const QString& compressor = "dib ", QSize size = {64, 48}) {
    return open([&](Settings& s) {
      s.fileName = dir.filePath("show.avi");
      s.aviCodec = compressor;
      s.resX = size.width();
      s.resY = size.height();
      s.frameRate = 25;
      s.randomTrans = false;
      s.transEffect = 5;
      s.timePhoto = 1.0f;
      s.timeTrans = 0.5f;
    });
  }
  // Adds `count` photos with the photo and transition durations given.
  void addSlides(int count, float photoTime = 1.0f, float transitionTime = 0.5f,
                 QSize size = {80, 60}) {
    window->settings().timePhoto = photoTime;
    window->settings().timeTrans = transitionTime;
    QStringList paths;
    for (int i = 0; i < count; ++i) {
      const int n = window->slides().rowCount() + i;
      paths << photo(QString("%1.png").arg(n, 2, 10, QChar('0')),
                     patternImage(size.width(), size.height(), n));
    }
    addPhotos(paths);
  }
  bool waitForEnd(int ms = 60000) {
    return QTest::qWaitFor([&] { return !window->converting(); }, ms);
  }
  int framesIn(const QString& file) {
    const auto r = reelcraft::test::run(
        "/usr/bin/ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0",
                             "-show_entries", "stream=nb_read_frames", "-of", "csv=p=0", file});
    return r.exitCode == 0 ? r.out.trimmed().toInt() : -1;
  }
  // Decodes the whole file; what ffmpeg complains about.
  QString decodeErrors(const QString& file) {
    const auto r = reelcraft::test::ffmpeg({"-i", file, "-f", "null", "-"});
    return r.exitCode == 0 ? QString::fromUtf8(r.err) : QString("exit %1").arg(r.exitCode);
  }
  QString caption() const { return window->button(C::Convert)->text(); }
  // A show whose first photo takes a while to read and whose thousands of
  // one-frame slides take a while to check: a conversion that nothing ends
  // early writes thousands of frames, one ended at once writes none.
  void addSlowToStartShow() {
    window->settings().showThumb = false;
    window->applySettings();
    window->settings().timePhoto = 0.04f;
    window->settings().timeTrans = 0.0f;
    QStringList paths{photo("0big.png", patternImage(4000, 3000, 1))};
    const QString small = photo("1small.png", patternImage(64, 48, 2));
    for (int i = 0; i < 3000; ++i) paths << small;
    addPhotos(paths);
  }
  QStringList partFiles() const {
    return QDir(dir.path()).entryList({"*.part"}, QDir::Files | QDir::Hidden);
  }
};

TEST_F(ConvertTest, FewerThanTwoSlidesAreRefused) {
  openForVideo();
  addSlides(1);
  click(C::Convert);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].kind, MessageKind::Warning);
  EXPECT_EQ(messages[0].text, "Please add photos into the list");
  EXPECT_FALSE(window->converting());
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("show.avi")));
}

TEST_F(ConvertTest, ConvertsAndSaysDone) {
  openForVideo();
  window->settings().fileName = dir.filePath("show.mpg");
  addSlides(2);
  click(C::Convert);
  EXPECT_TRUE(window->converting());
  EXPECT_EQ(caption(), "Stop");
  EXPECT_EQ(window->button(C::Convert)->accessibleName(), "Stop");
  EXPECT_TRUE(window->progressBar()->isVisible());
  ASSERT_TRUE(waitForEnd());
  const QString file = dir.filePath("show.avi");
  EXPECT_EQ(window->settings().fileName, file);  // the name it was written under is kept
  EXPECT_EQ(caption(), "Convert");
  EXPECT_FALSE(window->progressBar()->isVisible());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].kind, MessageKind::VideoWritten);
  // Per slide 13 still frames and 12 of the transition: two seconds, and the
  // size of 50 uncompressed frames of 9 KB and the file's headers.
  EXPECT_EQ(messages[0].text,
            QString("Done.\n\nOutput file: %1\nResolution: 64 x 48\nLength: 0:02 (50 frames), %2")
                .arg(file, QLocale::c().formattedDataSize(QFileInfo(file).size(), 1,
                                                          QLocale::DataSizeSIFormat)));
  EXPECT_TRUE(messages[0].text.endsWith(" kB")) << messages[0].text.toStdString();
  EXPECT_EQ(framesIn(file), 50);
  EXPECT_TRUE(window->statusLine()->text().contains(file));
}

// Records the pages the window asks the desktop to open.
class UrlRecorder : public QObject {
  Q_OBJECT

 public:
  UrlRecorder() { QDesktopServices::setUrlHandler("file", this, "open"); }
  ~UrlRecorder() override { QDesktopServices::unsetUrlHandler("file"); }
  QList<QUrl> opened;

 public slots:
  void open(const QUrl& url) { opened << url; }
};

// The box that says "Done." opens the video or the folder that holds it.
TEST_F(ConvertTest, TheDoneBoxOpensTheVideoOrItsFolder) {
  openForVideo();
  addSlides(2);
  const QString file = dir.filePath("show.avi");
  UrlRecorder desktop;
  for (const int button : {int(kOpenVideo), int(kOpenFolder), int(kOk)}) {
    answer = button;
    messages.clear();
    click(C::Convert);
    ASSERT_TRUE(waitForEnd());
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().kind, MessageKind::VideoWritten);
  }
  EXPECT_EQ(desktop.opened,
            (QList<QUrl>{QUrl::fromLocalFile(file), QUrl::fromLocalFile(dir.path())}));
}

TEST_F(ConvertTest, KeepingTheExistingFileTouchesNothing) {
  openForVideo();
  addSlides(2);
  const QString file = dir.filePath("show.avi");
  QFile existing(file);
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.write("keep me");
  existing.close();
  answer = false;
  click(C::Convert);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].kind, MessageKind::Question);
  EXPECT_EQ(messages[0].text, QString("File %1 exists. Do you want to replace it?").arg(file));
  EXPECT_FALSE(window->converting());
  EXPECT_EQ(caption(), "Convert");
  ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
  EXPECT_EQ(existing.readAll(), "keep me");
}

TEST_F(ConvertTest, StopDuringTheThirdSlideKeepsThreeSlides) {
  openForVideo("mp42", {320, 240});
  addSlides(2);
  addSlides(1, 8.0f, 8.0f);  // a long transition, so Stop lands inside it
  addSlides(2);
  // What the first three slides make on their own.
  std::vector<SlideRow> firstThree = window->slides().snapshot();
  firstThree.resize(3);
  const std::int64_t expected =
      runConversion(firstThree, {dir.filePath("three.avi"), "mp42", 25, {320, 240}},
                    ConversionControl())
          .framesWritten;

  bool pressed = false;
  QObject::connect(window->progressBar(), &QProgressBar::valueChanged, window.get(), [&](int v) {
    // Two slides of five done: the third is being rendered.
    if (v >= 50 && !pressed) {
      pressed = true;
      click(C::Convert);
      EXPECT_EQ(caption(), "Convert");
    }
  });
  click(C::Convert);
  ASSERT_TRUE(waitForEnd());
  ASSERT_TRUE(pressed);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].text.startsWith("Done.\n\n"));
  EXPECT_TRUE(messages[0].text.endsWith("Stopped: the video holds 3 of 5 slides."))
      << messages[0].text.toStdString();
  EXPECT_EQ(framesIn(dir.filePath("show.avi")), expected);
}

// Stop pressed the moment after Convert: the conversion ends before its
// first frame and says so; it never says "Done.".
TEST_F(ConvertTest, StopRightAfterConvertEndsBeforeAnyFrame) {
  openForVideo();
  addSlowToStartShow();
  click(C::Convert);
  click(C::Convert);
  EXPECT_EQ(caption(), "Convert");
  ASSERT_TRUE(waitForEnd());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "Stopped before the first frame. No video file was written.");
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("show.avi")));
  EXPECT_EQ(partFiles(), QStringList());
}

// The window closed the moment after Convert: the conversion is aborted,
// the window closes without waiting for a whole video, and the settings are
// saved.
TEST_F(ConvertTest, ClosingRightAfterConvertAbortsTheConversion) {
  openForVideo();
  addSlowToStartShow();
  click(C::Convert);
  window->close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 60000));
  EXPECT_FALSE(window->converting());
  // The one box: the unsaved show, answered Discard.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].kind, MessageKind::UnsavedChanges);
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("show.avi")));
  EXPECT_EQ(partFiles(), QStringList());
  EXPECT_EQ(SettingsStore(settingsPath()).load().fileName, dir.filePath("show.avi"));
}

TEST_F(ConvertTest, AnUnreadablePhotoIsReportedNotDone) {
  openForVideo();
  window->settings().showThumb = false;
  window->applySettings();
  addSlides(1);
  addPhotos({dir.filePath("missing.jpg")});
  click(C::Convert);
  ASSERT_TRUE(waitForEnd());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].kind, MessageKind::Warning);
  EXPECT_TRUE(messages[0].text.contains(dir.filePath("missing.jpg")))
      << messages[0].text.toStdString();
  EXPECT_FALSE(messages[0].text.contains("Done."));
  EXPECT_EQ(caption(), "Convert");
}

TEST_F(ConvertTest, AFileThatCannotBeWrittenIsReportedNotDone) {
  openForVideo();
  addSlides(2);
  const QString file = dir.filePath("no such folder/show.avi");
  window->settings().fileName = file;
  click(C::Convert);
  ASSERT_TRUE(waitForEnd());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].kind, MessageKind::Warning);
  EXPECT_TRUE(messages[0].text.contains(file)) << messages[0].text.toStdString();
  EXPECT_FALSE(messages[0].text.contains("Done."));
}

TEST_F(ConvertTest, ClosingDuringAConversionLeavesAPlayableFile) {
  openForVideo("mp42", {320, 240});
  addSlides(5, 8.0f, 4.0f);
  click(C::Convert);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->progressBar()->value() >= 25; }, 60000));
  ASSERT_TRUE(window->converting());
  window->close();
  // The window closes once the conversion has ended at its next frame.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 60000));
  EXPECT_FALSE(window->converting());
  // No "Done." over a closing window: the one box is the unsaved show,
  // answered Discard.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].kind, MessageKind::UnsavedChanges);
  const QString file = dir.filePath("show.avi");
  EXPECT_GT(framesIn(file), 0);
  EXPECT_EQ(decodeErrors(file), "");
  EXPECT_EQ(SettingsStore(settingsPath()).load().fileName, file);
}

// The list changes while it is converted: rows added (thumbnails decoded
// meanwhile), moved and deleted. The video is the show as it stood when
// Convert was pressed.
TEST_F(ConvertTest, TheListMayChangeDuringAConversion) {
  openForVideo("mp42", {320, 240});
  addSlides(6, 2.0f, 1.0f);
  click(C::Convert);
  ASSERT_TRUE(window->converting());
  QStringList more;
  for (int i = 0; i < 8; ++i)
    more << photo(QString("more%1.png").arg(i), patternImage(400, 300, i));
  chosen = more;
  click(C::AddPhoto);
  auto select = [&](int row) {
    window->slideView()->selectionModel()->select(
        window->slides().index(row, 0),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  };
  for (int round = 0; round < 4 && window->converting(); ++round) {
    select(4);
    click(C::MoveUp);
    click(C::MoveDown);
    select(window->slides().rowCount() - 1);
    click(C::Delete);
    QTest::qWait(30);
  }
  ASSERT_TRUE(waitForEnd());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->addingPhotos(); }, 20000));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].text.startsWith("Done.")) << messages[0].text.toStdString();
  EXPECT_EQ(decodeErrors(dir.filePath("show.avi")), "");
  EXPECT_EQ(framesIn(dir.filePath("show.avi")), 6 * (25 + 24));
}

}  // namespace
}  // namespace reelcraft::ui::test

#include "convert_test.moc"
