#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>
#include <optional>
#include <span>

#include "app/motion.h"
#include "app/slide_list.h"

namespace reelcraft {

struct Settings;

// Where a new slide's caption comes from.
enum class CaptionSource {
  None,
  Exif,      // the photo's EXIF description
  Date,      // the date it was taken, from its EXIF data, in the locale's long form
  FileName,  // its file name without the extension
};

struct CaptionSourceName {
  CaptionSource source;
  const char* name;  // as the dialogs list it
  const char* key;   // as the command line and the settings file name it
};
std::span<const CaptionSourceName> captionSourceNames();
// The source a key names, ignoring case.
std::optional<CaptionSource> captionSourceFromKey(QStringView key);

// What new slides get besides their durations and transition: a motion
// (None, or Random to draw one for each) and where their captions come
// from.
struct NewSlideLook {
  MotionKind motion = MotionKind::None;
  CaptionSource captions = CaptionSource::None;
};

// The look the settings give new slides: a stored value that is not one of
// its keys counts as none.
NewSlideLook newSlideLook(const Settings& settings);
// Stores `look` in the settings by its keys, for newSlideLook() to read.
void storeSlideLook(Settings& settings, const NewSlideLook& look);

// The caption `source` gives the photo at `path`; empty when the photo has
// none to give (no description, no date taken).
QString captionFromPhoto(const QString& path, CaptionSource source,
                         const QLocale& locale = QLocale());

// Gives the new slide `row` its motion (a Random one drawn now by `draw`,
// and kept) and its caption from its photo, with the default amount,
// easing and caption style. Add Photo and the folder run call it on every
// slide they make.
void giveNewSlideLook(SlideRow& row, const NewSlideLook& look, const MotionDraw& draw,
                      const QLocale& locale = QLocale());

}  // namespace reelcraft
