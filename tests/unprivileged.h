#pragma once

// Permission failures for tests that run as root, who reads and writes every
// file: the check runs in a child process as the user nobody.

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <functional>

namespace reelcraft::test {

inline constexpr uid_t kNobody = 65534;

// Lets other users into a folder the tests made (QTemporaryDir makes them
// private to their owner), so that nobody sees what a test means to show.
inline void openToOthers(const QString& folder) {
  ::chmod(QFile::encodeName(folder).constData(), 0755);
}

// What `check` returns, computed as an unprivileged user: here when the tests
// do not run as root, else in a child process as nobody. A child that cannot
// become nobody returns "cannot drop privileges".
inline QByteArray asUnprivilegedUser(const std::function<QByteArray()>& check) {
  if (::geteuid() != 0) return check();
  int channel[2];
  if (::pipe(channel) != 0) return "cannot make a pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
      const char failed[] = "cannot drop privileges";
      (void)!::write(channel[1], failed, sizeof failed - 1);
      ::_exit(1);
    }
    const QByteArray result = check();
    (void)!::write(channel[1], result.constData(), std::size_t(result.size()));
    ::_exit(0);
  }
  ::close(channel[1]);
  QByteArray result;
  char buffer[4096];
  for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) result.append(buffer, n);
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return result;
}

}  // namespace reelcraft::test
