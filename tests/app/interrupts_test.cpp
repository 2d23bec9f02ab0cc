#include "app/interrupts.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

#include "child_process.h"

namespace reelcraft {
namespace {

// A wait the program is in when an interrupting signal comes ends with
// EINTR rather than going on: a read from a pipe nobody writes to yet, in a
// child process, whose main thread gets SIGTERM. Should the read go on, the
// pipe gets a byte three seconds later, and the test fails.
TEST(Interrupts, EndEveryWait) {
  const QByteArray outcome = test::inChildProcess([] {
    installInterruptHandlers();
    int channel[2];
    if (::pipe(channel) != 0) return QByteArray("cannot make a pipe");
    const pthread_t waiting = ::pthread_self();
    std::thread signaller([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      ::pthread_kill(waiting, SIGTERM);
      std::this_thread::sleep_for(std::chrono::seconds(3));
      (void)!::write(channel[1], "x", 1);
    });
    char byte;
    const ssize_t got = ::read(channel[0], &byte, 1);
    const int error = errno;
    signaller.join();
    if (got < 0 && error == EINTR) return interruptFlag() ? QByteArray("interrupted") : "no flag";
    return QByteArray("the read went on");
  });
  EXPECT_EQ(outcome, "interrupted");
}

}  // namespace
}  // namespace reelcraft
