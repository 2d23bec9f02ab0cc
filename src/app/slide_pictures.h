#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <stop_token>

namespace reelcraft {

// The pictures of a show, as the video and the preview both use them (read
// ahead by a PhotoReader).

// A slide's photo fitted to the frame (FitToOutput, triangle filter) on
// black. Throws MediaError when it cannot be read, or once `stop` is asked
// for.
QImage fittedSlidePhoto(const QString& path, QSize frame, std::stop_token stop = {});

// The plain black frame that the last slide's transition leads to. Throws
// std::bad_alloc when memory cannot hold it.
QImage plainFrame(QSize frame);

}  // namespace reelcraft
