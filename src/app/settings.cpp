/*
 * Loads and saves the program's Settings as values in one section of a registry-export text file.
 * The kFields table ties each value name to a Settings member, and readInto and encode convert
 * between a member and its stored RegistryValue according to that member's type; boundsProblem
 * checks the limits once a value has been read. load and readFrom run prepare before readSettings,
 * so floats stored as dwords are gone before anything is read. save and writeInto run store, which
 * rewrites only the tabled values. The file is read through a non-blocking descriptor and written
 * whole through replaceFile.
 */
#include "app/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <type_traits>
#include <variant>

#include "app/limits.h"
#include "app/messages.h"
#include "app/registry_file.h"
#include "media/media_error.h"
#include "media/safe_file.h"

namespace reelcraft {

namespace {

// The one section every value is read from and written to; RegistryFile matches it ignoring case.
const QString kSection =
    QStringLiteral("HKEY_CURRENT_USER\\Software\\Quillbyte\\Reelcraft\\Options");

// The one table of our values: each value's name in the file, the member
// that holds it (whose type decides the value's stored form) and the bounds
// it keeps to. Its default is the member's in SettingsStore::defaults().
using Member = std::variant<float Settings::*, int Settings::*, bool Settings::*,
                            QString Settings::*, QStringList Settings::*>;

// A row of the table: key is compared to value names ignoring case, the member's pointer type
// picks the conversion, and limit, set here only for float and int members, bounds the value after
// it is read.
struct Field {
  const char* key;
  Member member;
  std::optional<Limit> limit;
};

// Row order matters: store writes the first kSeedFields rows to every file, and the rows after
// them only where they are already stored or differ from the initialisers of Settings.
const Field kFields[] = {
    {"TimePhoto", &Settings::timePhoto, kDurationLimit},
    {"TimeTrans", &Settings::timeTrans, kDurationLimit},
    {"RandomTrans", &Settings::randomTrans, std::nullopt},
    {"TransEffect", &Settings::transEffect, kEffectLimit},
    {"ResX", &Settings::resX, kFrameSideLimit},
    {"ResY", &Settings::resY, kFrameSideLimit},
    {"FileName", &Settings::fileName, std::nullopt},
    {"AVICodec", &Settings::aviCodec, std::nullopt},
    {"FrameRate", &Settings::frameRate, kFrameRateLimit},
    {"ShowThumb", &Settings::showThumb, std::nullopt},
    {"Motion", &Settings::motion, std::nullopt},
    {"Captions", &Settings::captions, std::nullopt},
    {"Quality", &Settings::quality, kQualityLimit},
    {"BitRate", &Settings::bitRate, kBitRateLimit},
    {"Music", &Settings::music, std::nullopt},
    {"MusicLoop", &Settings::musicLoop, std::nullopt},
    {"MusicFadeIn", &Settings::fadeIn, kFadeLimit},
    {"MusicFadeOut", &Settings::fadeOut, kFadeLimit},
    {"FitMusic", &Settings::fitMusic, std::nullopt},
    {"Loudness", &Settings::loudness, std::nullopt},
    {"PhotoFolder", &Settings::photoFolder, std::nullopt},
    {"ShowFolder", &Settings::showFolder, std::nullopt},
    {"RecentShows", &Settings::recentShows, std::nullopt},
    {"WindowGeometry", &Settings::windowGeometry, std::nullopt},
    {"ColumnWidths", &Settings::columnWidths, std::nullopt},
    {"PreviewScaleUp", &Settings::previewScaleUp, std::nullopt},
};

// True when the entry's name equals the field's key ignoring case, so a line "timephoto" sets
// timePhoto.
bool names(const RegistryEntry& entry, const Field& field) {
  return entry.name.compare(QLatin1String(field.key), Qt::CaseInsensitive) == 0;
}

// Merges the lambdas into one visitor, so std::visit calls the one whose parameter is the member
// pointer type the variant holds.
template <typename... F>
struct Overloaded : F... {
  using F::operator()...;
};

// A dword is cast to int, so dword ffffffff reads as -1. A string is trimmed and parsed in base
// 10, so " 640 " gives 640, while "" or "0x10" give none.
std::optional<int> readInteger(const RegistryValue& value) {
  if (value.kind == RegistryValue::Dword) return int(value.dword);
  if (value.kind == RegistryValue::String) {
    bool ok = false;
    const int number = value.string.trimmed().toInt(&ok, 10);
    if (ok) return number;
  }
  return std::nullopt;
}

// Sets the member from the stored value; false when the value does not fit
// the member's form, which then keeps its default.
bool readInto(Settings& settings, const Field& field, const RegistryValue& value) {
  // The member keeps whatever it held when false is returned; readSettings then resets it to the
  // default.
  return std::visit(Overloaded{
                        [&](float Settings::*member) {
                          // Only exactly eight bytes are accepted, read as a little-endian double
                          // and narrowed to float; a dword, a string or any other length is
                          // refused.
                          if (value.kind != RegistryValue::Binary || value.bytes.size() != 8)
                            return false;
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
                          // Any non-zero integer is true, so "2" or dword 00000002 both read as
                          // true.
                          if (number) settings.*member = *number != 0;
                          return number.has_value();
                        },
                        [&](QString Settings::*member) {
                          if (value.kind != RegistryValue::String) return false;
                          settings.*member = value.string;
                          return true;
                        },
                        [&](QStringList Settings::*member) {
                          // The string must parse as a JSON array; an empty array gives an empty
                          // list, and a string that is not an array refuses the value.
                          const QJsonDocument list = QJsonDocument::fromJson(value.string.toUtf8());
                          if (value.kind != RegistryValue::String || !list.isArray()) return false;
                          settings.*member = list.toVariant().toStringList();
                          return true;
                        },
                    },
                    field.member);
}

// A String value; the dword and bytes parts stay empty.
RegistryValue stringValue(const QString& text) {
  return {RegistryValue::String, text, 0, {}};
}

// The stored form of the member. An integer already stored as a string stays
// a string.
RegistryValue encode(const Settings& settings, const Field& field, bool storedAsString) {
  return std::visit(
      Overloaded{
          [&](float Settings::*member) {
            // Floats are widened to double and written as eight little-endian bytes, the only form
            // readInto accepts for them.
            QByteArray bytes(8, '\0');
            qToLittleEndian<double>(double(settings.*member), bytes.data());
            return RegistryValue{RegistryValue::Binary, {}, 0, bytes};
          },
          [&](int Settings::*member) {
            // The int's bits go into the dword, so -1 is written as ffffffff and readInteger reads
            // it back as -1.
            const int number = settings.*member;
            return storedAsString ? stringValue(QString::number(number))
                                  : RegistryValue{RegistryValue::Dword, {}, quint32(number), {}};
          },
          [&](bool Settings::*member) {
            // Booleans are always written as "1" or "0", even when the old line held a dword.
            return stringValue(settings.*member ? QStringLiteral("1") : QStringLiteral("0"));
          },
          [&](QString Settings::*member) { return stringValue(settings.*member); },
          [&](QStringList Settings::*member) {
            // A compact JSON array such as ["a.mp3","b.mp3"], the form readInto parses back.
            return stringValue(
                QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(settings.*member))
                                      .toJson(QJsonDocument::Compact)));
          },
      },
      field.member);
}

