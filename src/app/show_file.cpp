/*
 * Converts a slide show to and from a JSON file and reads and writes that file. For writing,
 * showToJson starts from the show's kept unknown fields, adds the format, the version, the output
 * options (merged into the kept unknown output fields) and each slide from slideToJson, with paths
 * stored relative to the show's folder. For reading, showFromJson checks the syntax, the format
 * and the major version, then starts the output and each slide's values from the fallback
 * settings. FieldReader lays each field of the file over those values and collects warnings rather
 * than failing. Keys this code does not read are kept so that a rewrite returns them, and
 * applyOutput copies a show's output back into Settings.
 */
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
#include <span>
#include <type_traits>
#include <utility>

#include "app/limits.h"
#include "media/media_error.h"
#include "media/safe_file.h"

namespace reelcraft {

namespace {

// The "format" value that marks a show file; a file with any other value is refused.
const QString kFormat = QStringLiteral("Reelcraft show");

// The keys this program reads and writes; every other key is kept as read.
const QStringList kShowKeys{"format", "version", "output", "slides"};
// Keys missing from these lists are carried in the unknown fields; keys in them are taken out by
// without before the rest is kept.
const QStringList kOutputKeys{"file",   "compressor", "frameRate", "width",
                              "height", "quality",    "bitRate",   "music"};
const QStringList kMusicKeys{"tracks", "loop", "fadeIn", "fadeOut", "fitShow", "loudness"};
const QStringList kSlideKeys{"photo", "photoTime", "effect", "transitionTime", "motion", "caption"};
const QStringList kMotionKeys{"kind", "amount", "easing"};
const QStringList kCaptionKeys{"text", "vertical", "horizontal", "size", "colour", "edge", "fade"};

// The values of an enumeration with the names the file gives them.
template <typename T>
using Keys = std::vector<std::pair<T, QString>>;

// A table of names of the dialogs (`name` members) as the file writes them:
// in lower case ("Bottom" is "bottom").
template <typename T, typename Entry>
Keys<T> lowerCaseKeys(std::span<const Entry> entries) {
  // Each entry supplies a value and a name; the name is lowercased, so "Bottom" is stored and
  // matched as "bottom".
  Keys<T> keys;
  for (const Entry& entry : entries)
    keys.emplace_back(entry.value, QString::fromLatin1(entry.name).toLower());
  return keys;
}

// A settled motion's kinds by their command-line keys ("zoomin"): Random is
// drawn when a slide gets it and never stored.
const Keys<MotionKind>& motionKinds() {
  // Built once, on first use, from motionKindNames with Random left out, so no file value selects
  // Random.
  static const Keys<MotionKind> keys = [] {
    Keys<MotionKind> made;
    for (const MotionKindName& entry : motionKindNames()) {
      if (entry.kind != MotionKind::Random)
        made.emplace_back(entry.kind, QString::fromLatin1(entry.key));
    }
    return made;
  }();
  return keys;
}
// Quality names come from qualityName, the same text the file writes.
const Keys<Quality> kQualities{{Quality::High, qualityName(Quality::High)},
                               {Quality::Standard, qualityName(Quality::Standard)},
                               {Quality::Small, qualityName(Quality::Small)}};
const Keys<MotionEasing> kEasings{{MotionEasing::Linear, QStringLiteral("linear")},
                                  {MotionEasing::Smooth, QStringLiteral("smooth")}};
const Keys<CaptionVertical> kVerticals = lowerCaseKeys<CaptionVertical>(captionVerticalNames());
const Keys<CaptionHorizontal> kHorizontals =
    lowerCaseKeys<CaptionHorizontal>(captionHorizontalNames());
const Keys<CaptionEdge> kEdges = lowerCaseKeys<CaptionEdge>(captionEdgeNames());

template <typename T>
QString keyOf(const Keys<T>& keys, T value) {
  // A linear search; the result is empty when the value is not in the table.
  for (const auto& [known, key] : keys) {
    if (known == value) return key;
  }
  return {};
}

// A colour as "#rrggbb", or "#aarrggbb" when it is not opaque.
QString colourText(QRgb colour) {
  // An opaque colour drops its alpha: 0xFFFF0000 gives "#ff0000", while 0x80FF0000 gives
  // "#80ff0000".
  return qAlpha(colour) == 255
             ? QStringLiteral("#%1").arg(colour & 0xFFFFFFu, 6, 16, QLatin1Char('0'))
             : QStringLiteral("#%1").arg(colour, 8, 16, QLatin1Char('0'));
}
std::optional<QRgb> colourFromText(const QString& text) {
  // Only '#' followed by 6 or 9-minus-1 characters is accepted; text that is not hex makes toUInt
  // fail.
  if (!text.startsWith(QLatin1Char('#')) || (text.size() != 7 && text.size() != 9))
    return std::nullopt;
  bool number = false;
  const uint value = text.mid(1).toUInt(&number, 16);
  if (!number) return std::nullopt;
  // Six digits are made opaque: "#ff0000" gives 0xFFFF0000, while eight digits are used as they
  // stand.
  return text.size() == 7 ? (0xFF000000u | value) : value;
}

// Takes the object by value, so the caller's copy keeps its keys.
QJsonObject without(QJsonObject object, const QStringList& keys) {
  for (const QString& key : keys) object.remove(key);
  return object;
}

// A path as the file holds it: relative to `folder` when it lies under it.
QString storedPath(const QString& path, const QDir& folder) {
  // The '/' added to the base keeps a sibling folder from matching: with the folder /a/show,
  // /a/show/pics/x.jpg is stored as "pics/x.jpg", but /a/shows/x.jpg stays absolute.
  if (path.isEmpty()) return path;
  const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  const QString base = QDir::cleanPath(folder.absolutePath());
  if (clean.startsWith(base + QLatin1Char('/'))) return clean.mid(base.size() + 1);
  return clean;
}

QString fullPath(const QString& stored, const QDir& folder) {
  // A relative path is resolved against the show's folder; an absolute one is only cleaned.
  if (stored.isEmpty()) return stored;
  return QDir::cleanPath(folder.absoluteFilePath(stored));
}

// A duration as the file shows it: the decimals the list shows, no more.
double storedDuration(float seconds, int decimals) {
  // Rounds to the given number of decimals: 4.26f with 1 decimal gives round(42.6) / 10 = 4.3.
  const double scale = std::pow(10.0, decimals);
  return std::round(double(seconds) * scale) / scale;
}

// Seven significant digits: as many as a float holds, so that 0.15f reads
// "0.15".
QString numberText(double value) {
  // 0.15f as a double is slightly above 0.15, and 'g' with 7 digits prints it as "0.15".
  return QString::number(value, 'g', 7);
}

// Reads the values of one object, each absent one keeping what it holds,
// and notes each that is of the wrong type or out of its bounds.
class FieldReader {
 public:
  // Holds the object and the warning list by reference; both must outlive the reader.
  FieldReader(const QJsonObject& object, QString where, QStringList& warnings)
      : object_(object), where_(std::move(where)), warnings_(warnings) {}

