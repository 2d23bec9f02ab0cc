#pragma once

#include <QString>
#include <stdexcept>

namespace reelcraft {

// The one error type of the media library. Library error codes (Qt's reader,
// FFmpeg, LibRaw, the file system) become a MediaError at the wrapper boundary,
// carrying what was being done, to which file, and why it failed:
//   operation "read the photo", file "/photos/a.jpg", reason "the file does not exist"
// message() puts them into one sentence for the user.
class MediaError : public std::runtime_error {
 public:
  MediaError(QString operation, QString file, QString reason);

  const QString& operation() const { return operation_; }
  const QString& file() const { return file_; }
  const QString& reason() const { return reason_; }

  // "Cannot read the photo /photos/a.jpg: the file does not exist."
  QString message() const;

 private:
  QString operation_;
  QString file_;
  QString reason_;
};

}  // namespace reelcraft
