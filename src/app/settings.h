#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <stdexcept>

#include "app/output_options.h"
#include "media/compressors.h"

namespace reelcraft {

// The settings that persist between runs: the first program's ten, then the
// video's quality and its music. The initialisers are the
// defaults a first run uses, but for the output file's, which depends on the
// user's folders: SettingsStore::defaults() gives it.
struct Settings {
  float timePhoto = 8.0f;  // seconds a new slide lasts, its transition included
  float timeTrans = 4.0f;  // seconds of a new slide's transition
  bool randomTrans = true;
  int transEffect = 5;  // effect number 0 to 172 for new slides when not random
  int resX = 800;
  int resY = 600;
  QString fileName;  // empty until a SettingsStore fills it
  QString aviCodec = QString::fromLatin1(kDefaultCompressor);
  int frameRate = 25;
  bool showThumb = true;
  // New slides' motion ("none" or "random") and caption source ("none",
  // "exif", "date", "filename"); another value reads as "none".
  QString motion = QStringLiteral("none");
  QString captions = QStringLiteral("none");
  // The video's quality and its music, beyond the ten.
  int quality = int(Quality::Standard);
  int bitRate = 0;  // kbit/s; 0: the quality level decides
  QStringList music;
  bool musicLoop = false;
  float fadeIn = 0.0f;
  float fadeOut = 2.0f;
  bool fitMusic = false;
  bool loudness = false;
  // Remembered by the window between runs; written once they hold something.
  QString photoFolder;         // the last folder of Add Photo
  QString showFolder;          // the last folder of Open and Save As
  QStringList recentShows;     // the latest first, as a JSON array of paths
  QString windowGeometry;      // the window's size and place, base64
  QString columnWidths;        // the list's columns but the first, "210,60,160,60"
  bool previewScaleUp = true;  // a preview smaller than its window fills it

  // What a conversion with these settings writes: the output file as
  // prepareOutputName() makes it.
  OutputOptions outputOptions() const;

  // The user's video folder (or home, when there is none) + "/photo.avi".
  // It asks the file system.
  static QString defaultVideoFileName();

  friend bool operator==(const Settings&, const Settings&) = default;
};

class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Keeps the settings in a text file in the form of a registry export, under
// the section [HKEY_CURRENT_USER\Software\Quillbyte\Reelcraft\Options]:
//   "TimePhoto"=hex:00,00,00,00,00,00,20,40   floats: 8-byte little-endian doubles
//   "TransEffect"=dword:00000005              integers
//   "RandomTrans"="1"                         booleans: "1" and "0"
//   "FileName"="/home/me/Videos/photo.avi"    strings, \\ and \" escaped
// Integers are also read from strings ("640"), and an integer stored as a
// string is written back as one; booleans are read as integers (non-zero is
// true). A line that cannot be read, or a value outside the bounds of
// limits.h, is passed over with a warning, and the value takes its default.
//
// The file is a RegistryFile (registry_file.h). A rewrite changes only the
// lines of the ten values (and adds those that are missing); every other line
// (other sections and values, comments, lines before the first section, bytes
// in another encoding) is written back byte for byte. The file is UTF-8, or
// UTF-16 with a byte order mark as the registry editor exports it, and stays
// in its encoding. Every write replaces the file atomically: when it fails (a
// full disk), the file stays as it was.
class SettingsStore {
 public:
  // ${XDG_CONFIG_HOME:-$HOME/.config}/Quillbyte/Reelcraft.reg
  static QString defaultFilePath();

  explicit SettingsStore(QString filePath = defaultFilePath());

  const QString& filePath() const { return filePath_; }

  // What a first run uses: the initialisers of Settings, and the output file
  // defaultVideoFileName().
  static Settings defaults();

  // Reads the settings, each absent or unreadable value taking its default.
  // First makes sure the section exists (creating the file and its folder) and
  // deletes TimePhoto and TimeTrans where they are stored as dwords, whose
  // defaults then apply. Never fails: a file that cannot be written is warned
  // about, and the values read are returned all the same.
  //
  // Only a regular file, or a link to one, is read: it is opened without
  // blocking and checked on the open descriptor, so that a FIFO or a device
  // in its place never holds the program up. A file that does not exist is a
  // first run. One that cannot be read (not a regular file, no permission, a
  // folder on its way that cannot be searched) is warned about and left as
  // it is, and the defaults are used.
  Settings load() const;

  // Writes our values into the section, keeping the rest of the file.
  // Throws SettingsError when the file cannot be read or written.
  void save(const Settings& settings) const;

  // What load() returns and save() writes for a file that holds `file`,
  // without the file; `fileName` names it in the warnings.
  static Settings readFrom(QByteArrayView file, const QString& fileName);
  static QByteArray writeInto(QByteArrayView file, const Settings& settings);

 private:
  QString filePath_;
};

}  // namespace reelcraft