// Why the member's value is out of its bounds, or empty.
QString boundsProblem(const Settings& settings, const Field& field) {
  // Only float and int members are compared; for bounds 1 to 60, a value of 0.5 gives "is 0.5, not
  // within 1 to 60". Up to ten significant digits are shown.
  if (!field.limit) return {};
  const double value =
      std::visit(Overloaded{[&](float Settings::*member) { return double(settings.*member); },
                            [&](int Settings::*member) { return double(settings.*member); },
                            [](auto) { return 0.0; }},
                 field.member);
  if (field.limit->contains(value)) return {};
  return QStringLiteral("is %1, not within %2 to %3")
      .arg(QString::number(value, 'g', 10), QString::number(field.limit->min, 'g', 10),
           QString::number(field.limit->max, 'g', 10));
}

// The default of a number, as the warnings give it.
QString defaultText(const Settings& defaults, const Field& field) {
  // Empty for strings, lists and booleans, so their warning then reads only "its default is used".
  return std::visit(
      Overloaded{[&](float Settings::*member) { return QString::number(defaults.*member); },
                 [&](int Settings::*member) { return QString::number(defaults.*member); },
                 [](auto) { return QString(); }},
      field.member);
}

// Prints "path:line: problem" through the lcReelcraft category. It holds the path by reference, so
// the string it is given must outlive it.
class Warner {
 public:
  explicit Warner(const QString& path) : path_(path) {}
  void operator()(int line, const QString& text) const {
    qCWarning(lcReelcraft).noquote() << QStringLiteral("%1:%2: %3").arg(path_).arg(line).arg(text);
  }

 private:
  const QString& path_;
};

