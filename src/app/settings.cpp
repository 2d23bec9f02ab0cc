#include "app/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringList>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <optional>
#include <variant>
#include <vector>

#include "app/conversion_check.h"
#include "app/messages.h"
#include "effects/effects.h"
#include "media/media_error.h"
#include "media/safe_file.h"

namespace reelcraft {

namespace {

// ---------------------------------------------------------------------------
// The file: a registry export, in UTF-8 as this program writes it, or in
// UTF-16 as the registry editor exports it. Every line is kept as the bytes it
// was read as, so that whatever is not one of our values (other sections, other
// values, comments, lines before the first section, bytes in another encoding)
// is written back exactly; only the lines of our values are encoded afresh, in
// the file's own encoding and with its own line ends.

const QString kHeader = QStringLiteral("Windows Registry Editor Version 5.00");
const QString kOldHeader = QStringLiteral("REGEDIT4");
const QString kSection =
    QStringLiteral("HKEY_CURRENT_USER\\Software\\Quillbyte\\Reelcraft\\Options");

enum class Encoding { Utf8, Utf16LittleEndian, Utf16BigEndian };

// One logical line of a section: a value ("name"=data, continued over several
// physical lines when it ends in a backslash), a blank line, a comment or a
// line that cannot be read.
struct NamedValue {
  QString name;
  QString data;  // what follows "=", continuations joined
};

struct Entry {
  QByteArray raw;                   // its physical lines as in the file, line ends included
  QString text;                     // decoded, continuations joined, trimmed
  std::optional<NamedValue> value;  // none for anything but a value in a section
  int lineNumber = 0;
};

struct Section {
  Entry header;  // "[...]"
  QString name;
  std::vector<Entry> entries;
};

struct Document {
  Encoding encoding = Encoding::Utf8;
  QString lineEnd = QStringLiteral("\n");  // for the lines this program adds
  std::vector<Entry> preamble;             // the lines before the first section
  std::vector<Section> sections;
};

class Warner {
 public:
  Warner(const QString& path, bool enabled) : path_(path), enabled_(enabled) {}
  void operator()(int line, const QString& text) const {
    if (enabled_)
      qCWarning(lcReelcraft).noquote()
          << QStringLiteral("%1:%2: %3").arg(path_).arg(line).arg(text);
  }

 private:
  const QString& path_;
  bool enabled_;
};

// Reads a quoted string starting at text[pos] == '"', unescaping \\ and \".
// Returns the string and moves pos past the closing quote; nullopt when the
// quote is not closed.
std::optional<QString> readQuoted(QStringView text, qsizetype& pos) {
  QString result;
  for (qsizetype i = pos + 1; i < text.size(); ++i) {
    if (text[i] == u'\\' && i + 1 < text.size()) {
      result += text[++i];
    } else if (text[i] == u'"') {
      pos = i + 1;
      return result;
    } else {
      result += text[i];
    }
  }
  return std::nullopt;
}

QString quoted(const QString& text) {
  QString result = QStringLiteral("\"");
  for (const QChar c : text) {
    if (c == u'\\' || c == u'"') result += u'\\';
    result += c;
  }
  return result + u'"';
}

// Splits a value line into its name and data; nullopt when it is not one.
std::optional<NamedValue> splitValue(QStringView line) {
  qsizetype pos = 0;
  QString name;
  if (line.startsWith(u'@')) {
    name = QStringLiteral("@");
    pos = 1;
  } else if (line.startsWith(u'"')) {
    std::optional<QString> quotedName = readQuoted(line, pos);
    if (!quotedName) return std::nullopt;
    name = *quotedName;
  } else {
    return std::nullopt;
  }
  while (pos < line.size() && line[pos].isSpace()) ++pos;
  if (pos >= line.size() || line[pos] != u'=') return std::nullopt;
  return NamedValue{name, line.mid(pos + 1).trimmed().toString()};
}

Encoding detectEncoding(QByteArrayView bytes) {
  if (bytes.startsWith("\xFF\xFE")) return Encoding::Utf16LittleEndian;
  if (bytes.startsWith("\xFE\xFF")) return Encoding::Utf16BigEndian;
  return Encoding::Utf8;
}

// The file cut into physical lines, each with its line end.
std::vector<QByteArray> splitLines(QByteArrayView bytes, Encoding encoding) {
  const qsizetype unit = encoding == Encoding::Utf8 ? 1 : 2;
  const char* newline = encoding == Encoding::Utf8                ? "\n"
                        : encoding == Encoding::Utf16LittleEndian ? "\n\0"
                                                                  : "\0\n";
  std::vector<QByteArray> lines;
  qsizetype begin = 0;
  for (qsizetype i = 0; i + unit <= bytes.size(); i += unit) {
    if (std::memcmp(bytes.data() + i, newline, size_t(unit)) != 0) continue;
    lines.push_back(bytes.sliced(begin, i + unit - begin).toByteArray());
    begin = i + unit;
  }
  if (begin < bytes.size()) lines.push_back(bytes.sliced(begin).toByteArray());
  return lines;
}

// A line's text, its line end included. A UTF-8 line that does not decode is
// read as Latin-1, the encoding of older registry exports.
QString decodeLine(QByteArrayView raw, Encoding encoding) {
  if (encoding == Encoding::Utf8) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(raw);
    return utf8.hasError() ? QString::fromLatin1(raw) : text;
  }
  QString text(raw.size() / 2, Qt::Uninitialized);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char* unit = raw.data() + 2 * i;
    text[i] = QChar(encoding == Encoding::Utf16LittleEndian ? qFromLittleEndian<quint16>(unit)
                                                            : qFromBigEndian<quint16>(unit));
  }
  return text;
}

