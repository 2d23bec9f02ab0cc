/*
 * Builds the error's single sentence once, when it is constructed, and keeps the three parts
 * beside it; message() returns that stored sentence.
 */
#include "media/media_error.h"

namespace reelcraft {

namespace {

QString sentence(const QString& operation, const QString& file, const QString& reason) {
  QString text = QStringLiteral("Cannot ") + operation;
  // With an empty file the path and its space are left out, and a reason already ending in a full
  // stop gets no second one.
  if (!file.isEmpty()) text += QLatin1Char(' ') + file;
  text += QStringLiteral(": ") + reason;
  if (!text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
  return text;
}

}  // namespace

MediaError::MediaError(QString operation, QString file, QString reason)
    : std::runtime_error(sentence(operation, file, reason).toStdString()),
      operation_(std::move(operation)),
      file_(std::move(file)),
      reason_(std::move(reason)) {}

QString MediaError::message() const {
  return QString::fromStdString(what());
}

}  // namespace reelcraft
