#include "app/interrupts.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

namespace reelcraft {

namespace {

static_assert(std::atomic<bool>::is_always_lock_free, "the flag is set in a signal handler");

std::atomic<bool> g_interrupted{false};
volatile std::sig_atomic_t g_signal = 0;

constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void noteInterrupt(int signal) {
  if (g_signal == 0) g_signal = signal;
  g_interrupted = true;
}

void openClosedStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1) continue;
    const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    // open() takes the lowest free descriptor, which is fd.
    if (opened >= 0 && opened != fd) ::close(opened);
  }
}

}  // namespace

void installInterruptHandlers() {
  struct sigaction action {};
  action.sa_handler = noteInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigset_t interrupts;
  sigemptyset(&interrupts);
  for (const int signal : kInterrupts) {
    sigaction(signal, &action, nullptr);
    sigaddset(&interrupts, signal);
  }
  // A parent may have blocked them; one already pending is noted now.
  sigprocmask(SIG_UNBLOCK, &interrupts, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  openClosedStandardStreams();
}

const std::atomic<bool>& interruptFlag() {
  return g_interrupted;
}

void restoreDefaultInterrupts() {
  for (const int signal : kInterrupts) std::signal(signal, SIG_DFL);
  if (g_signal != 0) std::raise(g_signal);
}

}  // namespace reelcraft
