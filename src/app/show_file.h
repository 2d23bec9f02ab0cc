#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDir>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

#include "app/output_options.h"
#include "app/settings.h"
#include "app/slide_list.h"

namespace reelcraft {

// A show as it is saved: the slides in order and the output options, with
// the fields of its file this program does not know, written back as read.
struct Show {
  std::vector<SlideRow> slides;
  OutputOptions output;
  QJsonObject unknownFields;        // at the top of the file
  QJsonObject unknownOutputFields;  // in "output"
};

// The show file: JSON in UTF-8, by default with the extension ".reelshow".
//   {
//     "format": "Reelcraft show",
//     "version": "1.0",
//     "output": {"file": "show.mp4", "compressor": "x264", "frameRate": 25,
//                "width": 1920, "height": 1080, "quality": "standard", "bitRate": 0,
//                "music": {"tracks": ["music/song.mp3"], "loop": false, "fadeIn": 0,
//                          "fadeOut": 2, "fitShow": false, "loudness": false}},
//     "slides": [
//       {"photo": "photos/beach.jpg", "photoTime": 8, "effect": 5, "transitionTime": 4,
//        "motion": {"kind": "zoomin", "amount": 0.15, "easing": "smooth"},
//        "caption": {"text": "Summer", "vertical": "bottom", "horizontal": "centre",
//                    "size": 0.06, "colour": "#ffffff", "edge": "outline", "fade": false}}
//     ]
//   }
// A slide has "motion" only when it moves and "caption" only when it has
// words; a show without "music" takes the settings' soundtrack.
// Paths (a slide's photo, the output file) are relative to the show file's
// folder when they lie under it, absolute otherwise, so that a show folder
// moved or copied elsewhere still opens. "version" is MAJOR.MINOR: a file of
// a later major version is refused; one of a later minor version is read,
// its unknown fields kept.
inline constexpr char kShowSuffix[] = "reelshow";
inline constexpr char kShowMimeType[] = "application/x-reelcraft-show";
inline constexpr int kShowMajorVersion = 1;
inline constexpr int kShowMinorVersion = 0;

// Why a show file cannot be opened or saved, in a sentence for the user.
class ShowFileError : public std::runtime_error {
 public:
  explicit ShowFileError(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& message() const { return message_; }

 private:
  QString message_;
};

// A show read from its file, with what the reader had to say about it.
struct LoadedShow {
  Show show;
  // A value outside its bounds or of the wrong type, which took its
  // default, and a slide without a photo, which was left out:
  //   slide 3: "photoTime" is -1, not within 0 to 10000; 8 is used
  QStringList warnings;
  // The photos of slides that do not exist (the slides are kept), each once.
  QStringList missingPhotos;
};

// One slide and the output options as the file holds them; `folder` is the
// show file's.
QJsonObject slideToJson(const SlideRow& slide, const QDir& folder);
QJsonObject outputToJson(const OutputOptions& output, const QDir& folder);

// The file's text for `show`, saved as `path`.
QByteArray showToJson(const Show& show, const QString& path);

// Reads the text of the show file `path`. What it lacks takes the value of
// `fallback`: the output options, and for a slide the new-slide durations
// and, when it has none, the default effect. A value outside the bounds of
// limits.h is warned about and takes that value too. Throws ShowFileError
// for text that is not JSON (naming the line and column), a file that is
// not a show, and a later major version (naming both versions).
LoadedShow showFromJson(QByteArrayView json, const QString& path, const Settings& fallback);

// The file at `path`, read or written. Writing replaces it atomically: after
// any failure (a full disk) the old file is as it was.
LoadedShow readShowFile(const QString& path, const Settings& fallback);
void writeShowFile(const QString& path, const Show& show);

// The output options of a show given to the settings the window keeps.
void applyOutput(Settings& settings, const OutputOptions& output);

}  // namespace reelcraft