  // An absent key leaves the value as it was. A value that is not a number, or is a fraction for
  // an integer, "cannot be read"; an out-of-bounds number is reported with its bounds, and the
  // warning names the value that stays.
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
    // The fallback shown is the value the member already held, from the fallback settings or from
    // the SlideRow.
    warn(key, problem, numberText(double(value)));
  }

  // Only JSON strings are taken; the warning shows the current text, or "its default" when that
  // text is empty.
  void text(const char* key, QString& value) {
    const QJsonValue stored = object_.value(QLatin1String(key));
    if (stored.isUndefined()) return;
    if (stored.isString()) {
      value = stored.toString();
      return;
    }
    warn(key, QStringLiteral("cannot be read"), value);
  }

  // Only JSON true and false are taken; 1 and "true" are refused.
  void flag(const char* key, bool& value) {
    const QJsonValue stored = object_.value(QLatin1String(key));
    if (stored.isUndefined()) return;
    if (stored.isBool()) {
      value = stored.toBool();
      return;
    }
    warn(key, QStringLiteral("cannot be read"),
         value ? QStringLiteral("true") : QStringLiteral("false"));
  }

  // A non-string reads as an empty string and so matches no name; the warning lists the names the
  // table allows and the key of the value that stays.
  template <typename T>
  void choice(const char* key, T& value, const Keys<T>& keys) {
    const QJsonValue stored = object_.value(QLatin1String(key));
    if (stored.isUndefined()) return;
    for (const auto& [known, name] : keys) {
      if (stored.toString() == name) {
        value = known;
        return;
      }
    }
    QStringList names;
    for (const auto& entry : keys) names << entry.second;
    warn(key, QStringLiteral("is not one of %1").arg(names.join(QStringLiteral(", "))),
         keyOf(keys, value));
  }

  // A non-string reads as an empty string, which colourFromText refuses.
  void colour(const char* key, QRgb& value) {
    const QJsonValue stored = object_.value(QLatin1String(key));
    if (stored.isUndefined()) return;
    if (const auto read = colourFromText(stored.toString())) {
      value = *read;
      return;
    }
    warn(key, QStringLiteral("is not a colour such as #ffffff"), colourText(value));
  }

