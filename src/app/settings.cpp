#include "app/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>
#include <QtEndian>
#include <algorithm>
#include <optional>
#include <variant>
#include <vector>

#include "app/conversion_check.h"
#include "effects/effects.h"

namespace reelcraft {

namespace {

// ---------------------------------------------------------------------------
// The file: a registry export in UTF-8.

const QString kHeader = QStringLiteral("Windows Registry Editor Version 5.00");
const QString kOldHeader = QStringLiteral("REGEDIT4");
const QString kSection =
    QStringLiteral("HKEY_CURRENT_USER\\Software\\Quillbyte\\Reelcraft\\Options");

// One logical line of a section: a value ("name"=data, continued over several
// physical lines when it ends in a backslash), a blank line or a comment.
// Lines that are not ours are written back exactly as they were read.
struct NamedValue {
  QString name;
  QString data;  // what follows "=", continuations joined
};

struct Entry {
  QStringList lines;                // as in the file
  std::optional<NamedValue> value;  // none for blank lines and comments
  int lineNumber = 0;
};

struct Section {
  QString headerLine;  // "[...]" as in the file
  QString name;
  std::vector<Entry> entries;
};

struct Document {
  std::vector<Entry> preamble;  // comments before the first section
  std::vector<Section> sections;
};

class Warner {
 public:
  Warner(const QString& path, bool enabled) : path_(path), enabled_(enabled) {}
  void operator()(int line, const QString& text) const {
    if (enabled_)
      qWarning().noquote() << QStringLiteral("%1:%2: %3").arg(path_).arg(line).arg(text);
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

Document parse(const QString& text, const Warner& warn) {
  Document document;
  QStringList lines = text.split(u'\n');
  for (QString& line : lines) {
    if (line.endsWith(u'\r')) line.chop(1);
  }
  qsizetype i = 0;
  // The header line, when present, is not kept: it is always written afresh.
  while (i < lines.size() && lines[i].trimmed().isEmpty()) ++i;
  if (i < lines.size()) {
    const QString first = lines[i].trimmed();
    if (first == kHeader || first == kOldHeader) {
      ++i;
    } else if (!first.startsWith(u'[')) {
      warn(int(i + 1), QStringLiteral("not a registry export header; line ignored"));
      ++i;
    }
  }

  for (; i < lines.size(); ++i) {
    const int lineNumber = int(i + 1);
    const QString trimmed = lines[i].trimmed();
    std::vector<Entry>& entries =
        document.sections.empty() ? document.preamble : document.sections.back().entries;
    if (trimmed.startsWith(u'[')) {
      if (!trimmed.endsWith(u']')) warn(lineNumber, QStringLiteral("section name not closed"));
      const QString name = trimmed.endsWith(u']') ? trimmed.mid(1, trimmed.size() - 2) : trimmed;
      document.sections.push_back({lines[i], name, {}});
      continue;
    }
    if (trimmed.isEmpty() || trimmed.startsWith(u';')) {
      entries.push_back({{lines[i]}, std::nullopt, lineNumber});
      continue;
    }
    // A value, perhaps continued over the following lines.
    Entry entry{{lines[i]}, std::nullopt, lineNumber};
    QString logical = trimmed;
    while (logical.endsWith(u'\\') && i + 1 < lines.size()) {
      logical.chop(1);
      entry.lines.append(lines[++i]);
      logical += lines[i].trimmed();
    }
    entry.value = splitValue(logical);
    if (!entry.value) {
      warn(lineNumber, QStringLiteral("cannot be read; ignored"));
      continue;
    }
    if (document.sections.empty()) {
      warn(lineNumber, QStringLiteral("value outside any section; ignored"));
      continue;
    }
    entries.push_back(std::move(entry));
  }

  // Blank lines ending the preamble and the sections are the separators the
  // writer puts back.
  const auto dropTrailingBlanks = [](std::vector<Entry>& entries) {
    while (!entries.empty() && !entries.back().value &&
           entries.back().lines.join(QString()).trimmed().isEmpty()) {
      entries.pop_back();
    }
  };
  dropTrailingBlanks(document.preamble);
  for (Section& section : document.sections) dropTrailingBlanks(section.entries);
  return document;
}

QString serialise(const Document& document) {
  QStringList out{kHeader};
  const auto append = [&](const std::vector<Entry>& entries) {
    for (const Entry& entry : entries) out += entry.lines;
  };
  append(document.preamble);
  for (const Section& section : document.sections) {
    out += QString();
    out += section.headerLine;
    append(section.entries);
  }
  out += QString();
  return out.join(u'\n') + u'\n';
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

// The file's document; an empty one when the file does not exist yet.
std::optional<Document> readDocument(const QString& path, const Warner& warn, QString* error) {
  QFile file(path);
  if (!file.exists()) return Document{};
  if (!file.open(QIODevice::ReadOnly)) {
    *error = file.errorString();
    return std::nullopt;
  }
  return parse(QString::fromUtf8(file.readAll()), warn);
}

// Replaces the file atomically: a temporary file in the same folder, flushed
// and renamed over it.
bool writeDocument(const QString& path, const Document& document, QString* error) {
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
    *error = QStringLiteral("cannot create the folder %1").arg(QFileInfo(path).absolutePath());
    return false;
  }
  QSaveFile file(path);
  const QByteArray bytes = serialise(document).toUtf8();
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    *error = file.errorString();
    return false;
  }
  return true;
}

// A value line as this program writes it.
Entry valueEntry(const QString& name, const QString& data) {
  return {{quoted(name) + QLatin1Char('=') + data}, NamedValue{name, data}, 0};
}

Section& optionsSection(Document& document) {
  for (auto it = document.sections.rbegin(); it != document.sections.rend(); ++it) {
    if (isOptions(*it)) return *it;
  }
  document.sections.push_back({QLatin1Char('[') + kSection + QLatin1Char(']'), kSection, {}});
  return document.sections.back();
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

Settings SettingsStore::load() const {
  const Warner warn(filePath_, true);
  QString error;
  std::optional<Document> document = readDocument(filePath_, warn, &error);
  if (!document) {
    qWarning().noquote() << QStringLiteral(
                                "Cannot read the settings file %1: %2; using the defaults")
                                .arg(filePath_, error);
    return Settings();
  }

  // The section exists from the first start on; floats stored as dwords are
  // deleted, so that their defaults apply and are saved in the right form.
  bool changed = !hasOptions(*document);
  optionsSection(*document);
  changed = deleteFloatsStoredAsDwords(*document) || changed;
  if (changed && !writeDocument(filePath_, *document, &error)) {
    qWarning().noquote()
        << QStringLiteral("Cannot write the settings file %1: %2").arg(filePath_, error);
  }
  return readSettings(*document, warn);
}

void SettingsStore::save(const Settings& settings) const {
  QString error;
  std::optional<Document> document = readDocument(filePath_, Warner(filePath_, false), &error);
  if (!document) {
    throw SettingsError(
        QStringLiteral("Cannot read the settings file %1: %2").arg(filePath_, error).toStdString());
  }
  optionsSection(*document);
  for (const Field& field : kFields) {
    bool stored = false;
    for (Section& section : document->sections) {
      if (!isOptions(section)) continue;
      for (Entry& entry : section.entries) {
        if (!names(entry, field.key)) continue;
        const std::optional<Value> old = decode(entry.value->data);
        entry = valueEntry(entry.value->name,
                           encode(settings, field, old && old->kind == Value::String));
        stored = true;
      }
    }
    if (!stored) {
      optionsSection(*document).entries.push_back(
          valueEntry(QLatin1String(field.key), encode(settings, field, false)));
    }
  }
  if (!writeDocument(filePath_, *document, &error)) {
    throw SettingsError(
        QStringLiteral("Cannot save the settings to %1: %2").arg(filePath_, error).toStdString());
  }
}

}  // namespace reelcraft
