#pragma once

#include <atomic>

namespace reelcraft {

// The process's guard against signals and closed standard streams, set up
// first thing in main, before anything else can be interrupted:
// - SIGINT, SIGTERM, SIGHUP (the terminal closed) and SIGQUIT set the
//   interrupt flag, which an unattended conversion watches: it ends before
//   its next frame and keeps what it wrote. A signal that comes before the
//   conversion starts makes it end at once. The four are unblocked, should
//   the parent have blocked them.
// - SIGPIPE is ignored: a standard error nobody reads any more gives failed
//   writes, never the end of the run.
// - Standard input, output and error that are closed are opened on
//   /dev/null, so that no file the program opens takes their place and
//   receives its messages.
void installInterruptHandlers();

// Set once one of the signals above has come.
const std::atomic<bool>& interruptFlag();

// Gives the four signals back to their default action, for a run that does
// not watch the flag (the window); a signal that came in the meantime then
// takes effect.
void restoreDefaultInterrupts();

}  // namespace reelcraft
