#pragma once

#include <QLoggingCategory>

namespace reelcraft {

// The program's own messages for standard error (a settings line that cannot
// be read) go through this category, or another whose name starts with
// "reelcraft". Qt and the libraries below it log under their own.
Q_DECLARE_LOGGING_CATEGORY(lcReelcraft)

// Lets through only the program's own messages, each as a plain line on
// standard error, and drops what Qt and the libraries say
// ("QStandardPaths: XDG_RUNTIME_DIR not set", "libpng warning: ...") unless
// `verbose`. Critical and fatal messages always pass. Called first in main,
// before the application object exists, which already logs.
void installMessageFilter(bool verbose);

}  // namespace reelcraft
