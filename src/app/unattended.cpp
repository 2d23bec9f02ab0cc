#include "app/unattended.h"

#include <unistd.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <memory>
#include <random>

#include "app/conversion.h"
#include "app/conversion_check.h"
#include "app/conversion_job.h"
#include "app/conversion_report.h"
#include "app/interrupts.h"
#include "app/show_file.h"
#include "app/slide_list.h"
#include "app/slide_look_defaults.h"
#include "media/image_reader.h"
#include "media/media_error.h"

namespace reelcraft {

namespace {

void say(std::FILE* messages, const QString& text) {
  std::fprintf(messages, "%s\n", text.toLocal8Bit().constData());
}

// The same file, whether it exists yet or not.
bool sameFile(const QString& a, const QString& b) {
  const QFileInfo fa(a), fb(b);
  if (fa.absoluteFilePath() == fb.absoluteFilePath()) return true;
  return fa.exists() && fb.exists() && fa.canonicalFilePath() == fb.canonicalFilePath();
}

// The photos of the folder as new slides. Every file passed over that could
// have been a photo is named on `messages` with the reason; the output file
// is never one of the photos. `why` says why there are fewer than two.
std::vector<SlideRow> slidesFromFolder(const QString& folder, const QString& output,
                                       const Settings& settings, const NewSlideLook& look,
                                       std::FILE* messages, QString* why) {
  int skipped = 0;
  QString folderProblem;
  const PhotoTest whyNotAPhoto = [&](const QString& path) {
    return sameFile(path, output) ? QStringLiteral("it is the output file")
                                  : imageContentProblem(path);
  };
  const ScanSkip skip = [&](const QString& path, const QString& reason) {
    if (path == folder) {
      folderProblem = reason;
      return;
    }
    ++skipped;
    say(messages, QStringLiteral("skipped %1: %2").arg(path, reason));
  };
  const QStringList photos = scanFolder(folder, whyNotAPhoto, skip);

  // New slides draw random transitions from a generator seeded once from
  // the clock.
  std::mt19937 generator(static_cast<unsigned>(std::time(nullptr)));
  const TransitionDraw draw = [&generator] { return int(generator() >> 1); };
  const NewSlideDefaults defaults{settings.timePhoto, settings.timeTrans, settings.randomTrans,
                                  settings.transEffect};
  std::vector<SlideRow> rows;
  for (const QString& path : photos) {
    rows.push_back(newSlideRow(path, defaults, draw));
    giveNewSlideLook(rows.back(), look, draw);
  }

  const QString skippedNote =
      skipped > 0 ? QStringLiteral(" (%1 skipped, see above)").arg(skipped) : QString();
  if (!folderProblem.isEmpty()) {
    *why = QStringLiteral("%1: %2").arg(folder, folderProblem);
  } else if (rows.empty()) {
    *why = QStringLiteral("no photos were found in %1%2").arg(folder, skippedNote);
  } else if (rows.size() == 1) {
    *why = QStringLiteral("%1 holds only one photo%2").arg(folder, skippedNote);
  }
  return rows;
}

// The line that shows a run's progress on a terminal: the slide, the percent,
// the frames a second and the time left, redrawn ten times a second from
// the job's counters (no work per frame on either thread), cleared when it
// goes.
class ProgressLine {
 public:
  ProgressLine(const ConversionJob& job, std::FILE* terminal, QObject* context)
      : job_(job), terminal_(terminal) {
    QObject::connect(&job, &ConversionJob::progress, context,
                     [this](int, int slides, qint64) { slide_ = slides + 1; });
    QObject::connect(&timer_, &QTimer::timeout, context, [this] { draw(); });
    timer_.start(100);
    clock_.start();
  }
  ~ProgressLine() {
    if (width_ > 0) std::fprintf(terminal_, "\r%*s\r", width_, "");
    std::fflush(terminal_);
  }

 private:
  void draw() {
    const std::int64_t total = job_.totalFrames(), frames = job_.framesWritten();
    if (total <= 0) return;
    const double seconds = double(clock_.elapsed()) / 1000.0;
    const double rate = seconds > 0 ? double(frames) / seconds : 0;
    QString text = QStringLiteral("slide %1/%2  %3%  %4 frames/s")
                       .arg(std::min(slide_, job_.slideCount()))
                       .arg(job_.slideCount())
                       .arg(int(frames * 100 / total), 3)
                       .arg(qRound(rate));
    if (rate > 0) {
      const auto left = static_cast<long long>(double(total - frames) / rate + 0.5);
      text += QStringLiteral("  %1:%2 left").arg(left / 60).arg(left % 60, 2, 10, QChar('0'));
    }
    const QByteArray bytes = text.toLocal8Bit();
    std::fprintf(terminal_, "\r%-*s", width_, bytes.constData());
    std::fflush(terminal_);
    width_ = std::max(width_, int(bytes.size()));
  }