 private:
  // Produces lines such as: output: "frameRate" cannot be read; 25 is used.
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
  // Each part is 1 to 6 digits: "1.2" gives (1, 2). "1" or the JSON number 1.2, which toString
  // turns into an empty string, give nothing.
  static const QRegularExpression form(QStringLiteral("^(\\d{1,6})\\.(\\d{1,6})$"));
  const QRegularExpressionMatch match = form.match(value.toString());
  if (!match.hasMatch()) return std::nullopt;
  return std::pair{match.captured(1).toInt(), match.captured(2).toInt()};
}

// The soundtrack of the output options, all of it in place of the
// fallback's: a show without music keeps the settings' music only when its
// file says nothing of music.
void readMusic(const QJsonObject& object, const QDir& folder, Show& show, QStringList& warnings) {
  Soundtrack& soundtrack = show.output.soundtrack;
  // The soundtrack is reset to Soundtrack{}, so a music object without "fadeOut" takes
  // Soundtrack's value rather than the fallback settings'.
  soundtrack = Soundtrack{};
  FieldReader read(object, QStringLiteral("output: music: "), warnings);
  const QJsonValue tracks = object.value("tracks");
  if (tracks.isArray()) {
    // Tracks that are not strings, or are empty, are skipped without a warning.
    for (const QJsonValue& track : tracks.toArray()) {
      if (track.isString() && !track.toString().isEmpty())
        soundtrack.tracks << fullPath(track.toString(), folder);
    }
  }
  read.flag("loop", soundtrack.loop);
  read.number("fadeIn", soundtrack.fadeIn, kFadeLimit);
  read.number("fadeOut", soundtrack.fadeOut, kFadeLimit);
  read.flag("fitShow", soundtrack.fitShow);
  read.flag("loudness", soundtrack.loudness);
  const QJsonObject unknown = without(object, kMusicKeys);
  if (!unknown.isEmpty()) show.unknownOutputFields.insert("music", unknown);
}

// A slide's motion and caption; their unknown fields are kept in the slide's.
void readMotion(const QJsonObject& object, const QString& where, SlideRow& slide,
                QStringList& warnings) {
  // An absent "motion", or one that is not an object, arrives here as an empty object and leaves
  // the slide's motion as it was.
  if (object.isEmpty()) return;
  FieldReader read(object, where, warnings);
  read.choice("kind", slide.motion.kind, motionKinds());
  read.number("amount", slide.motion.amount, kMotionAmountLimit);
  read.choice("easing", slide.motion.easing, kEasings);
  const QJsonObject unknown = without(object, kMotionKeys);
  if (!unknown.isEmpty()) slide.unknownFields.insert("motion", unknown);
}

void readCaption(const QJsonObject& object, const QString& where, SlideRow& slide,
                 QStringList& warnings) {
  // Like readMotion: an empty or non-object caption leaves the slide's caption as it was.
  if (object.isEmpty()) return;
  Caption& caption = slide.caption;
  FieldReader read(object, where, warnings);
  read.text("text", caption.text);
  read.choice("vertical", caption.vertical, kVerticals);
  read.choice("horizontal", caption.horizontal, kHorizontals);
  read.number("size", caption.size, kCaptionSizeLimit);
  read.colour("colour", caption.colour);
  read.choice("edge", caption.edge, kEdges);
  read.flag("fade", caption.fade);
  const QJsonObject unknown = without(object, kCaptionKeys);
  if (!unknown.isEmpty()) slide.unknownFields.insert("caption", unknown);
}

}  // namespace

QJsonObject slideToJson(const SlideRow& slide, const QDir& folder) {
  // Starts from the kept unknown fields, and the known keys then overwrite any of the same name.
  QJsonObject object = slide.unknownFields;
  object.insert("photo", storedPath(slide.path, folder));
  // The photo time is rounded to 2 decimals and the transition time to 1, the decimals the list
  // shows.
  object.insert("photoTime", storedDuration(slide.photoTime, 2));
  object.insert("effect", slide.effect);
  object.insert("transitionTime", storedDuration(slide.transitionTime, 1));
  if (slide.motion.kind != MotionKind::None) {
    // Known motion fields are merged into the kept unknown motion object. A slide without motion
    // drops the "motion" key, kept fields and all.
    QJsonObject motion = object.value("motion").toObject();
    motion.insert("kind", keyOf(motionKinds(), slide.motion.kind));
    motion.insert("amount", double(slide.motion.amount));
    motion.insert("easing", keyOf(kEasings, slide.motion.easing));
    object.insert("motion", motion);
  } else {
    object.remove("motion");
  }
  if (slide.caption.shown()) {
    const Caption& caption = slide.caption;
    // The caption is handled like the motion: it is merged when shown() is true and removed
    // entirely when it is not.
    QJsonObject words = object.value("caption").toObject();
    words.insert("text", caption.text);
    words.insert("vertical", keyOf(kVerticals, caption.vertical));
    words.insert("horizontal", keyOf(kHorizontals, caption.horizontal));
    words.insert("size", double(caption.size));
    words.insert("colour", colourText(caption.colour));
    words.insert("edge", keyOf(kEdges, caption.edge));
    words.insert("fade", caption.fade);
    object.insert("caption", words);
  } else {
    object.remove("caption");
  }
  return object;
}