QByteArray encodeLine(const QString& text, Encoding encoding) {
  if (encoding == Encoding::Utf8) return text.toUtf8();
  QByteArray bytes(text.size() * 2, Qt::Uninitialized);
  for (qsizetype i = 0; i < text.size(); ++i) {
    char* unit = bytes.data() + 2 * i;
    if (encoding == Encoding::Utf16LittleEndian) {
      qToLittleEndian<quint16>(text[i].unicode(), unit);
    } else {
      qToBigEndian<quint16>(text[i].unicode(), unit);
    }
  }
  return bytes;
}

// A line this program adds, encoded as the rest of the file.
Entry newEntry(const Document& document, const QString& text,
               std::optional<NamedValue> value = std::nullopt) {
  return {encodeLine(text + document.lineEnd, document.encoding), text.trimmed(), std::move(value),
          0};
}

// A logical line that ends in a backslash before a blank line or the end of
// the file waits for a continuation: any line but a blank one put right after
// it would join it.
bool awaitsContinuation(const Entry& entry) {
  return entry.text.endsWith(u'\\') && !entry.text.startsWith(u';') && !entry.text.startsWith(u'[');
}

Document parse(QByteArrayView bytes, const Warner& warn) {
  Document document;
  document.encoding = detectEncoding(bytes);
  // Half a UTF-16 code unit at the end cannot be kept: lines added after it
  // would be out of step.
  if (document.encoding != Encoding::Utf8) bytes = bytes.first(bytes.size() & ~qsizetype(1));
  const std::vector<QByteArray> lines = splitLines(bytes, document.encoding);
  std::vector<QString> texts;
  // The lines this program adds end in CRLF when every line does.
  bool someLineEnds = false, allCrLf = true;
  for (const QByteArray& line : lines) {
    QString text = decodeLine(line, document.encoding);
    if (texts.empty() && text.startsWith(QChar::ByteOrderMark)) text.remove(0, 1);
    if (text.endsWith(u'\n')) {
      text.chop(1);
      someLineEnds = true;
      allCrLf = allCrLf && text.endsWith(u'\r');
      if (text.endsWith(u'\r')) text.chop(1);
    }
    texts.push_back(std::move(text));
  }
  if (someLineEnds && allCrLf) document.lineEnd = QStringLiteral("\r\n");

  bool beforeFirstLine = true;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::vector<Entry>& entries =
        document.sections.empty() ? document.preamble : document.sections.back().entries;
    Entry entry{lines[i], texts[i].trimmed(), std::nullopt, int(i + 1)};
    const bool first = beforeFirstLine && !entry.text.isEmpty();
    if (first) beforeFirstLine = false;
    if (entry.text.isEmpty() || entry.text.startsWith(u';') ||
        (first && (entry.text == kHeader || entry.text == kOldHeader))) {
      entries.push_back(std::move(entry));
      continue;
    }
    if (entry.text.startsWith(u'[')) {
      const bool closed = entry.text.endsWith(u']');
      if (!closed) warn(entry.lineNumber, QStringLiteral("section name not closed"));
      QString name = closed ? entry.text.mid(1, entry.text.size() - 2) : entry.text;
      document.sections.push_back({std::move(entry), std::move(name), {}});
      continue;
    }
    // A value, perhaps continued over the following lines; a blank line ends
    // it all the same.
    QString logical = entry.text;
    while (logical.endsWith(u'\\') && i + 1 < lines.size() && !texts[i + 1].trimmed().isEmpty()) {
      logical.chop(1);
      entry.raw += lines[++i];
      logical += texts[i].trimmed();
    }
    entry.text = logical;
    std::optional<NamedValue> value = splitValue(logical);
    if (!value) {
      warn(entry.lineNumber, QStringLiteral("cannot be read; ignored"));
    } else if (document.sections.empty()) {
      warn(entry.lineNumber, QStringLiteral("value outside any section; ignored"));
    } else {
      entry.value = std::move(value);
    }
    entries.push_back(std::move(entry));
  }
  return document;
}

