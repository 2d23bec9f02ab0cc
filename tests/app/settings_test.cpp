/*
 * Tests the store that keeps the program's options in a registry-export text file. load() reads
 * the options section and fills a Settings, taking a default wherever a value is missing,
 * malformed or out of bounds and warning through Qt's message handler; at start it may also
 * rewrite the file to drop a float stored as a dword. save() writes every value back into the same
 * file while keeping every other line byte for byte, along with the file's encoding and line ends.
 * The fixture points a store at a file inside a temporary folder and collects warnings into a
 * global list. Each test then arranges the file's bytes, calls load or save, and checks the bytes
 * and the warnings.
 */
#include "app/settings.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <chrono>
#include <cmath>
#include <future>
#include <limits>

#include "child_process.h"
#include "full_disk.h"

namespace reelcraft {
namespace {

// Warnings gathered for the current test. It is a global because a Qt message handler is a plain
// function with no context to carry a list. It is cleared in SetUp, and again before each table
// case that counts warnings.
QStringList gWarnings;

// Only QtWarningMsg texts are kept, so debug or info output from the store cannot make a "no
// warnings" check fail.
void collectWarning(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtWarningMsg) gWarnings += message;
}

// Gives each test a fresh temporary folder, a store aimed at a file one folder below it, and the
// warning collector installed for the test's length.
class SettingsTest : public ::testing::Test {
 protected:
  // The previous handler is kept so TearDown can put it back. Without that, tests that run later
  // in the same binary would go on appending to gWarnings.
  void SetUp() override {
    gWarnings.clear();
    previousHandler_ = qInstallMessageHandler(collectWarning);
  }
  void TearDown() override { qInstallMessageHandler(previousHandler_); }

  // The file sits one folder below the temporary directory, so the first load or save must create
  // that folder. Later tests put a plain file, a closed folder or a link loop in that folder's
  // place.
  QString filePath() const { return dir_.filePath(QStringLiteral("Quillbyte/Reelcraft.reg")); }

