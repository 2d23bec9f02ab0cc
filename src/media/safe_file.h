#pragma once

#include <QByteArrayView>
#include <QString>

namespace reelcraft {

// Replaces the file at `path` with `bytes` without ever leaving it half
// written. The bytes go to a temporary file in the same folder; every write
// and the flush to the disk are checked, and only then is the temporary
// renamed over `path`. On any failure (a full disk, a missing folder, no
// permission) the temporary is removed, whatever stood at `path` is left as
// it was, and a MediaError names `operation` and the reason:
//   "Cannot save the settings to /home/me/.config/a.reg: No space left on device."
void replaceFile(const QString& path, QByteArrayView bytes, const QString& operation);

}  // namespace reelcraft