QJsonObject outputToJson(const OutputOptions& output, const QDir& folder) {
  QJsonObject object;
  object.insert("file", storedPath(output.fileName, folder));
  object.insert("compressor", output.compressor);
  object.insert("frameRate", output.frameRate);
  object.insert("width", output.resolution.width());
  object.insert("height", output.resolution.height());
  object.insert("quality", keyOf(kQualities, output.quality));
  object.insert("bitRate", output.bitRate);
  const Soundtrack& soundtrack = output.soundtrack;
  QJsonArray tracks;
  for (const QString& track : soundtrack.tracks) tracks.append(storedPath(track, folder));
  // The music object is always written, even with no tracks, so reading it back resets the
  // soundtrack to exactly these values.
  object.insert("music", QJsonObject{{"tracks", tracks},
                                     {"loop", soundtrack.loop},
                                     {"fadeIn", soundtrack.fadeIn},
                                     {"fadeOut", soundtrack.fadeOut},
                                     {"fitShow", soundtrack.fitShow},
                                     {"loudness", soundtrack.loudness}});
  return object;
}

QByteArray showToJson(const Show& show, const QString& path) {
  // The show's own folder is the base of every relative path it stores.
  const QDir folder = QFileInfo(path).absoluteDir();
  QJsonObject root = show.unknownFields;
  root.insert("format", kFormat);
  root.insert("version", QStringLiteral("%1.%2").arg(kShowMajorVersion).arg(kShowMinorVersion));
  QJsonObject output = show.unknownOutputFields;
  const QJsonObject known = outputToJson(show.output, folder);
  // Known values overwrite the kept unknown output fields. Where both are objects (music), the
  // known fields are inserted into the kept object, so its unknown fields survive.
  for (auto it = known.begin(); it != known.end(); ++it) {
    // An object keeps the fields of it that this program does not know.
    QJsonValue value = it.value();
    if (value.isObject() && output.value(it.key()).isObject()) {
      QJsonObject merged = output.value(it.key()).toObject();
      const QJsonObject fields = value.toObject();
      for (auto field = fields.begin(); field != fields.end(); ++field)
        merged.insert(field.key(), field.value());
      value = merged;
    }
    output.insert(it.key(), value);
  }
  root.insert("output", output);
  QJsonArray slides;
  for (const SlideRow& slide : show.slides) slides.append(slideToJson(slide, folder));
  root.insert("slides", slides);
  return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

LoadedShow showFromJson(QByteArrayView json, const QString& path, const Settings& fallback) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(json.toByteArray(), &error);
  // A syntax error is reported with the line and column computed by position.
  if (error.error != QJsonParseError::NoError) {
    throw ShowFileError(QStringLiteral("The show file %1 is damaged at %2: %3.")
                            .arg(path, position(json, error.offset), error.errorString()));
  }
  const QJsonObject root = document.object();
  // document.object() is empty for an array or an empty document, so the format check refuses
  // those too.
  if (!document.isObject() || root.value("format").toString() != kFormat) {
    throw ShowFileError(QStringLiteral("%1 is not a Reelcraft show.").arg(path));
  }
  const auto fileVersion = version(root.value("version"));
  if (!fileVersion) {
    throw ShowFileError(
        QStringLiteral("The show file %1 has no version that can be read.").arg(path));
  }
  // Only the major number is checked; a later minor version of the same major is read, and its new
  // keys are kept as unknown.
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
  // The output starts from the fallback settings, so each key absent from the file keeps the
  // settings' value.
  show.output = fallback.outputOptions();
  {
    FieldReader read(output, QStringLiteral("output: "), loaded.warnings);
    QString file;
    read.text("file", file);
    // An empty or absent file name keeps the fallback's output name.
    if (!file.isEmpty()) show.output.fileName = fullPath(file, folder);
    read.text("compressor", show.output.compressor);
    read.number("frameRate", show.output.frameRate, kFrameRateLimit);
    // Width and height are read separately and then joined, so a bad width alone keeps only the
    // fallback width.
    int width = show.output.resolution.width(), height = show.output.resolution.height();
    read.number("width", width, kFrameSideLimit);
    read.number("height", height, kFrameSideLimit);
    show.output.resolution = {width, height};
    read.choice("quality", show.output.quality, kQualities);
    read.number("bitRate", show.output.bitRate, kBitRateLimit);
    const QJsonValue music = output.value("music");
    // Music is read only when the key is present; a "music" that is not an object clears the
    // soundtrack.
    if (!music.isUndefined()) readMusic(music.toObject(), folder, show, loaded.warnings);
  }

  const QJsonArray slides = root.value("slides").toArray();
  for (qsizetype i = 0; i < slides.size(); ++i) {
    // Slides are numbered by their place in the file, counting those that are left out.
    const QString where = QStringLiteral("slide %1: ").arg(i + 1);
    const QJsonObject object = slides[i].toObject();
    const QJsonValue photo = object.value("photo");
    // A slide without a non-empty photo string is dropped with a warning rather than failing the
    // whole show.
    if (!photo.isString() || photo.toString().isEmpty()) {
      loaded.warnings << where + QStringLiteral("it has no photo and is left out");
      continue;
    }
    SlideRow slide;
    slide.path = fullPath(photo.toString(), folder);
    // Times and effect start from the fallback settings, and the file's values replace them when
    // present and valid.
    slide.photoTime = fallback.timePhoto;
    slide.transitionTime = fallback.timeTrans;
    slide.effect = fallback.transEffect;
    FieldReader read(object, where, loaded.warnings);
    read.number("photoTime", slide.photoTime, kDurationLimit);
    read.number("effect", slide.effect, kEffectLimit);
    read.number("transitionTime", slide.transitionTime, kDurationLimit);
    static_cast<SlideValues&>(slide) = listedValues(slide);
    slide.unknownFields = without(object, kSlideKeys);
    readMotion(object.value("motion").toObject(), where + QStringLiteral("motion: "), slide,
               loaded.warnings);
    readCaption(object.value("caption").toObject(), where + QStringLiteral("caption: "), slide,
                loaded.warnings);
    show.slides.push_back(std::move(slide));
  }
  loaded.missingPhotos = missingPhotos(show.slides);
  return loaded;
}