  // The parent folder is made first because a fresh temporary directory lacks it. The text goes
  // out as UTF-8, and each call replaces the whole file; an ASSERT failure here only returns from
  // this helper.
  void writeFile(const QString& text) const {
    QDir().mkpath(QFileInfo(filePath()).absolutePath());
    QFile file(filePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
  }

  // The settings file with the given lines in the options section.
  void writeOptions(const QString& lines) const {
    // The header and the options section come with nothing after the given lines, so the test's
    // values are the section's only contents.
    writeFile(QStringLiteral("Windows Registry Editor Version 5.00\n\n"
                             "[HKEY_CURRENT_USER\\Software\\Quillbyte\\Reelcraft\\Options]\n") +
              lines);
  }

  // A missing or unreadable file gives an empty string, so a content check then fails instead of
  // stopping the test.
  QString readFile() const {
    QFile file(filePath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  // Members are built in declaration order, so dir_ exists before store_ calls filePath() on it;
  // declaring store_ first would ask an unbuilt dir_ for its path.
  QTemporaryDir dir_;
  // One store serves the whole test: load and save are called on it repeatedly while the test
  // changes the file between calls.
  SettingsStore store_{filePath()};
  QtMessageHandler previousHandler_ = nullptr;
};

// With no file at all, load returns the defaults and creates the file itself.
TEST_F(SettingsTest, AFirstRunUsesTheDefaultsAndCreatesTheKey) {
  const Settings settings = store_.load();
  EXPECT_EQ(settings, SettingsStore::defaults());
  EXPECT_EQ(settings.timePhoto, 8.0f);
  EXPECT_EQ(settings.timeTrans, 4.0f);
  EXPECT_TRUE(settings.randomTrans);
  EXPECT_EQ(settings.transEffect, 5);
  EXPECT_EQ(settings.resX, 800);
  EXPECT_EQ(settings.resY, 600);
  EXPECT_EQ(settings.fileName, Settings::defaultVideoFileName());
  EXPECT_TRUE(settings.fileName.endsWith(QStringLiteral("/photo.avi")));
  EXPECT_EQ(Settings().fileName, QString());  // the loader gives it, not the constructor
  EXPECT_EQ(settings.aviCodec, QStringLiteral("mp42"));
  EXPECT_EQ(settings.frameRate, 25);
  EXPECT_TRUE(settings.showThumb);
  // A first run writes only the header and an empty options section followed by a blank line; no
  // value is written until a save.
  EXPECT_EQ(readFile(),
            QStringLiteral("Windows Registry Editor Version 5.00\n\n"
                           "[HKEY_CURRENT_USER\\Software\\Quillbyte\\Reelcraft\\Options]\n"
                           "\n"));
  EXPECT_TRUE(gWarnings.isEmpty()) << gWarnings.join(u'\n').toStdString();
}

// Each value has its own form in the file. Floats are the eight little-endian bytes of a double in
// hex, integers are dwords (0x320 is 800, 0x258 is 600, 0x19 is 25), booleans are the string "1",
// and text is a quoted string. The values follow a fixed order and end with a blank line.
TEST_F(SettingsTest, SavesEveryValueInItsRegistryForm) {
  // The load creates the file first, as on a first run, so the save that follows rewrites a file
  // that already exists.
  store_.load();
  Settings settings;
  settings.fileName = QStringLiteral("/home/me/Videos/photo.avi");
  store_.save(settings);
  EXPECT_EQ(readFile(),
            QStringLiteral("Windows Registry Editor Version 5.00\n\n"
                           "[HKEY_CURRENT_USER\\Software\\Quillbyte\\Reelcraft\\Options]\n"
                           "\"TimePhoto\"=hex:00,00,00,00,00,00,20,40\n"
                           "\"TimeTrans\"=hex:00,00,00,00,00,00,10,40\n"
                           "\"RandomTrans\"=\"1\"\n"
                           "\"TransEffect\"=dword:00000005\n"
                           "\"ResX\"=dword:00000320\n"
                           "\"ResY\"=dword:00000258\n"
                           "\"FileName\"=\"/home/me/Videos/photo.avi\"\n"
                           "\"AVICodec\"=\"mp42\"\n"
                           "\"FrameRate\"=dword:00000019\n"
                           "\"ShowThumb\"=\"1\"\n"
                           "\n"));
  // Only the file itself is left in the folder: the temporary one was renamed.
  EXPECT_EQ(QDir(QFileInfo(filePath()).absolutePath()).entryList(QDir::Files),
            QStringList{QStringLiteral("Reelcraft.reg")});
}

// Round-trips values at their upper bounds (transEffect 172, resY 8192, frameRate 1000) and text
// full of quotes, backslashes and non-ASCII characters. These are the cases where escaping or
// range checks could lose a value.
TEST_F(SettingsTest, WhatIsSavedIsReadBack) {
  Settings settings;
  settings.timePhoto = 5.3f;
  settings.timeTrans = 1.2f;
  settings.randomTrans = false;
  settings.transEffect = 172;
  settings.resX = 1366;
  settings.resY = 8192;
  settings.fileName = QStringLiteral("/tmp/\"quoted\" \\ back\\slash/Vidéo ünïcode.avi");
  settings.aviCodec = QStringLiteral("dib ");
  settings.frameRate = 1000;
  settings.showThumb = false;
  // What the window remembers between runs.
  settings.photoFolder = QStringLiteral("/photos/\"2024\"");
  settings.showFolder = QStringLiteral("/shows");
  // The list entries hold a quote, a newline and a comma, so a list cannot be stored as plain
  // separated text.
  settings.recentShows = {QStringLiteral("/shows/a \"b\".reelshow"),
                          QStringLiteral("/shows/line\nbreak, comma.reelshow")};
  settings.windowGeometry = QStringLiteral("AdnQywADAAAAAAAA");
  settings.columnWidths = QStringLiteral("210,60,160,60");
  settings.previewScaleUp = false;
  store_.save(settings);
  EXPECT_EQ(store_.load(), settings);
  EXPECT_TRUE(gWarnings.isEmpty()) << gWarnings.join(u'\n').toStdString();
  // Every value stays on its own line.
  EXPECT_TRUE(readFile().contains(
      "\"RecentShows\"=\"[\\\"/shows/a \\\\\\\"b\\\\\\\".reelshow\\\",\\\"/shows/line\\\\nbreak, "
      "comma.reelshow\\\"]\"\n"))
      << readFile().toStdString();
}

// The quality and music values: read back as saved, written only once used,
// and a value out of bounds takes its default with a warning.
TEST_F(SettingsTest, QualityAndMusicRoundTripAndAreWrittenOnlyOnceUsed) {
  // Saving a default Settings writes no music or quality names at all, so files from before these
  // options existed stay as they were.
  Settings settings;
  store_.save(settings);
  EXPECT_FALSE(readFile().contains(QStringLiteral("Music"))) << readFile().toStdString();
  EXPECT_FALSE(readFile().contains(QStringLiteral("Quality")));

  settings.quality = int(Quality::Small);
  settings.bitRate = 4000;
  settings.music = {QStringLiteral("/m/a|b 100%.mp3"), QStringLiteral("/m/ü.flac")};
  settings.musicLoop = true;
  settings.fadeIn = 1.5f;
  settings.fadeOut = 0;
  settings.fitMusic = true;
  settings.loudness = true;
  store_.save(settings);
  EXPECT_EQ(store_.load(), settings);
  EXPECT_TRUE(readFile().contains(
      QStringLiteral("\"Music\"=\"[\\\"/m/a|b 100%.mp3\\\",\\\"/m/ü.flac\\\"]\"")))
      << readFile().toStdString();
  // outputOptions carries the quality over as the Quality enum and copies the track list, loop,
  // fitMusic (as fitShow) and loudness into the soundtrack.
  const OutputOptions options = settings.outputOptions();
  EXPECT_EQ(options.quality, Quality::Small);
  EXPECT_EQ(options.soundtrack.tracks, settings.music);
  EXPECT_TRUE(options.soundtrack.loop && options.soundtrack.fitShow && options.soundtrack.loudness);
  EXPECT_TRUE(gWarnings.isEmpty()) << gWarnings.join(u'\n').toStdString();

  // Two values out of their bounds each give one warning and take their defaults: Standard quality
  // and a 2-second fade-out.
  writeOptions(
      QStringLiteral("\"Quality\"=dword:00000003\n\"MusicFadeOut\"=hex:00,00,00,00,00,00,59,40\n"));
  const Settings read = store_.load();
  EXPECT_EQ(read.quality, int(Quality::Standard));
  EXPECT_EQ(read.fadeOut, 2.0f);
  EXPECT_EQ(gWarnings.size(), 2) << gWarnings.join(u'\n').toStdString();
}

// A TimePhoto stored as a dword is not in the float form. Load deletes its line from the file
// straight away and uses the default 8, while a TimeTrans in the right form is kept and read as
// 1.5. The next save writes TimePhoto back in the float form.
TEST_F(SettingsTest, AFloatStoredAsADwordIsDeletedAtStartAndItsDefaultUsed) {
  writeOptions(
      QStringLiteral("\"TimePhoto\"=dword:00000005\n"
                     "\"TimeTrans\"=hex:00,00,00,00,00,00,f8,3f\n"));  // 1.5
  const Settings settings = store_.load();
  EXPECT_EQ(settings.timePhoto, 8.0f);
  EXPECT_EQ(settings.timeTrans, 1.5f);
  EXPECT_FALSE(readFile().contains(QStringLiteral("TimePhoto")));  // gone right at start
  EXPECT_TRUE(readFile().contains(QStringLiteral("\"TimeTrans\"=hex:00,00,00,00,00,00,f8,3f")));
  store_.save(settings);
  EXPECT_TRUE(readFile().contains(QStringLiteral("\"TimePhoto\"=hex:00,00,00,00,00,00,20,40")));
}

// Integers and booleans take either a dword or a decimal string. Any nonzero dword reads as true
// (2 gives true), and spaces around " 1024 " are trimmed. A word, a hex blob, or dword ffffffff
// read as a signed -1 keeps the default and warns.
TEST_F(SettingsTest, IntegersAndBooleansAreReadFromDwordsOrStrings) {
  struct Case {
    QString lines;
    bool randomTrans;
    int resX;
    bool warned;
  };
  const Case cases[] = {
      {QStringLiteral("\"RandomTrans\"=\"0\"\n"), false, 800, false},
      {QStringLiteral("\"RandomTrans\"=dword:00000002\n"), true, 800, false},
      {QStringLiteral("\"RandomTrans\"=dword:00000000\n\"ResX\"=\"640\"\n"), false, 640, false},
      {QStringLiteral("\"ResX\"=\" 1024 \"\n"), true, 1024, false},
      {QStringLiteral("\"ResX\"=dword:ffffffff\n"), true, 800, true},  // -1
      {QStringLiteral("\"RandomTrans\"=\"yes\"\n\"ResX\"=\"wide\"\n"), true, 800, true},
      {QStringLiteral("\"ResX\"=hex:01,02\n"), true, 800, true},
  };
  // Each case rewrites the whole file and reloads with the same store, so one case's values cannot
  // carry into the next.
  for (const Case& c : cases) {
    gWarnings.clear();
    writeOptions(c.lines);
    const Settings settings = store_.load();
    EXPECT_EQ(settings.randomTrans, c.randomTrans) << c.lines.toStdString();
    EXPECT_EQ(settings.resX, c.resX) << c.lines.toStdString();
    EXPECT_EQ(!gWarnings.isEmpty(), c.warned) << c.lines.toStdString();
  }
}

// A value no conversion could finish with (a frame counter that stops
// advancing, an int that overflows, a frame no memory holds) is refused at
// load: warned about, with the bound and the default that is used instead.
TEST_F(SettingsTest, HostileValuesTakeTheirDefaultsWithAWarning) {
  // Builds a double's hex form the way the store writes it: eight little-endian bytes, each as two
  // lowercase hex digits, joined by commas. For example, 8.0 gives the 00,00,00,00,00,00,20,40
  // seen in SavesEveryValueInItsRegistryForm.
  const auto hexDouble = [](double value) {
    QByteArray bytes(8, '\0');
    qToLittleEndian<double>(value, bytes.data());
    QStringList parts;
    for (const char byte : bytes)
      parts += QStringLiteral("%1").arg(uchar(byte), 2, 16, QLatin1Char('0'));
    return QStringLiteral("hex:") + parts.join(u',');
  };
  struct Case {
    QString line;
    const char* warning;  // names the value and its bound
  };
  // Floats are held as float, so 1e300 overflows and the warning calls it inf. Dwords are read as
  // signed, so 80000000 is -2147483648 and 7fffffff is 2147483647. 0xad is 173, one past the 172
  // bound, and 0x186a0 is 100000.
  const Case cases[] = {
      {"\"TimePhoto\"=" + hexDouble(671089),
       "\"TimePhoto\" is 671089, not within 0 to 10000; its default 8 is used"},
      {"\"TimePhoto\"=" + hexDouble(1e300), "\"TimePhoto\" is inf, not within 0 to 10000"},
      {"\"TimePhoto\"=" + hexDouble(std::numeric_limits<double>::infinity()), "is inf"},
      {"\"TimePhoto\"=" + hexDouble(-0.5), "\"TimePhoto\" is -0.5, not within 0 to 10000"},
      {"\"TimeTrans\"=" + hexDouble(1e300),
       "\"TimeTrans\" is inf, not within 0 to 10000; its default 4 is used"},
      {"\"TimeTrans\"=" + hexDouble(std::nan("")), "\"TimeTrans\" is nan, not within 0 to 10000"},
      {"\"TimeTrans\"=" + hexDouble(10000.5), "not within 0 to 10000"},
      {"\"FrameRate\"=dword:7fffffff",
       "\"FrameRate\" is 2147483647, not within 1 to 1000; its default 25 is used"},
      {"\"FrameRate\"=dword:0000ffff", "\"FrameRate\" is 65535, not within 1 to 1000"},
      {"\"FrameRate\"=dword:00000000", "\"FrameRate\" is 0, not within 1 to 1000"},
      {"\"ResX\"=dword:000186a0",
       "\"ResX\" is 100000, not within 1 to 8192; its default 800 is used"},
      {"\"ResY\"=\"0\"", "\"ResY\" is 0, not within 1 to 8192; its default 600 is used"},
      {"\"ResY\"=dword:80000000", "\"ResY\" is -2147483648, not within 1 to 8192"},
      {"\"TransEffect\"=dword:000000ad",
       "\"TransEffect\" is 173, not within 0 to 172; its default 5 is used"},
  };
  // AVICodec sits beside each bad value to show that only the bad value falls back. Exactly one
  // warning is expected, and its text must contain the name, the value, the bound and, where
  // given, the default.
  for (const Case& c : cases) {
    gWarnings.clear();
    writeOptions(c.line + QStringLiteral("\n\"AVICodec\"=\"dib \"\n"));
    Settings expected = SettingsStore::defaults();
    expected.aviCodec = QStringLiteral("dib ");  // the values beside it are kept
    EXPECT_EQ(store_.load(), expected) << c.line.toStdString();
    ASSERT_EQ(gWarnings.size(), 1) << c.line.toStdString();
    EXPECT_TRUE(gWarnings[0].contains(QLatin1String(c.warning))) << gWarnings[0].toStdString();
  }
  // The bounds themselves are taken.
  gWarnings.clear();
  // The bounds are inclusive: 10000 and 0 for the floats, 0x3e8 (1000) frames, ResX 0x2000 (8192),
  // ResY 1 and TransEffect 0 are all taken without a warning.
  writeOptions("\"TimePhoto\"=" + hexDouble(10000) + "\n\"TimeTrans\"=" + hexDouble(0) +
               "\n\"FrameRate\"=dword:000003e8\n\"ResX\"=dword:00002000\n\"ResY\"=dword:00000001\n"
               "\"TransEffect\"=dword:00000000\n");
  const Settings bounds = store_.load();
  EXPECT_TRUE(gWarnings.isEmpty()) << gWarnings.join(u'\n').toStdString();
  EXPECT_EQ(bounds.timePhoto, 10000.0f);
  EXPECT_EQ(bounds.timeTrans, 0.0f);
  EXPECT_EQ(bounds.frameRate, 1000);
  EXPECT_EQ(bounds.resX, 8192);
  EXPECT_EQ(bounds.resY, 1);
  EXPECT_EQ(bounds.transEffect, 0);
}

// A value keeps the form it was found in. ResX, read from a string, is saved as the string "1024",
// while ResY stays a dword (0x300 is 768).
TEST_F(SettingsTest, AnIntegerStoredAsAStringStaysAString) {
  writeOptions(QStringLiteral("\"ResX\"=\"640\"\n\"ResY\"=dword:000001e0\n"));
  Settings settings = store_.load();
  settings.resX = 1024;
  settings.resY = 768;
  store_.save(settings);
  EXPECT_TRUE(readFile().contains(QStringLiteral("\"ResX\"=\"1024\"\n")));
  EXPECT_TRUE(readFile().contains(QStringLiteral("\"ResY\"=dword:00000300\n")));
}

// Another program's section, a hex value continued over two lines, a default value "@", a comment
// and an unknown name inside the options section all survive a save.
TEST_F(SettingsTest, EverythingElseInTheFileIsKept) {
  const QString other = QStringLiteral(
      "[HKEY_CURRENT_USER\\Software\\Someone\\Else]\n"
      "\"Blob\"=hex:01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,\\\n"
      "  17,18,19\n"
      "@=\"default value\"\n");
  writeFile(QStringLiteral("Windows Registry Editor Version 5.00\n\n") + other +
            QStringLiteral("\n[HKEY_CURRENT_USER\\Software\\Quillbyte\\Reelcraft\\Options]\n"
                           "; a comment\n"
                           "\"FutureOption\"=dword:00000007\n"
                           "\"resx\"=dword:00000280\n"));
  Settings settings = store_.load();
  // The lowercase "resx" line is rewritten in place with its spelling kept (0x2d0 is 720), and the
  // count check shows that no second ResX line was added.
  EXPECT_EQ(settings.resX, 640);  // names are matched ignoring case
  settings.resX = 720;
  store_.save(settings);
  const QString text = readFile();
  EXPECT_TRUE(text.contains(other)) << text.toStdString();
  EXPECT_TRUE(
      text.contains(QStringLiteral("; a comment\n\"FutureOption\"=dword:00000007\n"
                                   "\"resx\"=dword:000002d0\n")))
      << text.toStdString();
  EXPECT_EQ(text.count(QStringLiteral("ResX"), Qt::CaseInsensitive), 1);
}

// The file holds rubbish before any section, a value outside a section, a binary that is too short
// or not hex, a float stored as a string, an unterminated string, a codec stored as a dword, and a
// line that is no value. Only FrameRate (0x1e is 30) is readable.
TEST_F(SettingsTest, ACorruptFileGivesTheDefaultsWithWarnings) {
  writeFile(
      QStringLiteral("\x01\x02 binary rubbish\n"
                     "\"TimePhoto\"=hex:00,00\n"
                     "[HKEY_CURRENT_USER\\Software\\Quillbyte\\Reelcraft\\Options]\n"
                     "\"TimePhoto\"=hex:00,00,zz\n"
                     "\"TimeTrans\"=\"4.5\"\n"
                     "\"FileName\"=\"unterminated\n"
                     "\"AVICodec\"=dword:00000001\n"
                     "this is not a value\n"
                     "\"FrameRate\"=dword:0000001e\n"));
  const Settings settings = store_.load();
  Settings expected = SettingsStore::defaults();
  expected.frameRate = 30;  // the one readable value
  EXPECT_EQ(settings, expected);
  // Only a lower bound on the warning count is pinned. At least one warning must name the file's
  // path.
  EXPECT_GE(gWarnings.size(), 6) << gWarnings.join(u'\n').toStdString();
  EXPECT_TRUE(gWarnings.join(u'\n').contains(filePath()));

  // Saving rewrites our values into readable ones; the lines that are not
  // ours stay as they were, and are still passed over.
  store_.save(settings);
  // After the save our values read cleanly, and the three warnings left come from the lines the
  // save kept unchanged.
  gWarnings.clear();
  EXPECT_EQ(store_.load(), settings);
  EXPECT_EQ(gWarnings.size(), 3) << gWarnings.join(u'\n').toStdString();
  EXPECT_TRUE(readFile().contains(QStringLiteral("this is not a value\n")));
}

// Every line that is not one of the ten values is written back byte for byte,
// whatever made the file be rewritten: a float stored as a dword at start, or
// a save.
TEST_F(SettingsTest, EveryLineThatIsNotOursIsKeptByteForByte) {
  // The bytes include Latin-1 that is not valid UTF-8, a CRLF continuation inside an LF file, text
  // before the header, an indented comment, and a last line with no line end. A rewrite must leave
  // all of them untouched.
  const QByteArray before =
      "; kept by hand\n"
      "Windows Registry Editor Version 5.00\n"
      "\n"
      "; before the first section\n"
      "stray text\n"
      "\n"
      "[HKEY_CURRENT_USER\\Software\\Someone\\Else]\n"
      "\"Caf\xe9\"=\"cr\xe8"
      "me br\xfbl\xe9"
      "e\"\n"  // Latin-1
      "\"Blob\"=hex:01,02,\\\r\n"
      "  03\r\n"
      "\n\n"
      "[HKEY_CURRENT_USER\\Software\\Quillbyte\\Reelcraft\\Options]\n"
      "  ; ours\n"
      "\"TimePhoto\"=dword:00000005\n"
      "\"Other\"=\"kept\"\n"
      "\"ResX\"=dword:00000280";  // no line end
  // kept is every byte before the TimePhoto line. The rewrite at start may drop that line only,
  // without re-encoding or changing the line ends of anything earlier.
  const QByteArray kept = before.left(before.indexOf("\"TimePhoto\""));
  QFile file(filePath());
  QDir().mkpath(QFileInfo(filePath()).absolutePath());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(before);
  file.close();

  Settings settings = store_.load();
  EXPECT_EQ(settings.resX, 640);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // After load only the dword TimePhoto line is gone; the last ResX line still has no line end.
  EXPECT_EQ(file.readAll(), kept + "\"Other\"=\"kept\"\n\"ResX\"=dword:00000280");
  file.close();

  settings.resX = 720;
  settings.fileName = QStringLiteral("/v/a.avi");
  store_.save(settings);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // On save, existing lines are updated in place (ResX becomes 0x2d0). The missing values follow
  // in the fixed order, and the formerly last line gains a line end.
  EXPECT_EQ(file.readAll(), kept +
                                "\"Other\"=\"kept\"\n"
                                "\"ResX\"=dword:000002d0\n"
                                "\"TimePhoto\"=hex:00,00,00,00,00,00,20,40\n"
                                "\"TimeTrans\"=hex:00,00,00,00,00,00,10,40\n"
                                "\"RandomTrans\"=\"1\"\n"
                                "\"TransEffect\"=dword:00000005\n"
                                "\"ResY\"=dword:00000258\n"
                                "\"FileName\"=\"/v/a.avi\"\n"
                                "\"AVICodec\"=\"mp42\"\n"
                                "\"FrameRate\"=dword:00000019\n"
                                "\"ShowThumb\"=\"1\"\n");
}

// A file without our section (another program's export, say) gains it at its
// end, after a blank line; the last line, which had no line end, gets one.
TEST_F(SettingsTest, AFileWithoutOurSectionGainsItAtTheEnd) {
  // The last line here has no line end.
  const QString other = QStringLiteral(
      "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Else]\n"
      "\"A\"=\"b\"");
  writeFile(other);
  EXPECT_EQ(store_.load(), SettingsStore::defaults());
  // The options section is added after a line end and a blank line, and a blank line follows its
  // header.
  EXPECT_EQ(readFile(),
            other + QStringLiteral(
                        "\n\n[HKEY_CURRENT_USER\\Software\\Quillbyte\\Reelcraft\\Options]\n\n"));
}

// What the registry editor exports: UTF-16 with a byte order mark, CRLF.
TEST_F(SettingsTest, AUtf16RegistryExportIsReadAndWrittenBackAsUtf16) {
  // Puts the FF FE byte order mark in front of the QString's UTF-16 code units, copied as they lie
  // in memory.
  const auto utf16 = [](const QString& text) {
    return QByteArray("\xFF\xFE") +
           QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  };
  const QString head = QStringLiteral(
      "Windows Registry Editor Version 5.00\r\n\r\n"
      "[HKEY_CURRENT_USER\\Software\\Someone\\Else]\r\n"
      "\"Name\"=\"Zo\u00eb \u65e5\u672c \U0001F3AC\"\r\n\r\n"
      "[HKEY_CURRENT_USER\\Software\\Quillbyte\\Reelcraft\\Options]\r\n");
  // Writing an empty text only creates the folder and the file; the UTF-16 bytes then replace it.
  writeFile(QString());
  QFile file(filePath());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(utf16(head + QStringLiteral("\"FileName\"=\"/v/\u65e5.avi\"\r\n"
                                         "\"ResX\"=dword:00000280\r\n\r\n")));
  file.close();

  // Load decodes the UTF-16 text, including a non-ASCII file name and, in another section, a
  // character outside the basic plane.
  Settings settings = store_.load();
  EXPECT_EQ(settings.resX, 640);
  EXPECT_EQ(settings.fileName, QStringLiteral("/v/\u65e5.avi"));
  EXPECT_TRUE(gWarnings.isEmpty()) << gWarnings.join(u'\n').toStdString();

  settings.resY = 480;
  store_.save(settings);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The save writes UTF-16 again with the same mark and CRLF everywhere. New values go after the
  // section's last value line, so the blank line that ended the file stays last.
  EXPECT_EQ(file.readAll(),
            utf16(head + QStringLiteral("\"FileName\"=\"/v/\u65e5.avi\"\r\n"
                                        "\"ResX\"=dword:00000280\r\n"
                                        "\"TimePhoto\"=hex:00,00,00,00,00,00,20,40\r\n"
                                        "\"TimeTrans\"=hex:00,00,00,00,00,00,10,40\r\n"
                                        "\"RandomTrans\"=\"1\"\r\n"
                                        "\"TransEffect\"=dword:00000005\r\n"
                                        "\"ResY\"=dword:000001e0\r\n"
                                        "\"AVICodec\"=\"mp42\"\r\n"
                                        "\"FrameRate\"=dword:00000019\r\n"
                                        "\"ShowThumb\"=\"1\"\r\n\r\n")));
  file.close();
  EXPECT_EQ(store_.load(), settings);
}

// The file is rewritten at start (a float stored as a dword) and at a save:
// on a full disk both leave it as it was, with a warning or a SettingsError.
TEST(SettingsOnAFullDisk, TheFileStaysAsItWas) {
  // The test skips itself when the full-disk helper reports a reason. fill() takes the remaining
  // space and leaves a .filler file beside the settings.
  const test::FullDisk disk;
  if (!disk.skipReason().empty()) GTEST_SKIP() << disk.skipReason();
  const QString path = disk.filePath(QStringLiteral("Reelcraft.reg"));
  const QByteArray before =
      "Windows Registry Editor Version 5.00\n\n"
      "[HKEY_CURRENT_USER\\Software\\Quillbyte\\Reelcraft\\Options]\n"
      "\"TimePhoto\"=dword:00000005\n"
      "\"ResX\"=dword:00000280\n";
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(before);
  file.close();
  ASSERT_TRUE(disk.fill());
  const auto contents = [&] {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };

  // This test has no fixture, so it installs the collector itself and restores the old handler
  // straight after load, before any assertion can return early.
  gWarnings.clear();
  const QtMessageHandler previous = qInstallMessageHandler(collectWarning);
  const SettingsStore store(path);
  Settings settings = store.load();
  qInstallMessageHandler(previous);
  // Load still applies what it read: ResX is 640 and TimePhoto takes its default. Deleting the
  // dword line cannot be written, which gives one warning and leaves the file as it was.
  EXPECT_EQ(settings.resX, 640);
  EXPECT_EQ(settings.timePhoto, 8.0f);
  ASSERT_EQ(gWarnings.size(), 1);
  EXPECT_EQ(gWarnings[0], QStringLiteral("Cannot write the settings file %1: No space left on "
                                         "device; it stays as it was")
                              .arg(path));
  EXPECT_EQ(contents(), before);

  settings.resX = 720;
  // Save reports the failure by throwing SettingsError with the path and the system's reason;
  // reaching the next line means nothing was thrown.
  try {
    store.save(settings);
    ADD_FAILURE() << "saved on a full disk";
  } catch (const SettingsError& e) {
    EXPECT_EQ(e.what(), QStringLiteral("Cannot save the settings to %1: No space left on device; "
                                       "the file stays as it was")
                            .arg(path)
                            .toStdString());
  }
  EXPECT_EQ(contents(), before);
  // Hidden files are listed too, so a temporary file left by the failed load or save would show up
  // here.
  EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden),
            (QStringList{QStringLiteral(".filler"), QStringLiteral("Reelcraft.reg")}));
}

TEST_F(SettingsTest, AFileThatCannotBeWrittenIsReported) {
  // A plain file where the folder should be.
  QFile(dir_.filePath(QStringLiteral("Quillbyte"))).open(QIODevice::WriteOnly);
  const Settings settings = store_.load();  // warns, carries on with the defaults
  EXPECT_EQ(settings, SettingsStore::defaults());
  EXPECT_FALSE(gWarnings.isEmpty());
  EXPECT_THROW(store_.save(settings), SettingsError);
}

// A FIFO in the file's place is not waited on: it is not a regular file,
// which is said, and it stays as it is. A link to a regular file is read.
TEST_F(SettingsTest, OnlyARegularFileOrALinkToOneIsRead) {
  const QByteArray path = QFile::encodeName(filePath());
  ASSERT_TRUE(QDir().mkpath(QFileInfo(filePath()).absolutePath()));
  ASSERT_EQ(::mkfifo(path.constData(), 0600), 0);
  // Load runs on another thread so that a blocking open of the FIFO cannot hang the whole test.
  // After ten seconds the write end is opened without blocking to release the reader, and a
  // failure is recorded.
  std::future<Settings> loaded = std::async(std::launch::async, [&] { return store_.load(); });
  if (loaded.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ADD_FAILURE() << "load() waits for a writer to open the FIFO";
    ::close(::open(path.constData(), O_WRONLY | O_NONBLOCK));  // lets it go on
  }
  EXPECT_EQ(loaded.get(), SettingsStore::defaults());
  EXPECT_EQ(gWarnings, QStringList{QStringLiteral("Cannot read the settings file %1: it is not a "
                                                  "regular file; using the defaults")
                                       .arg(filePath())});
  // lstat looks at the path itself, showing that neither load nor the failed save replaced the
  // FIFO with a regular file.
  struct stat status {};
  ASSERT_EQ(::lstat(path.constData(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
  EXPECT_THROW(store_.save(SettingsStore::defaults()), SettingsError);
  EXPECT_EQ(::lstat(path.constData(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode));

  ASSERT_EQ(::unlink(path.constData()), 0);
  const QString real = dir_.filePath(QStringLiteral("real.reg"));
  QFile file(real);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(
      "[HKEY_CURRENT_USER\\Software\\Quillbyte\\Reelcraft\\Options]\n\"ResX\"=dword:00000280\n");
  file.close();
  // The settings path becomes a symlink to real.reg, which is followed and read (0x280 is 640)
  // without any warning.
  ASSERT_TRUE(QFile::link(real, filePath()));
  gWarnings.clear();
  EXPECT_EQ(store_.load().resX, 640);
  EXPECT_TRUE(gWarnings.isEmpty()) << gWarnings.join(u'\n').toStdString();
}

// A settings folder that cannot be entered is not a first run: the warning
// says the settings cannot be read, and why, and nothing is written.
TEST_F(SettingsTest, AFolderThatCannotBeEnteredIsSaidSo) {
  writeOptions(QStringLiteral("\"ResX\"=dword:00000280\n"));
  const QString folder = QFileInfo(filePath()).absolutePath();
  const QString expected =
      QStringLiteral("Cannot read the settings file %1: %2; using the defaults").arg(filePath());

  // No permission to enter it.
  test::openToOthers(dir_.path());
  ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0), 0);
  // The lambda's result comes back as bytes: the joined warnings, plus a marker when the settings
  // are not the defaults, so both are checked with one string comparison.
  const QByteArray warned = test::asUnprivilegedUser([&] {
    gWarnings.clear();
    const Settings settings = store_.load();
    return (gWarnings.join(u'\n') +
            (settings == SettingsStore::defaults() ? "" : "\nnot the defaults"))
        .toUtf8();
  });
  ::chmod(QFile::encodeName(folder).constData(), 0700);
  EXPECT_EQ(QString::fromUtf8(warned), expected.arg(QStringLiteral("Permission denied")));

  // A link that leads round in a loop where the folder should be.
  ASSERT_TRUE(QDir(folder).removeRecursively());
  // A link to itself makes resolving the folder fail with a loop error. The warning carries the
  // system's own message, and save throws.
  ASSERT_TRUE(QFile::link(folder, folder));
  gWarnings.clear();
  EXPECT_EQ(store_.load(), SettingsStore::defaults());
  EXPECT_EQ(gWarnings,
            QStringList{expected.arg(QStringLiteral("Too many levels of symbolic links"))});
  EXPECT_THROW(store_.save(SettingsStore::defaults()), SettingsError);
}

// The path follows XDG_CONFIG_HOME when it is set; when it is empty, HOME/.config is used instead.
TEST_F(SettingsTest, TheFileLivesInTheUsersConfigFolder) {
  const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
  const QByteArray savedHome = qgetenv("HOME");
  qputenv("XDG_CONFIG_HOME", "/config/here");
  EXPECT_EQ(SettingsStore::defaultFilePath(),
            QStringLiteral("/config/here/Quillbyte/Reelcraft.reg"));
  qputenv("XDG_CONFIG_HOME", "");
  qputenv("HOME", "/home/someone");
  EXPECT_EQ(SettingsStore::defaultFilePath(),
            QStringLiteral("/home/someone/.config/Quillbyte/Reelcraft.reg"));
  // qgetenv gives a null array for an unset variable, so restore can tell unset from empty and
  // leave the environment as it was found.
  const auto restore = [](const char* name, const QByteArray& value) {
    if (value.isNull()) {
      qunsetenv(name);
    } else {
      qputenv(name, value);
    }
  };
  restore("XDG_CONFIG_HOME", savedConfig);
  restore("HOME", savedHome);
}

}  // namespace
}  // namespace reelcraft
