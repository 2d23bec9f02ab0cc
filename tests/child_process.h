#pragma once

// Checks run in a child process: with its memory limited, or, for
// permission failures in tests that run as root (who reads and writes every
// file), as the user nobody.

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <chrono>
#include <functional>
#include <thread>

namespace reelcraft::test {

inline constexpr uid_t kNobody = 65534;

// Lets other users into a folder the tests made (QTemporaryDir makes them
// private to their owner), so that nobody sees what a test means to show.
inline void openToOthers(const QString& folder) {
  ::chmod(QFile::encodeName(folder).constData(), 0755);
}

// Waits, two minutes at most, until `child` has written frames: a hidden
// temporary video matching `pattern` in `folder` that is not empty. False
// when none came, or the child ended first.
inline bool waitForFramesWritten(const QProcess& child, const QString& folder,
                                 const QString& pattern) {
  const auto written = [&] {
    for (const QFileInfo& f : QDir(folder).entryInfoList({pattern}, QDir::Files | QDir::Hidden))
      if (f.size() > 0) return true;
    return false;
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (!written() && child.state() == QProcess::Running &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return written();
}

// What `check` returns, computed in a child process (which may then limit
// itself in ways the test program must not); "" when the child dies.
inline QByteArray inChildProcess(const std::function<QByteArray()>& check) {
  int channel[2];
  if (::pipe(channel) != 0) return "cannot make a pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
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

// What `check` returns, computed as an unprivileged user: here when the tests
// do not run as root, else in a child process as nobody.
inline QByteArray asUnprivilegedUser(const std::function<QByteArray()>& check) {
  if (::geteuid() != 0) return check();
  return inChildProcess([&]() -> QByteArray {
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
      return "cannot drop privileges";
    return check();
  });
}

// Limits the calling process's address space to what it uses now and
// `spare` bytes more.
inline void limitMemory(long long spare) {
  QFile status(QStringLiteral("/proc/self/status"));
  status.open(QIODevice::ReadOnly);
  const QByteArray text = status.readAll();
  const qsizetype at = text.indexOf("VmSize:");
  const long long used = text.mid(at + 7).trimmed().split(' ').first().toLongLong() * 1024;
  const rlimit limit{rlim_t(used + spare), rlim_t(used + spare)};
  ::setrlimit(RLIMIT_AS, &limit);
}

}  // namespace reelcraft::test
