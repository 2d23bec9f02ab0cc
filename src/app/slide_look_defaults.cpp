/*
 * Names the caption sources for dialogs and settings, turns the settings' stored keys into the
 * look new slides get and back, and gives a new slide its motion and its caption text. Keys are
 * read through kSources and motionKindNames(), so storeSlideLook() writes only strings that
 * newSlideLook() can read back.
 */
#include "app/slide_look_defaults.h"

#include <QFileInfo>
#include <array>

#include "app/settings.h"
#include "media/photo_tags.h"

namespace reelcraft {

namespace {

constexpr std::array<CaptionSourceName, 4> kSources{{
    {CaptionSource::None, "None", "none"},
    {CaptionSource::Exif, "EXIF description", "exif"},
    {CaptionSource::Date, "Date taken", "date"},
    {CaptionSource::FileName, "File name", "filename"},
}};

}  // namespace

std::span<const CaptionSourceName> captionSourceNames() {
  return kSources;
}

std::optional<CaptionSource> captionSourceFromKey(QStringView key) {
  for (const CaptionSourceName& entry : kSources) {
    // The first entry whose key matches wins, ignoring case: "EXIF" and "exif" both give Exif.
    if (key.compare(QLatin1String(entry.key), Qt::CaseInsensitive) == 0) return entry.source;
  }
  return std::nullopt;
}

NewSlideLook newSlideLook(const Settings& settings) {
  // A stored key that names nothing falls back to None, for the motion and the caption source
  // alike.
  return {motionKindFromKey(settings.motion).value_or(MotionKind::None),
          captionSourceFromKey(settings.captions).value_or(CaptionSource::None)};
}

void storeSlideLook(Settings& settings, const NewSlideLook& look) {
  // A value with no entry in the table leaves the stored setting as it was.
  for (const MotionKindName& entry : motionKindNames())
    if (entry.kind == look.motion) settings.motion = QLatin1String(entry.key);
  for (const CaptionSourceName& entry : kSources)
    if (entry.source == look.captions) settings.captions = QLatin1String(entry.key);
}

QString captionFromPhoto(const QString& path, CaptionSource source, const QLocale& locale) {
  switch (source) {
    case CaptionSource::None:
      return {};
    case CaptionSource::FileName:
      return QFileInfo(path).completeBaseName();
    case CaptionSource::Exif:
      return readPhotoTags(path).description;
    case CaptionSource::Date: {
      const QDateTime taken = readPhotoTags(path).taken;
      // A photo with no valid date taken gets an empty caption, not a placeholder.
      return taken.isValid() ? locale.toString(taken.date(), QLocale::LongFormat) : QString();
    }
  }
  return {};
}

void giveNewSlideLook(SlideRow& row, const NewSlideLook& look, const MotionDraw& draw,
                      const QLocale& locale) {
  // A Random motion is settled here by `draw`, so the slide keeps one concrete motion from now on.
  row.motion = settleMotion({look.motion}, draw);
  row.caption.text = captionFromPhoto(row.path, look.captions, locale);
}

}  // namespace reelcraft
