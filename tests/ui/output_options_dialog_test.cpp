/*
 * Tests the output options dialog by opening it through editOutputOptions and working it like a
 * user from inside its modal loop. runOptions arms whenShown with a script that gets a Form, then
 * calls editOutputOptions, whose result says whether OK stored the settings. Form finds the
 * dialog's fields by object name and types over them key by key, so validators and signals run as
 * they would for a person. The cases check what the dialog shows on opening, what OK stores and
 * Cancel keeps, the format, compressor and music pages, refusals recorded by MessageLog, and the
 * limits of the number fields.
 */
#include "ui/output_options_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "ui/modal_driver.h"

namespace reelcraft::ui {
namespace {

using testing::MessageLog;
using testing::whenShown;

// A user at the dialog: reads and changes its fields.
struct Form {
  // The dialog under test; a Form is only used inside one whenShown callback while the dialog is
  // open.
  OutputOptionsDialog& dialog;

  template <typename W>
  W* field(const char* name) const {
    // Looked up by object name; a missing field fails the test and null is returned.
    W* w = dialog.findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QLineEdit* folder() const { return field<QLineEdit>("folder"); }
  QLineEdit* name() const { return field<QLineEdit>("fileName"); }
  QComboBox* resolution() const { return field<QComboBox>("resolution"); }
  QSpinBox* width() const { return field<QSpinBox>("customWidth"); }
  QSpinBox* height() const { return field<QSpinBox>("customHeight"); }
  QComboBox* compressor() const { return field<QComboBox>("compressor"); }
  QCheckBox* thumbnails() const { return field<QCheckBox>("showThumbnails"); }
  // isHidden rather than isVisible: it reports whether the field itself was hidden, without regard
  // to its parents.
  bool customShown() const { return !width()->isHidden() && !height()->isHidden(); }

  static void retype(QWidget* w, const QString& text) {
    // Select all, delete, then type, so the new text passes through the widget's validator like
    // typed input.
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_Delete);
    QTest::keyClicks(w, text);
  }
  // Clicked with the mouse so the dialog's own button handling runs.
  void ok() const { QTest::mouseClick(field<QPushButton>("okButton"), Qt::LeftButton); }
  void cancel() const { QTest::mouseClick(field<QPushButton>("cancelButton"), Qt::LeftButton); }
};

// Opens the Options command on `settings`, lets `user` work in the dialog,
// and returns the command's result.
bool runOptions(Settings& settings, std::function<void(const Form&)> user) {
  // Armed first: editOutputOptions blocks in the dialog's exec until it closes, and the whenShown
  // timer fires inside that loop.
  whenShown<OutputOptionsDialog>([user](OutputOptionsDialog& dialog) { user(Form{dialog}); });
  // The result is true when OK stored the settings and false on Cancel, as the tests below expect.
  return editOutputOptions(nullptr, settings, 0);
}

// A folder of videos that exists, as the output's must.
QString videos() {
  // One temporary folder for the whole run, removed when the program ends; every test's output
  // file lies in it.
  static const QTemporaryDir dir;
  return dir.path();
}

Settings someSettings() {
  // A valid starting point that each case changes only where it needs to.
  Settings s;
  s.fileName = videos() + "/show.avi";
  s.resX = 1280;
  s.resY = 720;
  s.aviCodec = kDefaultCompressor;
  s.frameRate = 30;
  s.showThumb = true;
  return s;
}

TEST(OutputOptions, ShowsThePresetOrCustomAndStoresTheResolution) {
  struct Case {
    int resX, resY;
    QString shown;  // the resolution box on opening
    bool customShown;
    std::function<void(const Form&)> change;
    int storedX, storedY;
  };
  // 1000 x 500 matches no preset, so the box shows Custom with the numbers in the custom fields; a
  // size typed as "w x h" is taken without choosing a preset.
  const Case cases[] = {
      {1280, 720, "1280 x 720", false, nullptr, 1280, 720},
      {1000, 500, "Custom", true, nullptr, 1000, 500},
      {800, 600, "800 x 600", false,
       [](const Form& f) { f.resolution()->setCurrentText("640 x 480"); }, 640, 480},
      {800, 600, "800 x 600", false,
       [](const Form& f) { Form::retype(f.resolution(), "1000 x 700"); }, 1000, 700},
      {1280, 720, "1280 x 720", false,
       [](const Form& f) {
         // The last entry is the custom one; choosing it shows the width and height fields.
         f.resolution()->setCurrentIndex(int(resolutionPresets().size()) - 1);
         EXPECT_TRUE(f.customShown());
         EXPECT_EQ(f.width()->value(), 800);  // what the custom fields hold until set
         Form::retype(f.width(), "322");
         Form::retype(f.height(), "124");
       },
       322, 124},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown.toStdString());
    Settings settings = someSettings();
    settings.resX = c.resX;
    settings.resY = c.resY;
    // The checks in the callback run while the dialog is still open.
    EXPECT_TRUE(runOptions(settings, [&](const Form& f) {
      EXPECT_EQ(f.resolution()->currentText(), c.shown);
      EXPECT_EQ(f.customShown(), c.customShown);
      if (c.customShown) {
        EXPECT_EQ(f.width()->value(), c.resX);
        EXPECT_EQ(f.height()->value(), c.resY);
      }
      if (c.change) c.change(f);
      f.ok();
    }));
    EXPECT_EQ(settings.resX, c.storedX);
    EXPECT_EQ(settings.resY, c.storedY);
  }
}

TEST(OutputOptions, SplitsTheOutputFileIntoFolderAndNameAndJoinsThemAgain) {
  struct Case {
    QString stored, folder, name;
    QString newFolder;  // typed over the folder; null: left alone
    QString stored2;    // with the name changed to "trip"
  };
  const QString v = videos(), my = videos() + "/My Videos";
  ASSERT_TRUE(QDir().mkpath(my));
  // Traces: the stored path splits at its last slash and drops its extension; quotes are stripped
  // and inner dots stay, giving my.show; the new name is written with a lowercase .avi; a folder
  // typed with a trailing slash joins without doubling it; an empty folder joins as "/trip.avi"; a
  // file at the root has the folder "/".
  const Case cases[] = {
      {v + "/show.avi", v, "show", {}, v + "/trip.avi"},
      {v + "/show.avi", v, "show", "/tmp/", "/tmp/trip.avi"},
      {v + "/show.avi", v, "show", "", "/trip.avi"},
      {"\"" + my + "/my.show.AVI\"", my, "my.show", {}, my + "/trip.avi"},
      {"/show.avi", "/", "show", {}, "/trip.avi"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.toStdString());
    Settings settings = someSettings();
    settings.fileName = c.stored;
    EXPECT_TRUE(runOptions(settings, [&](const Form& f) {
      EXPECT_EQ(f.folder()->text(), c.folder);
      EXPECT_EQ(f.name()->text(), c.name);
      // A null newFolder leaves the field untouched, while an empty one clears it.
      if (!c.newFolder.isNull()) Form::retype(f.folder(), c.newFolder);
      Form::retype(f.name(), "trip");
      f.ok();
    }));
    EXPECT_EQ(settings.fileName, c.stored2);
  }
}

TEST(OutputOptions, CancelKeepsOnlyTheQuoteRemoval) {
  Settings settings = someSettings();
  // A quoted path, which the dialog strips on opening.
  settings.fileName = "\"" + videos() + "/show.avi\"";
  Settings expected = settings;
  expected.fileName = videos() + "/show.avi";
  EXPECT_FALSE(runOptions(settings, [](const Form& f) {
    // The dialog opens on its first page.
    EXPECT_EQ(f.dialog.findChild<QTabWidget*>("pages")->currentIndex(), 0);
    Form::retype(f.name(), "trip");
    f.resolution()->setCurrentText("640 x 480");
    f.thumbnails()->setChecked(false);
    f.cancel();
  }));
  // Cancel drops the name, resolution and thumbnail changes, yet the stripped quotes stay in the
  // settings.
  EXPECT_EQ(settings, expected);
}

TEST(OutputOptions, KeepsTheInstalledCompressorFrameRateAndThumbnails) {
  const std::vector<CompressorInfo> installed = availableCompressors();
  // At least two compressors are needed, so that choosing the last one shows the stored choice is
  // kept rather than reset to the first.
  ASSERT_GE(installed.size(), 2u);
  Settings settings = someSettings();
  settings.aviCodec = installed.back().code;
  settings.showThumb = false;
  const Settings before = settings;
  EXPECT_TRUE(runOptions(settings, [&](const Form& f) {
    EXPECT_EQ(f.compressor()->count(), int(installed.size()));
    EXPECT_EQ(f.compressor()->currentText(), installed.back().description);
    EXPECT_EQ(f.field<QSpinBox>("frameRate")->value(), 30);
    EXPECT_FALSE(f.thumbnails()->isChecked());
    f.ok();
  }));
  // OK without changes stores exactly what came in.
  EXPECT_EQ(settings, before);

  // Thumbnails on, then off again.
  for (const bool show : {true, false}) {
    EXPECT_TRUE(runOptions(settings, [&](const Form& f) {
      f.thumbnails()->setChecked(show);
      Form::retype(f.field<QSpinBox>("frameRate"), "12");
      f.ok();
    }));
    EXPECT_EQ(settings.showThumb, show);
    EXPECT_EQ(settings.frameRate, 12);
  }
}

// The Format list: the compressor list follows it, the chosen compressor
// stays where the format can hold it, and OK stores the file with the
// format's extension and the quality; the settings reopen on that format.
TEST(OutputOptions, TheFormatChoosesTheExtensionAndTheCompressors) {
  Settings settings = someSettings();
  settings.aviCodec = "x264";
  EXPECT_TRUE(runOptions(settings, [&](const Form& f) {
    QComboBox* format = f.field<QComboBox>("format");
    EXPECT_EQ(format->currentText(), "AVI");
    // The WebM list replaces the AVI one, and VP9 is selected in place of x264.
    format->setCurrentText("WebM");
    EXPECT_EQ(f.compressor()->count(), int(availableCompressors(Container::Webm).size()));
    EXPECT_EQ(f.compressor()->currentText(), "VP9 (libvpx)");
    // Back on MP4 the earlier x264 choice returns, and the extension label follows the format.
    format->setCurrentText("MP4");
    EXPECT_EQ(f.field<QLabel>("extension")->text(), "<b>.MP4</b>");
    EXPECT_EQ(f.compressor()->currentText(), "x264 H.264/MPEG-4 AVC Codec");
    f.field<QComboBox>("quality")->setCurrentText("High");
    f.ok();
  }));
  // The extension of the file is replaced by the format's, in lowercase.
  EXPECT_EQ(settings.fileName, videos() + "/show.mp4");
  EXPECT_EQ(settings.aviCodec, "x264");
  EXPECT_EQ(settings.quality, int(Quality::High));
  EXPECT_TRUE(runOptions(settings, [&](const Form& f) {
                EXPECT_EQ(f.field<QComboBox>("format")->currentText(), "MP4");
                EXPECT_EQ(f.field<QComboBox>("quality")->currentText(), "High");
                EXPECT_EQ(f.compressor()->currentText(), "x264 H.264/MPEG-4 AVC Codec");
                f.cancel();
              }) == false);
}

// The Music page: the tracks with their lengths and total, moved and
// removed; loop, fades and loudness stored at OK; a track that cannot be read
// refuses OK with its name.
TEST(OutputOptions, TheMusicPageKeepsTheTracksAndTheirOptions) {
  const QString a = videos() + "/a.wav", b = videos() + "/b.wav";
  for (const auto& [path, seconds] : {std::pair{a, "2"}, std::pair{b, "3.4"}}) {
    // ffmpeg's lavfi sine source writes a tone of the given length; the two files are 2 and 3.4
    // seconds long.
    const QString source = QStringLiteral("sine=d=") + seconds;
    ASSERT_EQ(QProcess::execute("/usr/bin/ffmpeg", {"-v", "error", "-nostdin", "-f", "lavfi", "-i",
                                                    source, "-y", path}),
              0);
  }
  Settings settings = someSettings();
  settings.music = {a, b};
  EXPECT_TRUE(runOptions(settings, [&](const Form& f) {
    auto* list = f.field<QListWidget>("musicTracks");
    ASSERT_EQ(list->count(), 2);
    // Lengths are shown as m:ss in whole seconds: 3.4 seconds shows as 0:03, and the 5.4 total
    // shows as 0:05.
    EXPECT_EQ(list->item(0)->text(), "a.wav  (0:02)");
    EXPECT_EQ(list->item(1)->text(), "b.wav  (0:03)");
    EXPECT_EQ(f.field<QLabel>("musicTotal")->text(), "Music: 0:05 | Show: 0:00");
    list->setCurrentRow(1);
    // Moves the current row, b.wav, above a.wav.
    f.field<QPushButton>("trackUp")->click();
    EXPECT_EQ(list->item(0)->text(), "b.wav  (0:03)");
    f.field<QCheckBox>("musicLoop")->setChecked(true);
    f.field<QDoubleSpinBox>("fadeOut")->setValue(3.5);
    f.field<QCheckBox>("loudness")->setChecked(true);
    f.field<QCheckBox>("fitMusic")->setChecked(true);
    f.ok();
  }));
  EXPECT_EQ(settings.music, (QStringList{b, a}));
  EXPECT_TRUE(settings.musicLoop);
  EXPECT_EQ(settings.fadeOut, 3.5f);
  EXPECT_TRUE(settings.loudness);
  EXPECT_TRUE(settings.fitMusic);

  settings.music = {a, videos() + "/gone.mp3"};
  MessageLog messages;
  EXPECT_TRUE(runOptions(settings, [&](const Form& f) {
    // This OK is refused and the dialog stays open, so the callback goes on.
    f.ok();  // refused: the second track does not exist
    auto* list = f.field<QListWidget>("musicTracks");
    list->setCurrentRow(1);
    f.field<QPushButton>("removeTrack")->click();
    EXPECT_EQ(list->count(), 1);
    f.ok();
  }));
  // Only one message: the second OK, after the missing track was removed, passes.
  ASSERT_EQ(messages.texts.size(), 1);
  EXPECT_TRUE(messages.texts[0].contains("Cannot read the audio file " + videos() + "/gone.mp3"))
      << messages.texts[0].toStdString();
  EXPECT_EQ(settings.music, QStringList{a});
}

// A refused OK says why, keeps the dialog open and stores nothing; once the
// fields are mended OK stores them. What Convert would refuse is refused, in
// the conversion's words.
TEST(OutputOptions, RefusesWhatCannotBeStoredOrConverted) {
  const std::vector<CompressorInfo> installed = availableCompressors();
  const QString v = videos();
  struct Case {
    QString resolution;  // typed; null: left alone
    QString codec;       // stored before opening
    QString folder;      // typed; null: left alone
    QString message;     // the message, or a part of it
  };
  // The expected part of the message for text that is not of the form "w x h".
  const QString notASize = "is not a width, \" x \" and a height";
  // Each case has one fault alone: three sizes that do not parse, no compressor, a side outside 1
  // to 8192, an odd width for a compressor that needs even sides, and a folder that does not
  // exist.
  const Case cases[] = {
      {"big", kDefaultCompressor, {}, notASize},
      {"1000x700", kDefaultCompressor, {}, notASize},
      {"640 x", kDefaultCompressor, {}, notASize},
      {{}, "none", {}, "Please select a video compressor."},
      {"0 x 480", kDefaultCompressor, {}, "The frame width 0 is not within 1 to 8192 pixels."},
      {"640 x -2", kDefaultCompressor, {}, "The frame height -2 is not within 1 to 8192 pixels."},
      {"9000 x 9000",
       kDefaultCompressor,
       {},
       "The frame width 9000 is not within 1 to 8192 pixels."},
      {"641 x 480",
       "mp42",
       {},
       "Cannot create the video file " + v +
           "/trip.avi: the video compressor \"mp42\" needs an even frame width and height, and "
           "641 x 480 is not."},
      {{},
       kDefaultCompressor,
       v + "/nowhere",
       "Cannot create the video file " + v + "/nowhere/trip.avi: the folder " + v +
           "/nowhere does not exist."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resolution.toStdString() + " " + c.folder.toStdString());
    Settings settings = someSettings();
    settings.aviCodec = c.codec;
    const Settings before = settings;
    MessageLog messages;
    EXPECT_TRUE(runOptions(settings, [&](const Form& f) {
      Form::retype(f.name(), "trip");
      if (!c.resolution.isNull()) Form::retype(f.resolution(), c.resolution);
      if (!c.folder.isNull()) Form::retype(f.folder(), c.folder);
      f.ok();
      EXPECT_TRUE(f.dialog.isVisible());
      ASSERT_EQ(messages.texts.size(), 1);
      EXPECT_TRUE(messages.texts[0].contains(c.message)) << messages.texts[0].toStdString();
      // The refused OK has stored nothing into the dialog's settings.
      EXPECT_EQ(f.dialog.settings(), before);
      // The fields are mended with a preset size, the first compressor and the existing folder,
      // after which OK passes without another message.
      f.resolution()->setCurrentText("640 x 480");
      f.compressor()->setCurrentIndex(0);
      f.folder()->setText(v);
      f.ok();
    }));
    EXPECT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(settings.fileName, v + "/trip.avi");
    EXPECT_EQ(settings.resX, 640);
    // Index 0 of the list is the first installed compressor.
    EXPECT_EQ(settings.aviCodec, installed.front().code);
  }
}

// The fields take no number a conversion would refuse.
TEST(OutputOptions, TheFieldsKeepToTheLimitsOfAConversion) {
  Settings settings = someSettings();
  EXPECT_TRUE(runOptions(settings, [](const Form& f) {
    auto* rate = f.field<QSpinBox>("frameRate");
    EXPECT_EQ(rate->minimum(), 1);
    EXPECT_EQ(rate->maximum(), 1000);
    for (QSpinBox* side : {f.width(), f.height()}) {
      EXPECT_EQ(side->minimum(), 1);
      EXPECT_EQ(side->maximum(), 8192);
    }
    // Typed beyond the range: the spin box takes no value above 1000.
    Form::retype(rate, "9999");
    EXPECT_LE(rate->value(), 1000);
    f.ok();
  }));
  // What OK stores stays within the same limit.
  EXPECT_LE(settings.frameRate, 1000);
}

}  // namespace
}  // namespace reelcraft::ui
