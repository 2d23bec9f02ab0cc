#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "media/video_format.h"

namespace reelcraft {

// What the command line asks for. /inputfolder=DIR and /outputfile=FILE are
// recognised whatever the case of their keys; values keep their case, since
// on this platform a lower-cased path names another file. A key given twice
// keeps the last value; anything else is ignored, and listed as such.
struct CommandLine {
  QString inputFolder;
  QString outputFile;
  bool commandLineMode = false;  // /outputfile= was given: the unattended run
  bool help = false;             // --help
  bool version = false;          // --version
  bool verbose = false;          // --verbose: Qt's and the libraries' own messages too
  QStringList ignored;           // every other argument ("--inputfolder=x", "/inputfolder")
  bool progressLines = false;    // --progress=lines: a line per slide for programs
  // The soundtrack and the video's quality, over the stored settings.
  QStringList music;               // /music=FILE, each given in turn
  std::optional<Quality> quality;  // /quality=high|standard|small
  std::optional<double> fade;      // /fade=SECONDS: the fade-out
  bool fitMusic = false;           // /fitmusic
  bool loudness = false;           // /loudness
  // The first value that is not one of its key's ("/quality=best: ..."),
  // for the one line the program gives before it ends with status 2.
  QString badValue;
};

// `args` without the program name.
CommandLine parseCommandLine(const QStringList& args);

}  // namespace reelcraft