  const ConversionJob& job_;
  std::FILE* const terminal_;
  QTimer timer_;
  QElapsedTimer clock_;
  int slide_ = 1;
  int width_ = 0;
};

// The new slides' look: the command line's, else the settings'.
NewSlideLook lookOf(const CommandLine& commandLine, const Settings& settings) {
  NewSlideLook look = newSlideLook(settings);
  look.motion = commandLine.motion.value_or(look.motion);
  look.captions = commandLine.captions.value_or(look.captions);
  return look;
}

}  // namespace

int runUnattended(const CommandLine& commandLine, const Settings& settings, std::FILE* messages) {
  const auto tooFew = [&](const QString& why) {
    say(messages, QStringLiteral("%1: %2").arg(QLatin1String(kTooFewSlides), why));
    return 1;
  };
  if (commandLine.outputFile.isEmpty()) {
    say(messages, QStringLiteral("No output file given: use /outputfile=FILE"));
    return 1;
  }
  const QString& folder = commandLine.inputFolder;
  if (!folder.isEmpty() && !commandLine.project.isEmpty()) {
    say(messages, QStringLiteral("Give either /inputfolder=DIR or /project=SHOW, not both"));
    return 1;
  }
  if (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
    say(messages, QFileInfo::exists(folder)
                      ? QStringLiteral("%1 is not a folder").arg(folder)
                      : QStringLiteral("Cannot read the folder %1: it does not exist").arg(folder));
    return 1;
  }
  // A show brings its own slides and output options; the output file is the
  // command line's.
  std::optional<Show> show;
  if (!commandLine.project.isEmpty()) {
    try {
      LoadedShow loaded = readShowFile(commandLine.project, settings);
      for (const QString& warning : loaded.warnings)
        say(messages, QStringLiteral("%1: %2").arg(commandLine.project, warning));
      if (!loaded.missingPhotos.isEmpty()) {
        say(messages, missingPhotosMessage(loaded.missingPhotos));
        return 1;
      }
      show = std::move(loaded.show);
    } catch (const ShowFileError& e) {
      say(messages, e.message());
      return 1;
    }
  }
  OutputOptions options = show ? show->output : settings.outputOptions();
  options.fileName = prepareOutputName(commandLine.outputFile);
  if (!commandLine.music.isEmpty()) options.soundtrack.tracks = commandLine.music;
  if (commandLine.quality) options.quality = *commandLine.quality;
  if (commandLine.fade) options.soundtrack.fadeOut = *commandLine.fade;
  options.soundtrack.fitShow = options.soundtrack.fitShow || commandLine.fitMusic;
  options.soundtrack.loudness = options.soundtrack.loudness || commandLine.loudness;
  // Settings the writer could not finish are refused before the scan.
  if (const std::optional<QString> problem = checkOutputOptions(options)) {
    say(messages, *problem);
    return 1;
  }
  if (!show && folder.isEmpty())
    return tooFew(QStringLiteral("no folder was given with /inputfolder=DIR"));

  QString why = QStringLiteral("the show %1 holds fewer than two slides").arg(commandLine.project);
  std::vector<SlideRow> rows =
      show ? show->slides
           : slidesFromFolder(folder, options.fileName, settings, lookOf(commandLine, settings),
                              messages, &why);
  if (rows.size() < 2) return tooFew(why);
  if (options.soundtrack.fitShow && !options.soundtrack.isEmpty()) {
    std::optional<QString> problem;
    try {
      double seconds = 0;
      for (const double track : trackSeconds(options.soundtrack)) seconds += track;
      problem = fitToMusic(rows, seconds, options.frameRate);
    } catch (const MediaError& e) {
      problem = e.message();
    }
    if (problem) {
      say(messages, *problem);
      return 1;
    }
  }

  // The conversion runs on a thread of its own while this one waits in an
  // event loop for its progress and its end.
  ConversionJob job(rows, options, &interruptFlag());
  QEventLoop loop;
  QObject::connect(&job, &ConversionJob::finished, &loop, &QEventLoop::quit);
  std::unique_ptr<ProgressLine> line;
  if (commandLine.progressLines) {
    QObject::connect(&job, &ConversionJob::progress, &loop,
                     [&job, messages](int percent, int slides, qint64 frames) {
                       std::fprintf(messages, "slide %d/%d percent %d frames %lld\n", slides,
                                    job.slideCount(), percent, static_cast<long long>(frames));
                       std::fflush(messages);
                     });
  } else if (isatty(fileno(messages))) {
    line = std::make_unique<ProgressLine>(job, messages, &loop);
  }
  job.start();
  loop.exec();
  line.reset();

  const ConversionReport report =
      reportConversion(job.result(), options.resolution, ReportFor::CommandLine);
  say(messages, report.text);
  return report.success ? 0 : 1;
}

}  // namespace reelcraft
