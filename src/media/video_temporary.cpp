/*
 * Makes a locked temporary file in the folder of the target the path resolves to, named "." + the
 * target's name shortened + "." + six random letters + ".part". The folder is held open as a
 * descriptor and every name is resolved against it. Writers open the file through openName();
 * sync() and then replace() rename it over the target. Otherwise remove() or the destructor
 * unlinks it. An exclusive flock marks the file as in use. Creation first deletes files of the
 * same prefix that no process holds locked. A failed creation leaves its errno in error_.
 */
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>

#include "media/video_temporary_p.h"

namespace reelcraft {

namespace {

constexpr int kRandomLetters = 6;
constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
const QByteArray kSuffix = ".part";

// The file `path` stands for: links followed to their end (a link to a
// file that does not exist yet stands for that file).
QByteArray followLinks(QByteArray path) {
  // The 40-hop limit stops a link cycle.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat status {};
    if (::lstat(path.constData(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    QByteArray target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.constData(), target.data(), target.size());
    // When readlink fails, or fills the whole buffer (the target may have been cut short), the
    // path is used as it is.
    if (length <= 0 || length >= target.size()) return path;
    target.truncate(length);
    if (target.startsWith('/')) {
      path = target;
    } else {
      const qsizetype slash = path.lastIndexOf('/');
      // A relative target resolves against the link's folder: "/v/out.mp4" pointing to
      // "clips/a.mp4" gives "/v/clips/a.mp4".
      path = (slash < 0 ? QByteArray() : path.left(slash + 1)) + target;
    }
  }
  return path;  // a loop: creating the temporary beside it reports it
}

// The first `bytes` bytes of a UTF-8 name, not cutting a character.
QByteArray shortened(const QByteArray& name, qsizetype bytes) {
  if (name.size() <= bytes) return name;
  // The loop steps back over UTF-8 continuation bytes (10xxxxxx) so the cut lands on a character's
  // first byte. For "é" (C3 A9) cut to 1 byte it gives an empty name.
  qsizetype end = std::max<qsizetype>(bytes, 0);
  while (end > 0 && (std::uint8_t(name[end]) & 0xC0) == 0x80) --end;
  return name.left(end);
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The name is one of ours for `prefix`: PREFIX + six letters + ".part".
bool isTemporaryOf(const QByteArray& name, const QByteArray& prefix) {
  if (name.size() != prefix.size() + kRandomLetters + kSuffix.size() || !name.startsWith(prefix) ||
      !name.endsWith(kSuffix))
    return false;
  for (qsizetype i = prefix.size(); i < prefix.size() + kRandomLetters; ++i) {
    if (!std::isalnum(std::uint8_t(name[i]))) return false;
  }
  return true;
}

}  // namespace

VideoTemporary::VideoTemporary(const QString& path) {
  error_ = create(followLinks(QFile::encodeName(path)));
}

VideoTemporary::~VideoTemporary() {
  remove();
  if (folder_ >= 0) ::close(folder_);
}

int VideoTemporary::create(const QByteArray& target) {
  target_ = target;
  const qsizetype slash = target.lastIndexOf('/');
  // "movie.mp4" gives ".", "/movie.mp4" gives "/", and "/v/movie.mp4" gives "/v".
  folderPath_ = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash);
  const QByteArray name = target.mid(slash + 1);
  folder_ = ::open(folderPath_.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_ < 0) return errno;

  const long limit = ::fpathconf(folder_, _PC_NAME_MAX);
  // The limit leaves room for the two dots, the six letters and ".part". With a 255-byte limit,
  // 242 bytes of the name are kept.
  const qsizetype room = (limit > 0 ? limit : NAME_MAX) - 2 - kRandomLetters - kSuffix.size();
  const QByteArray prefix = '.' + shortened(name, room) + '.';
  removeAbandoned(prefix);

  // The file it replaces lends its permissions.
  struct stat replaced {};
  // Passing flag 0 follows links, so the permissions come from what the name points to.
  const bool replacing = ::fstatat(folder_, name.constData(), &replaced, 0) == 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    QByteArray leaf = prefix;
    for (int i = 0; i < kRandomLetters; ++i)
      leaf += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)];
    leaf += kSuffix;
    // O_EXCL fails on a name that already exists instead of opening it; EEXIST tries new letters.
    const int fd = ::openat(folder_, leaf.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return errno;
    }
    // Another run may take this new file for an abandoned one before it is
    // locked: it is ours only when locked and still under its name.
    struct stat created {
    }, named{};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &created) != 0 ||
        ::fstatat(folder_, leaf.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        !sameFile(created, named)) {
      ::close(fd);
      continue;
    }
    // Only a regular file lends its mode bits; otherwise the file keeps 0666 less the umask.
    if (replacing && S_ISREG(replaced.st_mode)) ::fchmod(fd, replaced.st_mode & 07777);
    file_ = fd;
    leaf_ = leaf;
    return 0;
  }
  // After 100 attempts without an unused, lockable name, creation gives up with EEXIST.
  return EEXIST;
}

void VideoTemporary::removeAbandoned(const QByteArray& prefix) const {
  // The listing gets its own descriptor, so closedir() leaves folder_ open. It is rewound because
  // the duplicate shares folder_'s offset.
  const int listing = ::dup(folder_);
  DIR* dir = listing < 0 ? nullptr : ::fdopendir(listing);
  if (!dir) {
    if (listing >= 0) ::close(listing);
    return;
  }
  ::rewinddir(dir);
  while (const dirent* entry = ::readdir(dir)) {
    const QByteArray name(entry->d_name);
    if (!isTemporaryOf(name, prefix)) continue;
    // O_NOFOLLOW keeps links from being opened, and O_NONBLOCK keeps the open from waiting on a
    // FIFO.
    const int fd = ::openat(folder_, name.constData(),
                            O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) continue;
    struct stat opened {
    }, named{};
    // Nobody holds its lock: the run that wrote it is gone.
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(folder_, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        sameFile(opened, named)) {
      ::unlinkat(folder_, name.constData(), 0);
    }
    ::close(fd);
  }
  ::closedir(dir);
}

// This is a name for the open descriptor under Linux's /proc, so whatever opens it reaches this
// very file.
QByteArray VideoTemporary::openName() const {
  return "/proc/self/fd/" + QByteArray::number(file_);
}

QString VideoTemporary::path() const {
  return QFile::decodeName(folderPath_ + '/' + leaf_);
}

int VideoTemporary::sync() const {
  return ::fsync(file_) == 0 ? 0 : errno;
}

int VideoTemporary::replace() {
  // A failed rename keeps file_, so remove() or the destructor still deletes the temporary.
  if (::renameat(folder_, leaf_.constData(), AT_FDCWD, target_.constData()) != 0) return errno;
  ::close(file_);
  // With file_ at -1 the destructor's remove() does nothing, leaving the renamed file in place.
  file_ = -1;
  return 0;
}

QString VideoTemporary::remove() {
  // Nothing is left to remove after replace() or after a failed creation.
  if (file_ < 0) return {};
  const int removed = ::unlinkat(folder_, leaf_.constData(), 0) == 0 ? 0 : errno;
  ::close(file_);
  file_ = -1;
  // ENOENT counts as removed, since the file is already gone.
  if (removed == 0 || removed == ENOENT) return {};
  return QStringLiteral("its temporary file %1 stays: %2").arg(path(), qt_error_string(removed));
}

}  // namespace reelcraft
