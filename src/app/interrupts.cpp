#include "app/interrupts.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

namespace reelcraft {

namespace {

static_assert(std::atomic<bool>::is_always_lock_free, "the flag is set in a signal handler");

std::atomic<bool> g_interrupted{false};
// The pipe the handler writes a byte to, so that an event loop hears of the
// signal: read end, write end.
int g_wake[2] = {-1, -1};

constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void noteInterrupt(int) {
  const int saved = errno;
  g_interrupted = true;
  if (g_wake[1] >= 0) (void)!::write(g_wake[1], "!", 1);
  errno = saved;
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
  // The standard streams first, so that the pipe does not take their place.
  openClosedStandardStreams();
  if (g_wake[0] < 0 && ::pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) g_wake[0] = g_wake[1] = -1;
  struct sigaction action {};
  action.sa_handler = noteInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: an interrupted wait returns EINTR
  sigset_t interrupts;
  sigemptyset(&interrupts);
  for (const int signal : kInterrupts) {
    sigaction(signal, &action, nullptr);
    sigaddset(&interrupts, signal);
  }
  // A parent may have blocked them; one already pending is noted now.
  sigprocmask(SIG_UNBLOCK, &interrupts, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
}

const std::atomic<bool>& interruptFlag() {
  return g_interrupted;
}

void onInterrupt(QObject* context, std::function<void()> action) {
  if (g_wake[0] < 0) return;
  auto* notifier = new QSocketNotifier(g_wake[0], QSocketNotifier::Read, context);
  QObject::connect(notifier, &QSocketNotifier::activated, context, [action] {
    char drained[64];
    while (::read(g_wake[0], drained, sizeof drained) > 0) {
    }
    action();
  });
}

}  // namespace reelcraft