QByteArray serialise(const Document& document) {
  QByteArray bytes;
  for (const Entry& entry : document.preamble) bytes += entry.raw;
  for (const Section& section : document.sections) {
    bytes += section.header.raw;
    for (const Entry& entry : section.entries) bytes += entry.raw;
  }
  return bytes;
}

bool isOptions(const Section& section) {
  return section.name.compare(kSection, Qt::CaseInsensitive) == 0;
}

bool hasOptions(const Document& document) {
  return std::any_of(document.sections.begin(), document.sections.end(), isOptions);
}

// ---------------------------------------------------------------------------
// Typed values.

struct Value {
  enum Kind { String, Dword, Binary, Other } kind = Other;
  QString string;
  quint32 dword = 0;
  QByteArray bytes;
};

std::optional<Value> decode(QStringView data) {
  if (data.startsWith(u'"')) {
    qsizetype pos = 0;
    std::optional<QString> text = readQuoted(data, pos);
    if (!text || pos != data.size()) return std::nullopt;
    return Value{Value::String, *text, 0, {}};
  }
  if (data.startsWith(QLatin1String("dword:"))) {
    const QStringView digits = data.mid(6);
    bool ok = false;
    const quint32 number = digits.toUInt(&ok, 16);
    if (!ok || digits.isEmpty() || digits.size() > 8 || digits.startsWith(u'+'))
      return std::nullopt;
    return Value{Value::Dword, {}, number, {}};
  }
  if (data.startsWith(QLatin1String("hex:"))) {
    QByteArray bytes;
    const QStringView list = data.mid(4).trimmed();
    if (!list.isEmpty()) {
      for (const QStringView part : list.split(u',')) {
        bool ok = false;
        const uint byte = part.trimmed().toUInt(&ok, 16);
        if (!ok || byte > 0xFF) return std::nullopt;
        bytes.append(char(byte));
      }
    }
    return Value{Value::Binary, {}, 0, bytes};
  }
  if (data.startsWith(QLatin1String("hex(")) || data == u'-') return Value{};
  return std::nullopt;
}

QString encodeDword(quint32 number) {
  return QStringLiteral("dword:%1").arg(number, 8, 16, QLatin1Char('0'));
}

QString encodeBinary(const QByteArray& bytes) {
  QStringList parts;
  for (const char byte : bytes)
    parts += QStringLiteral("%1").arg(uchar(byte), 2, 16, QLatin1Char('0'));
  return QStringLiteral("hex:") + parts.join(u',');
}

// ---------------------------------------------------------------------------
// The one table of settings: the key of each value and where it lives; the
// type of the member decides the value's form, its initialiser the default.

using Member =
    std::variant<float Settings::*, int Settings::*, bool Settings::*, QString Settings::*>;

struct Field {
  const char* key;
  Member member;
};

