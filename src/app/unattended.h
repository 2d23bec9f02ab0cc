#pragma once

#include <cstdio>

#include "app/command_line.h"
#include "app/settings.h"

namespace reelcraft {

// The unattended run: fills the slide list from the input folder, converts
// it to the output file with the stored settings and returns the exit
// status: 0 after a complete conversion, 1 after any failure or when there
// was nothing to convert. Every message goes to `messages`, among them each
// file of the folder that is passed over and why. Progress too: on a
// terminal a line with the slide, the percent, the frames a second and the
// time left, cleared at the end; with --progress=lines one line per slide
// for programs ("slide 3/10 percent 30 frames 597"). The output file is
// never taken as a photo, and it changes only when a playable video is
// written (see runConversion). A signal noted by the interrupt flag
// (interrupts.h) ends the conversion before its next frame, keeping what
// was written. No question is asked: an existing file is
// replaced. The stored settings are not changed.
int runUnattended(const CommandLine& commandLine, const Settings& settings, std::FILE* messages);

}  // namespace reelcraft