// Makes sure the section exists and deletes the floats (TimePhoto,
// TimeTrans) stored as dwords, so that their defaults apply and are saved in
// the right form; true when that changed the file.
bool prepare(RegistryFile& file) {
  // Both calls are made into separate variables so that both always run; joining them with ||
  // would skip removeValues whenever a section was added. Only entries that read as a Dword and
  // whose name is a float field's key are deleted.
  const bool added = file.addSection(kSection);
  const bool deleted = file.removeValues(kSection, [](const RegistryEntry& entry) {
    return entry.value && entry.value->kind == RegistryValue::Dword &&
           std::any_of(std::begin(kFields), std::end(kFields), [&](const Field& field) {
             return std::holds_alternative<float Settings::*>(field.member) && names(entry, field);
           });
  });
  return deleted || added;
}

// Later lines override earlier ones, as when a registry export is imported.
Settings readSettings(const RegistryFile& file, const Warner& warn) {
  // Every member starts at the default, the output file name included, and each entry of the
  // section is then tried against each field in file order.
  const Settings defaults = SettingsStore::defaults();
  Settings settings = defaults;
  for (const RegistryEntry& entry : file.values(kSection)) {
    for (const Field& field : kFields) {
      if (!names(entry, field)) continue;
      // A value that cannot be read, or is out of bounds, is warned about with its line and the
      // member is reset to its default. readInto may already have written the bad value, and an
      // earlier valid line for the same name is undone as well.
      QString problem = QStringLiteral("cannot be read");
      if (entry.value && readInto(settings, field, *entry.value)) {
        problem = boundsProblem(settings, field);
        if (problem.isEmpty()) continue;
      }
      const QString fallback = defaultText(defaults, field);
      warn(entry.line, QStringLiteral("\"%1\" %2; its default%3 is used")
                           .arg(QLatin1String(field.key), problem,
                                fallback.isEmpty() ? QString() : QLatin1Char(' ') + fallback));
      // Copies the default member, whatever its type, through the member pointer the variant
      // holds.
      std::visit([&](auto member) { settings.*member = defaults.*member; }, field.member);
    }
  }
  return settings;
}

// The ten values every file gets; the later ones are written only where they
// are already stored or differ from their defaults, so that the files of
// those who never use them keep their ten lines.
constexpr std::size_t kSeedFields = 10;

bool storedOrChanged(const RegistryFile& file, const Settings& settings, const Field& field) {
  // Compared against the initialisers of Settings, not against SettingsStore::defaults(), so the
  // fileName default here is empty.
  static const Settings defaults;
  const bool changed = std::visit(
      [&](auto member) { return !(settings.*member == defaults.*member); }, field.member);
  if (changed) return true;
  // A value already present in the file is rewritten even when it equals its default; for example,
  // an empty Music list with no "Music" line is skipped.
  const std::vector<RegistryEntry> entries = file.values(kSection);
  return std::any_of(entries.begin(), entries.end(),
                     [&](const RegistryEntry& entry) { return names(entry, field); });
}

// Writes our values into the section, replacing the lines that hold them.
void store(RegistryFile& file, const Settings& settings) {
  for (std::size_t i = 0; i < std::size(kFields); ++i) {
    const Field& field = kFields[i];
    // The first ten rows are written even when they match their defaults, and setValue adds any of
    // them that is missing.
    if (i >= kSeedFields && !storedOrChanged(file, settings, field)) continue;
    file.setValue(kSection, QLatin1String(field.key), [&](const std::optional<RegistryValue>& old) {
      // When the old line held a String, an integer is written back as a string, so "640" stays
      // "640" rather than becoming a dword.
      return encode(settings, field, old && old->kind == RegistryValue::String);
    });
  }
}

// ---------------------------------------------------------------------------
// The file itself.

