#include "app/registry_file.h"

#include <QStringDecoder>
#include <QStringList>
#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace reelcraft {

// ---------------------------------------------------------------------------
// Names and the text forms of values.

namespace {

const QString kHeader = QStringLiteral("Windows Registry Editor Version 5.00");
const QString kOldHeader = QStringLiteral("REGEDIT4");

bool sameName(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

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

std::optional<RegistryValue> decode(QStringView data) {
  if (data.startsWith(u'"')) {
    qsizetype pos = 0;
    std::optional<QString> text = readQuoted(data, pos);
    if (!text || pos != data.size()) return std::nullopt;
    return RegistryValue{RegistryValue::String, *text, 0, {}};
  }
  if (data.startsWith(QLatin1String("dword:"))) {
    const QStringView digits = data.mid(6);
    bool ok = false;
    const quint32 number = digits.toUInt(&ok, 16);
    if (!ok || digits.isEmpty() || digits.size() > 8 || digits.startsWith(u'+'))
      return std::nullopt;
    return RegistryValue{RegistryValue::Dword, {}, number, {}};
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
    return RegistryValue{RegistryValue::Binary, {}, 0, bytes};
  }
  if (data.startsWith(QLatin1String("hex(")) || data == u'-') return RegistryValue{};
  return std::nullopt;
}

QString encode(const RegistryValue& value) {
  switch (value.kind) {
    case RegistryValue::String:
      return quoted(value.string);
    case RegistryValue::Dword:
      return QStringLiteral("dword:%1").arg(value.dword, 8, 16, QLatin1Char('0'));
    case RegistryValue::Binary: {
      QStringList parts;
      for (const char byte : value.bytes)
        parts += QStringLiteral("%1").arg(uchar(byte), 2, 16, QLatin1Char('0'));
      return QStringLiteral("hex:") + parts.join(u',');
    }
    case RegistryValue::Other:  // read and kept, never written afresh
      break;
  }
  return QStringLiteral("-");
}

}  // namespace

// ---------------------------------------------------------------------------
// The document: its lines as they were read, and their encodings.

namespace registry_detail {

enum class Encoding { Utf8, Utf16LittleEndian, Utf16BigEndian };

struct NamedValue {
  QString name;
  QString data;  // what follows "=", continuations joined
};

// One logical line: a value ("name"=data, continued over several physical
// lines when it ends in a backslash), a blank line, a comment, a section
// header or a line that cannot be read.
struct Entry {
  QByteArray raw;                   // its physical lines as in the file, line ends included
  QString text;                     // decoded, continuations joined, trimmed
  std::optional<NamedValue> value;  // none for anything but a value in a section
  int lineNumber = 0;               // 0 for a line this program added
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

namespace {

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

}  // namespace

// ---------------------------------------------------------------------------
// Reading the document, and changing it a line at a time.

namespace {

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

Document parse(QByteArrayView bytes, const RegistryFile::Warn& warn) {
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
      if (!closed && warn) warn(entry.lineNumber, QStringLiteral("section name not closed"));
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
      if (warn) warn(entry.lineNumber, QStringLiteral("cannot be read; ignored"));
    } else if (document.sections.empty()) {
      if (warn) warn(entry.lineNumber, QStringLiteral("value outside any section; ignored"));
    } else {
      entry.value = std::move(value);
    }
    entries.push_back(std::move(entry));
  }
  return document;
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

// The last section named `name`, added at the end of the file when there is
// none.
Section& lastSection(Document& document, const QString& name) {
  for (auto it = document.sections.rbegin(); it != document.sections.rend(); ++it) {
    if (sameName(it->name, name)) return *it;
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
  document.sections.push_back({newEntry(document, QLatin1Char('[') + name + QLatin1Char(']')),
                               name,
                               {newEntry(document, QString())}});
  return document.sections.back();
}

// Adds a value to the section after its last line that is not blank.
void addValue(const Document& document, Section& section, Entry entry) {
  std::vector<Entry>& entries = section.entries;
  auto at = entries.end();
  while (at != entries.begin() && std::prev(at)->text.isEmpty()) --at;
  // A line that waits for its continuation stays last: the added line would
  // become part of it.
  if (at != entries.begin() && awaitsContinuation(*std::prev(at))) --at;
  endLine(document, at == entries.begin() ? section.header : *std::prev(at));
  entries.insert(at, std::move(entry));
}

// A value line as this program writes it.
Entry valueEntry(const Document& document, const QString& name, const RegistryValue& value) {
  const QString data = encode(value);
  return newEntry(document, quoted(name) + QLatin1Char('=') + data, NamedValue{name, data});
}

RegistryEntry entryOf(const Entry& entry) {
  return {entry.value->name, entry.lineNumber, decode(entry.value->data)};
}

}  // namespace

}  // namespace registry_detail

using namespace registry_detail;

RegistryFile::RegistryFile(QByteArrayView bytes, const Warn& warn)
    : document_(std::make_unique<Document>(parse(bytes, warn))) {}

RegistryFile::~RegistryFile() = default;

QByteArray RegistryFile::bytes() const {
  QByteArray bytes;
  for (const Entry& entry : document_->preamble) bytes += entry.raw;
  for (const Section& section : document_->sections) {
    bytes += section.header.raw;
    for (const Entry& entry : section.entries) bytes += entry.raw;
  }
  return bytes;
}

std::vector<RegistryEntry> RegistryFile::values(const QString& section) const {
  std::vector<RegistryEntry> values;
  for (const Section& s : document_->sections) {
    if (!sameName(s.name, section)) continue;
    for (const Entry& entry : s.entries)
      if (entry.value) values.push_back(entryOf(entry));
  }
  return values;
}

bool RegistryFile::addSection(const QString& section) {
  const bool added = std::none_of(document_->sections.begin(), document_->sections.end(),
                                  [&](const Section& s) { return sameName(s.name, section); });
  lastSection(*document_, section);
  return added;
}

bool RegistryFile::removeValues(const QString& section,
                                const std::function<bool(const RegistryEntry&)>& which) {
  bool removed = false;
  for (Section& s : document_->sections) {
    if (!sameName(s.name, section)) continue;
    removed |= std::erase_if(s.entries, [&](const Entry& entry) {
                 return entry.value && which(entryOf(entry));
               }) > 0;
  }
  return removed;
}

void RegistryFile::setValue(
    const QString& section, const QString& name,
    const std::function<RegistryValue(const std::optional<RegistryValue>& old)>& make) {
  bool set = false;
  for (Section& s : document_->sections) {
    if (!sameName(s.name, section)) continue;
    for (Entry& entry : s.entries) {
      if (!entry.value || !sameName(entry.value->name, name)) continue;
      entry = valueEntry(*document_, entry.value->name, make(decode(entry.value->data)));
      set = true;
    }
  }
  if (!set) {
    addValue(*document_, lastSection(*document_, section),
             valueEntry(*document_, name, make(std::nullopt)));
  }
}

}  // namespace reelcraft