const Field kFields[] = {
    {"TimePhoto", &Settings::timePhoto},
    {"TimeTrans", &Settings::timeTrans},
    {"RandomTrans", &Settings::randomTrans},
    {"TransEffect", &Settings::transEffect},
    {"ResX", &Settings::resX},
    {"ResY", &Settings::resY},
    {"FileName", &Settings::fileName},
    {"AVICodec", &Settings::aviCodec},
    {"FrameRate", &Settings::frameRate},
    {"ShowThumb", &Settings::showThumb},
};

bool isFloat(const Field& field) {
  return std::holds_alternative<float Settings::*>(field.member);
}

bool names(const Entry& entry, const char* key) {
  return entry.value && entry.value->name.compare(QLatin1String(key), Qt::CaseInsensitive) == 0;
}

template <typename... F>
struct Overloaded : F... {
  using F::operator()...;
};

std::optional<int> readInteger(const Value& value) {
  if (value.kind == Value::Dword) return int(value.dword);
  if (value.kind == Value::String) {
    bool ok = false;
    const int number = value.string.trimmed().toInt(&ok, 10);
    if (ok) return number;
  }
  return std::nullopt;
}

// Sets the member from the stored value; false when the value does not fit
// the member's form, which then keeps its default.
bool readInto(Settings& settings, const Field& field, const Value& value) {
  return std::visit(Overloaded{
                        [&](float Settings::*member) {
                          if (value.kind != Value::Binary || value.bytes.size() != 8) return false;
                          settings.*member =
                              float(qFromLittleEndian<double>(value.bytes.constData()));
                          return true;
                        },
                        [&](int Settings::*member) {
                          const std::optional<int> number = readInteger(value);
                          if (number) settings.*member = *number;
                          return number.has_value();
                        },
                        [&](bool Settings::*member) {
                          const std::optional<int> number = readInteger(value);
                          if (number) settings.*member = *number != 0;
                          return number.has_value();
                        },
                        [&](QString Settings::*member) {
                          if (value.kind != Value::String) return false;
                          settings.*member = value.string;
                          return true;
                        },
                    },
                    field.member);
}

// The stored form of the member. An integer already stored as a string stays
// a string.
QString encode(const Settings& settings, const Field& field, bool storedAsString) {
  return std::visit(
      Overloaded{
          [&](float Settings::*member) {
            QByteArray bytes(8, '\0');
            qToLittleEndian<double>(double(settings.*member), bytes.data());
            return encodeBinary(bytes);
          },
          [&](int Settings::*member) {
            const int number = settings.*member;
            return storedAsString ? quoted(QString::number(number)) : encodeDword(quint32(number));
          },
          [&](bool Settings::*member) {
            return quoted(settings.*member ? QStringLiteral("1") : QStringLiteral("0"));
          },
          [&](QString Settings::*member) { return quoted(settings.*member); },
      },
      field.member);
}

// ---------------------------------------------------------------------------
// Reading and writing the file.

// The file's bytes; none when the file does not exist yet.
std::optional<QByteArray> readBytes(const QString& path, QString* error) {
  QFile file(path);
  if (!file.exists()) return QByteArray();
  if (!file.open(QIODevice::ReadOnly)) {
    *error = file.errorString();
    return std::nullopt;
  }
  return file.readAll();
}

bool writeDocument(const QString& path, const Document& document, QString* error) {
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
    *error = QStringLiteral("cannot create the folder %1").arg(QFileInfo(path).absolutePath());
    return false;
  }
  try {
    replaceFile(path, serialise(document), QStringLiteral("write the settings file"));
  } catch (const MediaError& e) {
    *error = e.reason();
    return false;
  }
  return true;
}

// A value line as this program writes it.
Entry valueEntry(const Document& document, const QString& name, const QString& data) {
  return newEntry(document, quoted(name) + QLatin1Char('=') + data, NamedValue{name, data});
}

// Gives the line a line end, before a line is added after it.
void endLine(const Document& document, Entry& entry) {
  if (!decodeLine(entry.raw, document.encoding).endsWith(u'\n'))
    entry.raw += encodeLine(document.lineEnd, document.encoding);
}

