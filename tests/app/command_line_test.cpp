/*
 * Tests parseCommandLine() on argument lists, then runs the built program as a child process and
 * checks what it writes to standard error. The table cases pin key matching without regard to
 * case, the last value of a repeated key winning, values kept with blanks and '=', bad enum and
 * number values named with what is accepted, and the list of ignored arguments. reelcraft() runs
 * the binary with a configuration folder of its own and no display variables.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace reelcraft {
namespace {

TEST(CommandLine, RecognisesKeysIgnoringCaseAndKeepsValues) {
  struct Case {
    QStringList args;
    QString inputFolder, outputFile;
    bool commandLineMode;
  };
  // Each row gives the arguments and the expected input folder, output file and mode; only an
  // /outputfile key turns command-line mode on.
  const Case cases[] = {
      {{}, "", "", false},
      {{"/OutputFile=/Out/Show.AVI"}, "", "/Out/Show.AVI", true},
      {{"/inputfolder=/photos"}, "/photos", "", false},  // stored, but normal mode
      {{"-inputfolder=x", "inputfolder", "/outputfile"}, "", "", false},
      {{"/INPUTFOLDER=/a", "/inputfolder=/b", "/outputfile=/v/x.avi"}, "/b", "/v/x.avi", true},
      {{"/outputfile=/dir with blanks/a=b.avi"}, "", "/dir with blanks/a=b.avi", true},
      {{"/outputfile="}, "", "", true},
  };
  for (const Case& c : cases) {
    const CommandLine cl = parseCommandLine(c.args);
    EXPECT_EQ(cl.inputFolder, c.inputFolder) << c.args.join(' ').toStdString();
    EXPECT_EQ(cl.outputFile, c.outputFile) << c.args.join(' ').toStdString();
    EXPECT_EQ(cl.commandLineMode, c.commandLineMode) << c.args.join(' ').toStdString();
  }
}

TEST(CommandLine, MotionAndCaptionsAreChosenByNameAndABadOneIsNamed) {
  // Enum names are matched without regard to case: PanUp and exif.
  const CommandLine cl = parseCommandLine({"/MOTION=PanUp", "/captions=exif", "/outputfile=x"});
  EXPECT_EQ(cl.motion, MotionKind::PanUp);
  EXPECT_EQ(cl.captions, CaptionSource::Exif);
  EXPECT_TRUE(cl.badValue.isEmpty());
  EXPECT_EQ(parseCommandLine({}).motion, std::nullopt);
  // With two bad values the message names the first, listing the accepted names in lower case.
  EXPECT_EQ(parseCommandLine({"/motion=spin", "/captions=all"}).badValue,
            "/motion=spin: not one of none, random, zoomin, zoomout, panleft, panright, panup, "
            "pandown");
  EXPECT_EQ(parseCommandLine({"/captions=all"}).badValue,
            "/captions=all: not one of none, exif, date, filename");
}

TEST(CommandLine, MusicAndQualityValues) {
  // /music may be repeated and collects every path in order; /FitMusic and /loudness are flags
  // without a value.
  const CommandLine cl = parseCommandLine({"/music=/m/a.mp3", "/MUSIC=/m/B.flac", "/quality=Small",
                                           "/fade=3.5", "/FitMusic", "/loudness"});
  EXPECT_EQ(cl.music, (QStringList{"/m/a.mp3", "/m/B.flac"}));
  EXPECT_EQ(cl.quality, Quality::Small);
  EXPECT_EQ(cl.fade, 3.5);
  EXPECT_TRUE(cl.fitMusic);
  EXPECT_TRUE(cl.loudness);
  EXPECT_TRUE(cl.badValue.isEmpty());
  EXPECT_TRUE(cl.ignored.isEmpty());
  // The first bad value is the one named.
  for (const auto& [args, bad] :
       {std::pair{QStringList{"/quality=best", "/fade=x"}, QString("/quality=best")},
        std::pair{QStringList{"/fade=61"}, QString("/fade=61")},
        std::pair{QStringList{"/fade=x", "/quality=high"}, QString("/fade=x")}}) {
    EXPECT_TRUE(parseCommandLine(args).badValue.startsWith(bad + ": ")) << bad.toStdString();
  }
}

TEST(CommandLine, ListsWhatItIgnores) {
  const CommandLine cl = parseCommandLine(
      {"--inputfolder=x", "/bogus=1", "/inputfolder", "DIR", "/InputFolder=/p", "--verbose"});
  // --verbose is a known flag and not listed; "/inputfolder" without '=' and the bare "DIR" are,
  // in the order given.
  EXPECT_EQ(cl.ignored, (QStringList{"--inputfolder=x", "/bogus=1", "/inputfolder", "DIR"}));
  EXPECT_EQ(cl.inputFolder, "/p");
  EXPECT_TRUE(parseCommandLine({"/outputfile=x", "--help"}).ignored.isEmpty());
}

struct ProgramRun {
  int exitCode;  // -1 when it did not exit normally (Qt's abort)
  QString err;
};

// The program as a server runs it: no display, settings of its own.
ProgramRun reelcraft(const QStringList& args) {
  // XDG_CONFIG_HOME points at a temporary folder, so the run neither reads nor writes the user's
  // settings.
  const QTemporaryDir config;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_CONFIG_HOME", config.path());
  // Without these Qt has no display to connect to and no platform chosen by the environment.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(REELCRAFT_BIN, args);
  // -1 waits without a time limit.
  p.waitForFinished(-1);
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
          QString::fromLocal8Bit(p.readAllStandardError())};
}

// Every ignored argument is named; without a display the window cannot
// open, which is said in one line, not by Qt's abort.
TEST(CommandLine, TheProgramNamesWhatItIgnoresAndNeedsADisplayForItsWindow) {
  const ProgramRun window = reelcraft({"--inputfolder=x", "/bogus=1", "/inputfolder", "DIR"});
  // Window mode exits with 1 after naming every ignored argument in order and one line about the
  // missing display.
  EXPECT_EQ(window.exitCode, 1);
  EXPECT_EQ(window.err.toStdString(),
            "ignored: --inputfolder=x\nignored: /bogus=1\nignored: /inputfolder\nignored: DIR\n"
            "No display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set): "
            "convert without one with /outputfile=FILE, see --help.\n");

  // With an output file the run is unattended: the ignored argument is still named first, but no
  // display message follows.
  const ProgramRun unattended = reelcraft({"/bogus=1", "/outputfile=" + QTemporaryDir().path()});
  EXPECT_EQ(unattended.exitCode, 1);
  EXPECT_TRUE(unattended.err.startsWith("ignored: /bogus=1\n")) << unattended.err.toStdString();
  EXPECT_FALSE(unattended.err.contains("No display")) << unattended.err.toStdString();
}

// A show is opened in the window when named alone, and converted with
// /project=SHOW /outputfile=FILE.
TEST(CommandLine, TakesAShowToOpenOrToConvert) {
  const QTemporaryDir dir;
  const QString other = dir.filePath("notes");  // an existing file without the extension
  QFile(other).open(QIODevice::WriteOnly);
  const CommandLine open = parseCommandLine({"/home/me/Trip.REELSHOW"});
  EXPECT_EQ(open.showFile, "/home/me/Trip.REELSHOW");
  EXPECT_FALSE(open.commandLineMode);
  // A bare argument naming an existing file is taken as the show even without the .reelshow
  // extension.
  EXPECT_EQ(parseCommandLine({other}).showFile, other);
  // "DIR" and the dash-led "-x.reelshow" are listed as ignored, not taken as the show.
  EXPECT_EQ(parseCommandLine({"DIR", "-x.reelshow"}).ignored, (QStringList{"DIR", "-x.reelshow"}));
  // /project with /outputfile converts, and neither is listed as ignored.
  const CommandLine convert = parseCommandLine({"/PROJECT=/s/a.reelshow", "/outputfile=/v/a.avi"});
  EXPECT_EQ(convert.project, "/s/a.reelshow");
  EXPECT_TRUE(convert.commandLineMode);
  EXPECT_TRUE(convert.ignored.isEmpty());
}

TEST(CommandLine, HelpVersionAndVerbose) {
  EXPECT_TRUE(parseCommandLine({"--help"}).help);
  EXPECT_TRUE(parseCommandLine({"--version"}).version);
  // --verbose sets its flag alongside a conversion.
  EXPECT_TRUE(parseCommandLine({"--verbose", "/outputfile=x"}).verbose);
  EXPECT_FALSE(parseCommandLine({"/outputfile=x"}).help);
  EXPECT_FALSE(parseCommandLine({"/outputfile=x"}).verbose);
}

}  // namespace
}  // namespace reelcraft
