#include "media/safe_file.h"

#include <unistd.h>

#include <QSaveFile>
#include <cerrno>
#include <cstring>

#include "media/media_error.h"

namespace reelcraft {

void replaceFile(const QString& path, QByteArrayView bytes, const QString& operation) {
  const auto fail = [&](const QString& reason) { throw MediaError(operation, path, reason); };
  // Unbuffered, so that each write reaches the file system here and its error
  // is seen: a buffered write fails only in the flush that commit() does, and
  // commit() renames the file into place all the same.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) fail(file.errorString());
  for (qsizetype written = 0; written < bytes.size();) {
    // A short write is retried, so that the error behind it is reported.
    const qint64 n = file.write(bytes.data() + written, bytes.size() - written);
    if (n <= 0) fail(file.errorString());  // the temporary goes with `file`
    written += n;
  }
  if (::fsync(file.handle()) != 0) fail(QString::fromLocal8Bit(std::strerror(errno)));
  if (!file.commit()) fail(file.errorString());
}

}  // namespace reelcraft
