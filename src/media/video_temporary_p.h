#pragma once

// Private to the media library: the hidden file a video is written to before
// it replaces the file the user named.

#include <QByteArray>
#include <QString>

namespace reelcraft {

// A temporary ".NAME.XXXXXX.part" in the folder of the file that `path`
// stands for (the target of a link, followed to its end), so that the
// finished video replaces that file in one rename and a link stays a link.
// NAME is the file's name, shortened where needed so that the temporary's
// name fits the folder's limit. The temporary gets the permissions of the
// file it replaces (a new file's when there is none).
//
// While it exists, the temporary holds a lock (flock) that tells other runs
// it belongs to a run that is alive: creating one removes those of the same
// path whose lock anyone can take, which are left by runs that died (a
// SIGKILL, a power cut), and never a live run's.
//
// The folder stays open, so the temporary is found even when the folder is
// renamed meanwhile.
class VideoTemporary {
 public:
  // Creates the temporary; on failure errno() is set and exists() is false.
  explicit VideoTemporary(const QString& path);
  // Removes the temporary unless it replaced the file.
  ~VideoTemporary();
  VideoTemporary(const VideoTemporary&) = delete;
  VideoTemporary& operator=(const VideoTemporary&) = delete;

  bool exists() const { return file_ >= 0; }
  int error() const { return error_; }
  // Where the temporary is, by a name that opens the very file, for writers
  // that open files themselves.
  QByteArray openName() const;
  // The temporary's path, for messages.
  QString path() const;

  // Writes its data through to the disk; 0 or an errno value.
  int sync() const;
  // Renames it over the file it replaces; 0 or an errno value.
  int replace();
  // Removes it now: an empty string when it is gone (or never was), else
  // why it stays: "its temporary file /v/.a.avi.x1Y2z3.part stays: Permission denied".
  QString remove();

 private:
  int create(const QByteArray& target);
  void removeAbandoned(const QByteArray& prefix) const;

  int folder_ = -1;  // the folder, held open
  int file_ = -1;    // the temporary, holding the lock while this run lives
  int error_ = 0;
  QByteArray folderPath_;
  QByteArray leaf_;    // the temporary's name in the folder
  QByteArray target_;  // what it replaces
};

}  // namespace reelcraft