LoadedShow readShowFile(const QString& path, const Settings& fallback) {
  const QFileInfo info(path);
  // QFileInfo follows links, so a link to a regular file is opened and a FIFO is refused before
  // open could block.
  QFile file(path);
  // Only a regular file: a pipe in its place would hold the program up.
  if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
    // The reason is chosen in order: missing, not a regular file, then the open error text.
    const QString reason = !info.exists()   ? QStringLiteral("it does not exist")
                           : !info.isFile() ? QStringLiteral("it is not a regular file")
                                            : file.errorString();
    throw ShowFileError(QStringLiteral("Cannot open the show %1: %2.").arg(path, reason));
  }
  // The absolute path is passed on, so relative photo paths resolve against the show's real
  // folder.
  return showFromJson(file.readAll(), info.absoluteFilePath(), fallback);
}

void writeShowFile(const QString& path, const Show& show) {
  try {
    // replaceFile reports failure as a MediaError, which is rethrown as a ShowFileError with the
    // same message.
    replaceFile(path, showToJson(show, path), QStringLiteral("save the show to"));
  } catch (const MediaError& e) {
    throw ShowFileError(e.message());
  }
}

void applyOutput(Settings& settings, const OutputOptions& output) {
  // fileName is copied as the output holds it, after prepareOutputName, not as it was in the
  // settings.
  settings.fileName = output.fileName;
  settings.aviCodec = output.compressor;
  settings.frameRate = output.frameRate;
  settings.resX = output.resolution.width();
  settings.resY = output.resolution.height();
  settings.quality = int(output.quality);
  settings.bitRate = output.bitRate;
  const Soundtrack& soundtrack = output.soundtrack;
  settings.music = soundtrack.tracks;
  settings.musicLoop = soundtrack.loop;
  // The soundtrack's fades are narrowed to the floats Settings keeps.
  settings.fadeIn = float(soundtrack.fadeIn);
  settings.fadeOut = float(soundtrack.fadeOut);
  settings.fitMusic = soundtrack.fitShow;
  settings.loudness = soundtrack.loudness;
}

}  // namespace reelcraft