// The last line of the file; null when it is empty.
Entry* lastEntry(Document& document) {
  if (!document.sections.empty()) {
    Section& section = document.sections.back();
    return section.entries.empty() ? &section.header : &section.entries.back();
  }
  return document.preamble.empty() ? nullptr : &document.preamble.back();
}

// The last section of ours, added at the end of the file when there is none:
// after the export's header in a new file, after a blank line in another.
Section& optionsSection(Document& document) {
  for (auto it = document.sections.rbegin(); it != document.sections.rend(); ++it) {
    if (isOptions(*it)) return *it;
  }
  Entry* last = lastEntry(document);
  std::vector<Entry>& lines =
      document.sections.empty() ? document.preamble : document.sections.back().entries;
  if (!last) {
    lines.push_back(newEntry(document, kHeader));
    lines.push_back(newEntry(document, QString()));
  } else {
    endLine(document, *last);
    // A blank line also ends a line that waits for its continuation.
    if (!last->text.isEmpty()) lines.push_back(newEntry(document, QString()));
  }
  document.sections.push_back({newEntry(document, QLatin1Char('[') + kSection + QLatin1Char(']')),
                               kSection,
                               {newEntry(document, QString())}});
  return document.sections.back();
}

// Adds a value to the section after its last line that is not blank.
void addValue(Document& document, Section& section, Entry entry) {
  std::vector<Entry>& entries = section.entries;
  auto at = entries.end();
  while (at != entries.begin() && std::prev(at)->text.isEmpty()) --at;
  // A line that waits for its continuation stays last: the added line would
  // become part of it.
  if (at != entries.begin() && awaitsContinuation(*std::prev(at))) --at;
  endLine(document, at == entries.begin() ? section.header : *std::prev(at));
  entries.insert(at, std::move(entry));
}

// Deletes the floats (TimePhoto, TimeTrans) stored as dwords; true when there was one.
bool deleteFloatsStoredAsDwords(Document& document) {
  bool deleted = false;
  for (Section& section : document.sections) {
    if (!isOptions(section)) continue;
    deleted |=
        std::erase_if(section.entries, [](const Entry& entry) {
          return std::any_of(std::begin(kFields), std::end(kFields), [&](const Field& field) {
            if (!isFloat(field) || !names(entry, field.key)) return false;
            const std::optional<Value> value = decode(entry.value->data);
            return value && value->kind == Value::Dword;
          });
        }) > 0;
  }
  return deleted;
}

// The bounds a number must keep to (those of a conversion, and the effect
// numbers); nullopt for the members that have none.
struct Bounds {
  double min, max;
};
std::optional<Bounds> boundsOf(const Member& member) {
  if (member == Member(&Settings::timePhoto) || member == Member(&Settings::timeTrans))
    return Bounds{0, kMaxDuration};
  if (member == Member(&Settings::resX) || member == Member(&Settings::resY))
    return Bounds{1, kMaxFrameSide};
  if (member == Member(&Settings::frameRate)) return Bounds{kMinFrameRate, kMaxFrameRate};
  if (member == Member(&Settings::transEffect)) return Bounds{0, kEffectCount};
  return std::nullopt;
}

// Why the member's value is out of its bounds, or empty.
QString boundsProblem(const Settings& settings, const Field& field) {
  const std::optional<Bounds> bounds = boundsOf(field.member);
  if (!bounds) return {};
  const double value =
      std::visit(Overloaded{[&](float Settings::*member) { return double(settings.*member); },
                            [&](int Settings::*member) { return double(settings.*member); },
                            [](auto) { return 0.0; }},
                 field.member);
  if (value >= bounds->min && value <= bounds->max) return {};  // NaN is not
  return QStringLiteral("is %1, not within %2 to %3")
      .arg(QString::number(value, 'g', 10), QString::number(bounds->min, 'g', 10),
           QString::number(bounds->max, 'g', 10));
}

QString defaultText(const Field& field) {
  const Settings defaults;
  return std::visit(
      Overloaded{[&](float Settings::*member) { return QString::number(defaults.*member); },
                 [&](int Settings::*member) { return QString::number(defaults.*member); },
                 [](auto) { return QString(); }},
      field.member);
}

