#pragma once

#include <cstdio>

#include "app/command_line.h"
#include "app/settings.h"

namespace reelcraft {

// The unattended run: fills the slide list from the input folder, converts
// it to the output file with the stored settings and returns the exit
// status: 0 after a complete conversion, 1 after any failure or when there
// was nothing to convert. Every message goes to `messages`; progress too
// when it is a terminal. SIGINT and SIGTERM end the conversion at the next
// frame, with the file closed properly. No question is asked: an existing
// file is replaced. The stored settings are neither checked nor changed.
int runUnattended(const CommandLine& commandLine, const Settings& settings, std::FILE* messages);

}  // namespace reelcraft
