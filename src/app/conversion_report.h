#pragma once

#include <QSize>
#include <QString>

#include "app/conversion.h"

namespace reelcraft {

// Who is told how a conversion ended: the window's user, in a message box,
// or the unattended run's, in a line on standard error.
enum class ReportFor { Window, CommandLine };

struct ConversionReport {
  bool success = false;  // a video was written as asked
  QString text;
};

// The one place where a conversion's result becomes words:
// - done: "Done." with the file, the resolution, the video's length and
//   size (on the command line "Wrote N frames to FILE");
// - stopped: the same, with the slides the video holds (on the command line
//   "Interrupted: FILE holds the N frames written so far");
// - stopped before any frame: that, and what became of the output file;
// - failed: the reason, and what became of the output file (and of the
//   unfinished video, when it could not be removed).
ConversionReport reportConversion(const ConversionResult& result, QSize resolution,
                                  ReportFor audience);

}  // namespace reelcraft
