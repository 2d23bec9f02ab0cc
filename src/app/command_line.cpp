/*
 * Turns the arguments into a CommandLine in one pass. The dash flags match exactly, while the
 * slash switches and keys match whatever their case and keep their values' case. A value that
 * fails its key's check records only the first such message in badValue, and parsing goes on. An
 * unmatched argument naming a show file becomes showFile, and the rest are ignored.
 */
#include "app/command_line.h"

#include <QFileInfo>

#include "app/limits.h"
#include "app/show_file.h"

namespace reelcraft {

CommandLine parseCommandLine(const QStringList& args) {
  CommandLine result;
  for (const QString& arg : args) {
    if (arg == QLatin1String("--help")) {
      result.help = true;
      continue;
    }
    if (arg == QLatin1String("--version")) {
      result.version = true;
      continue;
    }
    if (arg == QLatin1String("--verbose")) {
      result.verbose = true;
      continue;
    }
    if (arg == QLatin1String("--progress=lines")) {
      result.progressLines = true;
      continue;
    }
    if (arg.compare(QLatin1String("/fitmusic"), Qt::CaseInsensitive) == 0) {
      result.fitMusic = true;
      continue;
    }
    if (arg.compare(QLatin1String("/loudness"), Qt::CaseInsensitive) == 0) {
      result.loudness = true;
      continue;
    }
    // The key is everything up to and including the first "=": none without one.
    const QString key = arg.left(arg.indexOf('=') + 1);
    // For "/quality=high", indexOf gives 8, so key is "/quality=" and value "high". Without "=",
    // indexOf gives -1, key is empty and value is the whole argument, so only the last two
    // branches can take it.
    const QString value = arg.mid(key.size());
    if (key.compare(QLatin1String("/inputfolder="), Qt::CaseInsensitive) == 0) {
      result.inputFolder = value;
    } else if (key.compare(QLatin1String("/outputfile="), Qt::CaseInsensitive) == 0) {
      result.outputFile = value;
      result.commandLineMode = true;
    } else if (key.compare(QLatin1String("/project="), Qt::CaseInsensitive) == 0) {
      result.project = value;
    } else if (key.compare(QLatin1String("/motion="), Qt::CaseInsensitive) == 0) {
      result.motion = motionKindFromKey(value);
      if (!result.motion && result.badValue.isEmpty())
        result.badValue = QStringLiteral(
                              "%1: not one of none, random, zoomin, zoomout, panleft, "
                              "panright, panup, pandown")
                              .arg(arg);
    } else if (key.compare(QLatin1String("/captions="), Qt::CaseInsensitive) == 0) {
      result.captions = captionSourceFromKey(value);
      if (!result.captions && result.badValue.isEmpty())
        result.badValue = QStringLiteral("%1: not one of none, exif, date, filename").arg(arg);
    } else if (key.compare(QLatin1String("/music="), Qt::CaseInsensitive) == 0) {
      // Each /music= adds a file in the order given, while other keys keep only their last value.
      result.music += value;
    } else if (key.compare(QLatin1String("/quality="), Qt::CaseInsensitive) == 0) {
      result.quality = qualityNamed(value);
      if (!result.quality && result.badValue.isEmpty())
        result.badValue = arg + QStringLiteral(": the quality is high, standard or small");
    } else if (key.compare(QLatin1String("/fade="), Qt::CaseInsensitive) == 0) {
      bool number = false;
      result.fade = value.toDouble(&number);
      if ((!number || !kFadeLimit.contains(*result.fade)) && result.badValue.isEmpty()) {
        result.badValue = arg + QStringLiteral(": the fade lasts %1 to %2 seconds")
                                    .arg(kFadeLimit.min)
                                    .arg(kFadeLimit.max);
      }
    } else if (!arg.startsWith('-') &&
               (arg.endsWith(QLatin1Char('.') + QLatin1String(kShowSuffix), Qt::CaseInsensitive) ||
                QFileInfo(arg).isFile())) {
      // Here the argument has no leading "-" and either ends in the show suffix, existing or not,
      // or names an existing file of any suffix. A later one replaces an earlier one.
      result.showFile = arg;
    } else {
      result.ignored += arg;
    }
  }
  return result;
}

}  // namespace reelcraft
