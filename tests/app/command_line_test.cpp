#include "app/command_line.h"

#include <gtest/gtest.h>

namespace reelcraft {
namespace {

TEST(CommandLine, RecognisesKeysIgnoringCaseAndKeepsValues) {
  struct Case {
    QStringList args;
    QString inputFolder, outputFile;
    bool commandLineMode;
  };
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

TEST(CommandLine, HelpVersionAndVerbose) {
  EXPECT_TRUE(parseCommandLine({"--help"}).help);
  EXPECT_TRUE(parseCommandLine({"--version"}).version);
  EXPECT_TRUE(parseCommandLine({"--verbose", "/outputfile=x"}).verbose);
  EXPECT_FALSE(parseCommandLine({"/outputfile=x"}).help);
  EXPECT_FALSE(parseCommandLine({"/outputfile=x"}).verbose);
}

}  // namespace
}  // namespace reelcraft