// Closes the descriptor it holds.
struct Descriptor {
  // The descriptor from open, or -1 when opening failed; the destructor then closes nothing.
  int fd;
  // Closes the descriptor on every return path of readBytes.
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

QString lastError() {
  // Reads errno, so it must be called straight after the call that failed.
  return QString::fromLocal8Bit(std::strerror(errno));
}

// The file's bytes; none when it does not exist yet, nullopt (with `error`
// set) when it cannot be read. Opened without blocking, so that a FIFO in its
// place does not wait for a writer, and read only when the open descriptor is
// a regular file.
std::optional<QByteArray> readBytes(const QString& path, QString* error) {
  // O_NONBLOCK keeps a FIFO from waiting for a writer; O_CLOEXEC keeps the descriptor out of child
  // processes.
  const Descriptor file{
      ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  struct stat status {};
  // A missing file gives empty bytes, which RegistryFile treats as a new file; any other open
  // failure is an error.
  if (file.fd < 0 && errno == ENOENT) return QByteArray();
  if (file.fd < 0 || ::fstat(file.fd, &status) != 0) {
    *error = lastError();
    return std::nullopt;
  }
  // Checked with fstat on the open descriptor itself, so a link to a regular file passes while a
  // FIFO or device is refused.
  if (!S_ISREG(status.st_mode)) {
    *error = QStringLiteral("it is not a regular file");
    return std::nullopt;
  }
  QByteArray bytes;
  char buffer[65536];
  // The loop reads until read returns 0 at end of file. EINTR is retried, and any other failure
  // drops what has been read so far.
  for (ssize_t got; (got = ::read(file.fd, buffer, sizeof buffer)) != 0;) {
    if (got > 0) {
      bytes.append(buffer, got);
    } else if (errno != EINTR) {
      *error = lastError();
      return std::nullopt;
    }
  }
  return bytes;
}

bool writeFile(const QString& path, const RegistryFile& file, QString* error) {
  // Creates the parent folder first, so a first save works even without a configuration folder.
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
    *error = QStringLiteral("cannot create the folder %1").arg(QFileInfo(path).absolutePath());
    return false;
  }
  try {
    // replaceFile reports failure as a MediaError, whose reason becomes the error text here.
    replaceFile(path, file.bytes(), QStringLiteral("write the settings file"));
  } catch (const MediaError& e) {
    *error = e.reason();
    return false;
  }
  return true;
}

}  // namespace

OutputOptions Settings::outputOptions() const {
  // The six music fields are gathered into the Soundtrack; the output name goes through
  // prepareOutputName rather than being used as stored.
  const Soundtrack soundtrack{music, musicLoop, fadeIn, fadeOut, fitMusic, loudness};
  return {prepareOutputName(fileName),
          aviCodec,
          frameRate,
          QSize(resX, resY),
          Quality(quality),
          bitRate,
          soundtrack};
}

QString Settings::defaultVideoFileName() {
  const QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
  // Falls back to the home folder when there is no Movies location or when it is not an existing
  // folder.
  const QString folder = !videos.isEmpty() && QFileInfo(videos).isDir() ? videos : QDir::homePath();
  return folder + QStringLiteral("/photo.avi");
}

QString SettingsStore::defaultFilePath() {
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  // An empty XDG_CONFIG_HOME counts as unset.
  if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
  return base + QStringLiteral("/Quillbyte/Reelcraft.reg");
}

SettingsStore::SettingsStore(QString filePath) : filePath_(std::move(filePath)) {}

Settings SettingsStore::defaults() {
  Settings settings;
  settings.fileName = Settings::defaultVideoFileName();
  return settings;
}

// prepare's result is ignored because no file is written here; it still drops dword floats, so the
// result matches what load would give.
Settings SettingsStore::readFrom(QByteArrayView bytes, const QString& fileName) {
  const Warner warn(fileName);
  RegistryFile file(bytes, warn);
  prepare(file);
  return readSettings(file, warn);
}

// There is no prepare step here: store adds the section itself through setValue when it is
// missing.
QByteArray SettingsStore::writeInto(QByteArrayView bytes, const Settings& settings) {
  RegistryFile file(bytes);
  store(file, settings);
  return file.bytes();
}

Settings SettingsStore::load() const {
  const Warner warn(filePath_);
  QString error;
  const std::optional<QByteArray> bytes = readBytes(filePath_, &error);
  // An unreadable file is left untouched and the defaults are returned, so load never throws.
  if (!bytes) {
    qCWarning(lcReelcraft).noquote()
        << QStringLiteral("Cannot read the settings file %1: %2; using the defaults")
               .arg(filePath_, error);
    return defaults();
  }
  RegistryFile file(*bytes, warn);
  // The file is written only when prepare changed it. A failed write only warns, and the values
  // are still read from the prepared copy in memory.
  if (prepare(file) && !writeFile(filePath_, file, &error)) {
    qCWarning(lcReelcraft).noquote()
        << QStringLiteral("Cannot write the settings file %1: %2; it stays as it was")
               .arg(filePath_, error);
  }
  return readSettings(file, warn);
}

void SettingsStore::save(const Settings& settings) const {
  QString error;
  const std::optional<QByteArray> bytes = readBytes(filePath_, &error);
  // Throws rather than starting a fresh file, so that a file that cannot be read is never
  // overwritten.
  if (!bytes) {
    throw SettingsError(
        QStringLiteral("Cannot read the settings file %1: %2").arg(filePath_, error).toStdString());
  }
  RegistryFile file(*bytes);
  store(file, settings);
  if (!writeFile(filePath_, file, &error)) {
    throw SettingsError(
        QStringLiteral("Cannot save the settings to %1: %2; the file stays as it was")
            .arg(filePath_, error)
            .toStdString());
  }
}

}  // namespace reelcraft
