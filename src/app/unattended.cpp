#include "app/unattended.h"

#include <QFileInfo>
#include <csignal>
#include <ctime>
#include <random>
#include <unistd.h>

#include "app/conversion.h"
#include "app/slide_list.h"
#include "media/image_reader.h"

namespace reelcraft {

namespace {

Conversion* g_running = nullptr;

extern "C" void interrupt(int) {
  if (g_running) g_running->abortNow();
}

// Installs the interrupt handlers for as long as it lives.
class InterruptGuard {
 public:
  explicit InterruptGuard(Conversion& conversion) {
    g_running = &conversion;
    previousInt_ = std::signal(SIGINT, interrupt);
    previousTerm_ = std::signal(SIGTERM, interrupt);
  }
  ~InterruptGuard() {
    std::signal(SIGINT, previousInt_);
    std::signal(SIGTERM, previousTerm_);
    g_running = nullptr;
  }
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;

 private:
  void (*previousInt_)(int);
  void (*previousTerm_)(int);
};

void say(std::FILE* messages, const QString& text) {
  std::fprintf(messages, "%s\n", text.toLocal8Bit().constData());
}

std::vector<SlideRow> slidesFromFolder(const QString& folder, const Settings& settings) {
  // New slides draw random transitions from a generator seeded once from
  // the clock.
  std::mt19937 generator(static_cast<unsigned>(std::time(nullptr)));
  const TransitionDraw draw = [&generator] { return int(generator() >> 1); };
  const NewSlideDefaults defaults{settings.timePhoto, settings.timeTrans, settings.randomTrans,
                                  settings.transEffect};
  std::vector<SlideRow> rows;
  for (const QString& path : scanFolder(folder, isReadableImage))
    rows.push_back(newSlideRow(path, defaults, draw));
  return rows;
}

}  // namespace

int runUnattended(const CommandLine& commandLine, const Settings& settings, std::FILE* messages) {
  if (commandLine.outputFile.isEmpty()) {
    say(messages, QStringLiteral("No output file given: use /outputfile=FILE"));
    return 1;
  }
  if (!commandLine.inputFolder.isEmpty() && !QFileInfo(commandLine.inputFolder).isDir()) {
    say(messages, QStringLiteral("Cannot read the folder %1: it does not exist")
                      .arg(commandLine.inputFolder));
    return 1;
  }
  if (settings.frameRate < 1 || settings.resX < 1 || settings.resY < 1) {
    say(messages, QStringLiteral("The stored output settings are not usable: %1 x %2 at %3 "
                                 "frames per second")
                      .arg(settings.resX)
                      .arg(settings.resY)
                      .arg(settings.frameRate));
    return 1;
  }

  const std::vector<SlideRow> rows = commandLine.inputFolder.isEmpty()
                                         ? std::vector<SlideRow>{}
                                         : slidesFromFolder(commandLine.inputFolder, settings);
  const OutputOptions options{prepareOutputName(commandLine.outputFile), settings.aviCodec,
                              settings.frameRate, QSize(settings.resX, settings.resY)};

  Conversion conversion;
  InterruptGuard guard(conversion);
  Conversion::Hooks hooks;
  const bool terminal = isatty(fileno(messages));
  if (terminal) {
    hooks.progress = [messages](int percent) {
      std::fprintf(messages, "\rConverting: %3d%%", percent);
      std::fflush(messages);
    };
  }
  const Conversion::Result result = conversion.run(rows, options, hooks);
  if (terminal && result.framesWritten > 0) std::fputc('\n', messages);

  switch (result.outcome) {
    case Conversion::Outcome::Done:
      say(messages, QStringLiteral("Wrote %1 frames to %2").arg(result.framesWritten).arg(options.fileName));
      return 0;
    case Conversion::Outcome::Stopped:
      say(messages, QStringLiteral("Interrupted: %1 holds the %2 frames written so far")
                        .arg(options.fileName)
                        .arg(result.framesWritten));
      return 1;
    case Conversion::Outcome::Cancelled:
    case Conversion::Outcome::Failed:
      say(messages, result.message);
      return 1;
  }
  return 1;
}

}  // namespace reelcraft
