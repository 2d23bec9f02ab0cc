#pragma once

#include <QObject>
#include <atomic>
#include <functional>

namespace reelcraft {

// The process's guard against signals and closed standard streams, set up
// first thing in main, before anything else can be interrupted:
// - SIGINT, SIGTERM, SIGHUP (the terminal closed) and SIGQUIT set the
//   interrupt flag and wake whoever waits on onInterrupt(). An unattended
//   conversion watches the flag: it ends before its next frame and keeps
//   what it wrote; the window closes as if the user closed it. A signal that
//   comes before the conversion starts makes it end at once. The handlers do
//   not restart the system call they interrupt, so that no wait (a blocking
//   open, say) outlasts a signal. The four are unblocked, should the parent
//   have blocked them.
// - SIGPIPE is ignored: a standard error nobody reads any more gives failed
//   writes, never the end of the run.
// - Standard input, output and error that are closed are opened on
//   /dev/null, so that no file the program opens takes their place and
//   receives its messages.
void installInterruptHandlers();

// Set once one of the signals above has come.
const std::atomic<bool>& interruptFlag();

// Calls `action` on `context`'s thread, from its event loop, each time one
// of the signals comes (once at once if one came before); for as long as
// `context` lives.
void onInterrupt(QObject* context, std::function<void()> action);

}  // namespace reelcraft