// Later lines override earlier ones, as when a registry export is imported.
Settings readSettings(const Document& document, const Warner& warn) {
  Settings settings;
  for (const Section& section : document.sections) {
    if (!isOptions(section)) continue;
    for (const Entry& entry : section.entries) {
      for (const Field& field : kFields) {
        if (!names(entry, field.key)) continue;
        const std::optional<Value> value = decode(entry.value->data);
        QString problem = QStringLiteral("cannot be read");
        if (value && readInto(settings, field, *value)) {
          problem = boundsProblem(settings, field);
          if (problem.isEmpty()) continue;
        }
        const QString fallback = defaultText(field);
        warn(entry.lineNumber,
             QStringLiteral("\"%1\" %2; its default%3 is used")
                 .arg(QLatin1String(field.key), problem,
                      fallback.isEmpty() ? QString() : QLatin1Char(' ') + fallback));
        std::visit([&](auto member) { settings.*member = Settings().*member; }, field.member);
      }
    }
  }
  return settings;
}

}  // namespace

QString Settings::defaultVideoFileName() {
  const QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
  const QString folder = !videos.isEmpty() && QFileInfo(videos).isDir() ? videos : QDir::homePath();
  return folder + QStringLiteral("/photo.avi");
}

QString SettingsStore::defaultFilePath() {
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
  return base + QStringLiteral("/Quillbyte/Reelcraft.reg");
}

SettingsStore::SettingsStore(QString filePath) : filePath_(std::move(filePath)) {}

namespace {

// Makes sure the section exists and deletes the floats stored as dwords, so
// that their defaults apply and are saved in the right form; true when that
// changed the document.
bool prepare(Document& document) {
  const bool added = !hasOptions(document);
  optionsSection(document);
  return deleteFloatsStoredAsDwords(document) || added;
}

// Writes the ten values into the section, replacing the lines that hold them.
void store(Document& document, const Settings& settings) {
  optionsSection(document);
  for (const Field& field : kFields) {
    bool stored = false;
    for (Section& section : document.sections) {
      if (!isOptions(section)) continue;
      for (Entry& entry : section.entries) {
        if (!names(entry, field.key)) continue;
        const std::optional<Value> old = decode(entry.value->data);
        entry = valueEntry(document, entry.value->name,
                           encode(settings, field, old && old->kind == Value::String));
        stored = true;
      }
    }
    if (!stored) {
      addValue(document, optionsSection(document),
               valueEntry(document, QLatin1String(field.key), encode(settings, field, false)));
    }
  }
}

}  // namespace

Settings SettingsStore::readFrom(QByteArrayView file, const QString& fileName) {
  const Warner warn(fileName, true);
  Document document = parse(file, warn);
  prepare(document);
  return readSettings(document, warn);
}

QByteArray SettingsStore::writeInto(QByteArrayView file, const Settings& settings) {
  Document document = parse(file, Warner(QString(), false));
  store(document, settings);
  return serialise(document);
}

Settings SettingsStore::load() const {
  const Warner warn(filePath_, true);
  QString error;
  const std::optional<QByteArray> bytes = readBytes(filePath_, &error);
  if (!bytes) {
    qCWarning(lcReelcraft).noquote()
        << QStringLiteral("Cannot read the settings file %1: %2; using the defaults")
               .arg(filePath_, error);
    return Settings();
  }
  Document document = parse(*bytes, warn);
  if (prepare(document) && !writeDocument(filePath_, document, &error)) {
    qCWarning(lcReelcraft).noquote()
        << QStringLiteral("Cannot write the settings file %1: %2; it stays as it was")
               .arg(filePath_, error);
  }
  return readSettings(document, warn);
}

void SettingsStore::save(const Settings& settings) const {
  QString error;
  const std::optional<QByteArray> bytes = readBytes(filePath_, &error);
  if (!bytes) {
    throw SettingsError(
        QStringLiteral("Cannot read the settings file %1: %2").arg(filePath_, error).toStdString());
  }
  Document document = parse(*bytes, Warner(filePath_, false));
  store(document, settings);
  if (!writeDocument(filePath_, document, &error)) {
    throw SettingsError(
        QStringLiteral("Cannot save the settings to %1: %2; the file stays as it was")
            .arg(filePath_, error)
            .toStdString());
  }
}

}  // namespace reelcraft
