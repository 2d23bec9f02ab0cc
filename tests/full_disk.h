#pragma once

// A small file system of its own for the tests of a full disk: a tmpfs of
// `size` (64 KB unless given) mounted over a temporary folder, filled up on
// demand. Mounting
// needs root (CI runs as root); elsewhere the tests skip with the reason.

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QString>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <string>

namespace reelcraft::test {

class FullDisk {
 public:
  explicit FullDisk(const char* size = "64k") {
    const std::string options = std::string("size=") + size;
    if (geteuid() != 0) {
      skipReason_ = "mounting a small tmpfs for the full disk needs root";
    } else if (::mount("tmpfs", qPrintable(dir_.path()), "tmpfs", 0, options.c_str()) != 0) {
      skipReason_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    }
  }
  ~FullDisk() {
    if (skipReason_.empty()) ::umount2(qPrintable(dir_.path()), MNT_DETACH);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  // Empty when the disk is there; else why not, for GTEST_SKIP.
  const std::string& skipReason() const { return skipReason_; }

  QString filePath(const QString& name) const { return dir_.filePath(name); }

  // Takes all the space that is left; true when the disk is full.
  bool fill() const {
    const int fd = ::open(qPrintable(filePath(QStringLiteral(".filler"))),
                          O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0) return false;
    const char block[4096] = {};
    while (::write(fd, block, sizeof block) > 0) {
    }
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
  }

 private:
  QTemporaryDir dir_;
  std::string skipReason_;
};

}  // namespace reelcraft::test
