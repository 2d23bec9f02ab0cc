#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace reelcraft {

namespace registry_detail {
struct Document;
}

// The data of one value as a registry export writes it:
//   "text"                    String, \\ and \" escaped
//   dword:00000005            Dword, 8 hex digits
//   hex:00,00,00,00,00,00,20,40   Binary
// and the other forms (hex(n):..., "-"), which are kept as they stand.
struct RegistryValue {
  enum Kind { String, Dword, Binary, Other };
  Kind kind = Other;
  QString string;
  quint32 dword = 0;
  QByteArray bytes;
};

// A value line of a section: its name as written, its line number and what it
// holds (none when its data cannot be read).
struct RegistryEntry {
  QString name;
  int line = 0;
  std::optional<RegistryValue> value;
};

// A text file in the form of a registry export: an optional header line,
// then sections ("[name]") of values ("name"=data, continued over several
// lines when a line ends in a backslash), with blank lines and comments
// (";") anywhere. It is UTF-8 (a line that does not decode is read as
// Latin-1), or UTF-16 with a byte order mark as the registry editor exports
// it.
//
// Every line is kept as the bytes it was read as, so that whatever is not
// changed (other sections and values, comments, lines before the first
// section, bytes in another encoding) is written back exactly; only the
// lines changed or added are encoded afresh, in the file's own encoding and
// with its own line ends. Section and value names are matched ignoring case.
class RegistryFile {
 public:
  // Told of each line that cannot be read, with its number (from 1).
  using Warn = std::function<void(int line, const QString& problem)>;

  explicit RegistryFile(QByteArrayView bytes, const Warn& warn = {});
  ~RegistryFile();
  RegistryFile(const RegistryFile&) = delete;
  RegistryFile& operator=(const RegistryFile&) = delete;

  QByteArray bytes() const;

  // Every value of every section named `section`, in the file's order.
  std::vector<RegistryEntry> values(const QString& section) const;

  // Adds the section at the end of the file when there is none: after the
  // export's header in a new file, after a blank line in another. True when
  // it was added.
  bool addSection(const QString& section);

  // Deletes the values of `section` for which `which` holds; true when there
  // was one.
  bool removeValues(const QString& section, const std::function<bool(const RegistryEntry&)>& which);

  // Rewrites each value named `name` in the sections named `section` with the
  // data `make` gives for what it holds, keeping the name as written. When
  // there is none, adds one (`make` given none) after the last line of the
  // last such section that is not blank, adding the section when needed.
  void setValue(const QString& section, const QString& name,
                const std::function<RegistryValue(const std::optional<RegistryValue>& old)>& make);

 private:
  std::unique_ptr<registry_detail::Document> document_;
};

}  // namespace reelcraft
