#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "app/slide_look_defaults.h"
#include "media/video_format.h"

namespace reelcraft {

// What the command line asks for. /inputfolder=DIR, /project=SHOW and
// /outputfile=FILE are recognised whatever the case of their keys; values
// keep their case, since on this platform a lower-cased path names another
// file. A key given twice keeps the last value. An argument that names a
// show file (an existing file, or one with the show's extension) is the show
// the window opens; anything else is ignored, and listed as such.
struct CommandLine {
  QString inputFolder;
  QString outputFile;
  QString project;               // /project=SHOW: the show the unattended run converts
  QString showFile;              // SHOW alone: the show the window opens
  bool commandLineMode = false;  // /outputfile= was given: the unattended run
  bool help = false;             // --help
  bool version = false;          // --version
  bool verbose = false;          // --verbose: Qt's and the libraries' own messages too
  QStringList ignored;           // every other argument ("--inputfolder=x", "/inputfolder")
  bool progressLines = false;    // --progress=lines: a line per slide for programs
  // The new slides' motion and captions, over the stored settings.
  std::optional<MotionKind> motion;       // /motion=none|random|zoomin|...|pandown
  std::optional<CaptionSource> captions;  // /captions=none|exif|date|filename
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
