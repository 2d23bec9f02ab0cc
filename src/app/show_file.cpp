#include "app/show_file.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <optional>
#include <type_traits>

#include "app/limits.h"
#include "media/media_error.h"
#include "media/safe_file.h"

namespace reelcraft {

namespace {

const QString kFormat = QStringLiteral("Reelcraft show");

// The keys this program reads and writes; every other key is kept as read.
const QStringList kShowKeys{"format", "version", "output", "slides"};
const QStringList kOutputKeys{"file", "compressor", "frameRate", "width", "height"};
const QStringList kSlideKeys{"photo", "photoTime", "effect", "transitionTime"};

QJsonObject without(QJsonObject object, const QStringList& keys) {
  for (const QString& key : keys) object.remove(key);
  return object;
}

// A path as the file holds it: relative to `folder` when it lies under it.
QString storedPath(const QString& path, const QDir& folder) {
  if (path.isEmpty()) return path;
  const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  const QString base = QDir::cleanPath(folder.absolutePath());
  if (clean.startsWith(base + QLatin1Char('/'))) return clean.mid(base.size() + 1);
  return clean;
}

QString fullPath(const QString& stored, const QDir& folder) {
  if (stored.isEmpty()) return stored;
  return QDir::cleanPath(folder.absoluteFilePath(stored));
}

// A duration as the file shows it: the decimals the list shows, no more.
double storedDuration(float seconds, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return std::round(double(seconds) * scale) / scale;
}

QString numberText(double value) {
  return QString::number(value, 'g', 10);
}

// Reads the values of one object, each absent one keeping what it holds,
// and notes each that is of the wrong type or out of its bounds.
class FieldReader {
 public:
  FieldReader(const QJsonObject& object, QString where, QStringList& warnings)
      : object_(object), where_(std::move(where)), warnings_(warnings) {}

  template <typename T>
  void number(const char* key, T& value, const Limit& limit) {
    const QJsonValue stored = object_.value(QLatin1String(key));
    if (stored.isUndefined()) return;
    QString problem = QStringLiteral("cannot be read");
    if (stored.isDouble()) {
      const double read = stored.toDouble();
      // Integers must be whole numbers.
      if (!std::is_integral_v<T> || read == std::floor(read)) {
        if (limit.contains(read)) {
          value = T(read);
          return;
        }
        problem = QStringLiteral("is %1, not within %2 to %3")
                      .arg(numberText(read), numberText(limit.min), numberText(limit.max));
      }
    }
    warn(key, problem, numberText(double(value)));
  }

  void text(const char* key, QString& value) {
    const QJsonValue stored = object_.value(QLatin1String(key));
    if (stored.isUndefined()) return;
    if (stored.isString()) {
      value = stored.toString();
      return;
    }
    warn(key, QStringLiteral("cannot be read"), value);
  }

 private:
  void warn(const char* key, const QString& problem, const QString& fallback) {
    warnings_ << QStringLiteral("%1\"%2\" %3; %4 is used")
                     .arg(where_, QLatin1String(key), problem,
                          fallback.isEmpty() ? QStringLiteral("its default") : fallback);
  }

  const QJsonObject& object_;
  const QString where_;
  QStringList& warnings_;
};

// The line and column (from 1) of byte `offset` of `text`.
QString position(QByteArrayView text, qsizetype offset) {
  const QByteArrayView before = text.first(std::clamp<qsizetype>(offset, 0, text.size()));
  const qsizetype lineStart = before.lastIndexOf('\n') + 1;
  const int line = int(before.count('\n')) + 1;
  const int column = int(QString::fromUtf8(before.sliced(lineStart)).size()) + 1;
  return QStringLiteral("line %1, column %2").arg(line).arg(column);
}

// The major and minor number of "MAJOR.MINOR", or nothing.
std::optional<std::pair<int, int>> version(const QJsonValue& value) {
  static const QRegularExpression form(QStringLiteral("^(\\d{1,6})\\.(\\d{1,6})$"));
  const QRegularExpressionMatch match = form.match(value.toString());
  if (!match.hasMatch()) return std::nullopt;
  return std::pair{match.captured(1).toInt(), match.captured(2).toInt()};
}

}  // namespace

QJsonObject slideToJson(const SlideRow& slide, const QDir& folder) {
  QJsonObject object = slide.unknownFields;
  object.insert("photo", storedPath(slide.path, folder));
  object.insert("photoTime", storedDuration(slide.photoTime, 2));
  object.insert("effect", slide.effect);
  object.insert("transitionTime", storedDuration(slide.transitionTime, 1));
  return object;
}

QJsonObject outputToJson(const OutputOptions& output, const QDir& folder) {
  QJsonObject object;
  object.insert("file", storedPath(output.fileName, folder));
  object.insert("compressor", output.compressor);
  object.insert("frameRate", output.frameRate);
  object.insert("width", output.resolution.width());
  object.insert("height", output.resolution.height());
  return object;
}

QByteArray showToJson(const Show& show, const QString& path) {
  const QDir folder = QFileInfo(path).absoluteDir();
  QJsonObject root = show.unknownFields;
  root.insert("format", kFormat);
  root.insert("version", QStringLiteral("%1.%2").arg(kShowMajorVersion).arg(kShowMinorVersion));
  QJsonObject output = show.unknownOutputFields;
  const QJsonObject known = outputToJson(show.output, folder);
  for (auto it = known.begin(); it != known.end(); ++it) output.insert(it.key(), it.value());
  root.insert("output", output);
  QJsonArray slides;
  for (const SlideRow& slide : show.slides) slides.append(slideToJson(slide, folder));
  root.insert("slides", slides);
  return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

LoadedShow showFromJson(QByteArrayView json, const QString& path, const Settings& fallback) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(json.toByteArray(), &error);
  if (error.error != QJsonParseError::NoError) {
    throw ShowFileError(QStringLiteral("The show file %1 is damaged at %2: %3.")
                            .arg(path, position(json, error.offset), error.errorString()));
  }
  const QJsonObject root = document.object();
  if (!document.isObject() || root.value("format").toString() != kFormat) {
    throw ShowFileError(QStringLiteral("%1 is not a Reelcraft show.").arg(path));
  }
  const auto fileVersion = version(root.value("version"));
  if (!fileVersion) {
    throw ShowFileError(
        QStringLiteral("The show file %1 has no version that can be read.").arg(path));
  }
  if (fileVersion->first > kShowMajorVersion) {
    throw ShowFileError(
        QStringLiteral("The show file %1 is of version %2.%3, written by a later Reelcraft; "
                       "this one reads versions up to %4.x.")
            .arg(path)
            .arg(fileVersion->first)
            .arg(fileVersion->second)
            .arg(kShowMajorVersion));
  }

  const QDir folder = QFileInfo(path).absoluteDir();
  LoadedShow loaded;
  Show& show = loaded.show;
  show.unknownFields = without(root, kShowKeys);

  const QJsonObject output = root.value("output").toObject();
  show.unknownOutputFields = without(output, kOutputKeys);
  show.output = fallback.outputOptions();
  {
    FieldReader read(output, QStringLiteral("output: "), loaded.warnings);
    QString file;
    read.text("file", file);
    if (!file.isEmpty()) show.output.fileName = fullPath(file, folder);
    read.text("compressor", show.output.compressor);
    read.number("frameRate", show.output.frameRate, kFrameRateLimit);
    int width = show.output.resolution.width(), height = show.output.resolution.height();
    read.number("width", width, kFrameSideLimit);
    read.number("height", height, kFrameSideLimit);
    show.output.resolution = {width, height};
  }

  const QJsonArray slides = root.value("slides").toArray();
  for (qsizetype i = 0; i < slides.size(); ++i) {
    const QString where = QStringLiteral("slide %1: ").arg(i + 1);
    const QJsonObject object = slides[i].toObject();
    const QJsonValue photo = object.value("photo");
    if (!photo.isString() || photo.toString().isEmpty()) {
      loaded.warnings << where + QStringLiteral("it has no photo and is left out");
      continue;
    }
    SlideRow slide;
    slide.path = fullPath(photo.toString(), folder);
    slide.photoTime = fallback.timePhoto;
    slide.transitionTime = fallback.timeTrans;
    slide.effect = fallback.transEffect;
    FieldReader read(object, where, loaded.warnings);
    read.number("photoTime", slide.photoTime, kDurationLimit);
    read.number("effect", slide.effect, kEffectLimit);
    read.number("transitionTime", slide.transitionTime, kDurationLimit);
    static_cast<SlideValues&>(slide) = listedValues(slide);
    slide.unknownFields = without(object, kSlideKeys);
    show.slides.push_back(std::move(slide));
  }
  loaded.missingPhotos = missingPhotos(show.slides);
  return loaded;
}

LoadedShow readShowFile(const QString& path, const Settings& fallback) {
  const QFileInfo info(path);
  QFile file(path);
  // Only a regular file: a pipe in its place would hold the program up.
  if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
    const QString reason = !info.exists()   ? QStringLiteral("it does not exist")
                           : !info.isFile() ? QStringLiteral("it is not a regular file")
                                            : file.errorString();
    throw ShowFileError(QStringLiteral("Cannot open the show %1: %2.").arg(path, reason));
  }
  return showFromJson(file.readAll(), info.absoluteFilePath(), fallback);
}

void writeShowFile(const QString& path, const Show& show) {
  try {
    replaceFile(path, showToJson(show, path), QStringLiteral("save the show to"));
  } catch (const MediaError& e) {
    throw ShowFileError(e.message());
  }
}

void applyOutput(Settings& settings, const OutputOptions& output) {
  settings.fileName = output.fileName;
  settings.aviCodec = output.compressor;
  settings.frameRate = output.frameRate;
  settings.resX = output.resolution.width();
  settings.resY = output.resolution.height();
}

}  // namespace reelcraft
