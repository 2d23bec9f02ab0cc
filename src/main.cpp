// reelcraft: photos in, video out.
#include <malloc.h>

#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <memory>

#include "app/command_line.h"
#include "app/interrupts.h"
#include "app/messages.h"
#include "app/settings.h"
#include "app/unattended.h"
#include "ui/main_window.h"

namespace {

const char kUsage[] =
    "usage: reelcraft [SHOW]\n"
    "       reelcraft [/inputfolder=DIR] /outputfile=FILE [/music=AUDIO]...\n"
    "       reelcraft /project=SHOW /outputfile=FILE\n"
    "  Opens the window, with the show file SHOW when it is given.\n"
    "  With /outputfile=, converts without the window into the video FILE: the\n"
    "  photos in DIR and its subfolders, with the durations, transitions and\n"
    "  output options stored in the settings; or the slides of the show file SHOW\n"
    "  with its own output options (the settings' for those it lacks). FILE's\n"
    "  extension chooses the format: .avi (also for any other), .mp4, .mkv, .webm\n"
    "  or .mov.\n"
    "  /music=AUDIO       a track under the show; give it again for the next\n"
    "  /quality=LEVEL     high, standard or small\n"
    "  /fade=SECONDS      the music's fade-out at the end, 0 to 60 (0: none)\n"
    "  /fitmusic          the photos' durations made to end with the music\n"
    "  /loudness          the music brought to -16 LUFS\n"
    "  --help     this text\n"
    "  --version  the program's version\n"
    "  --verbose  also the messages of Qt and the libraries it uses\n"
    "  --progress=lines  one line per slide on standard error, for programs:\n"
    "             slide 3/10 percent 30 frames 597\n"
    "  /motion=none|random|zoomin|zoomout|panleft|panright|panup|pandown\n"
    "             pan and zoom over each photo (random: one drawn for each)\n"
    "  /captions=none|exif|date|filename\n"
    "             each photo's caption: its EXIF description, the date it was\n"
    "             taken, or its file name without the extension\n";

bool hasDisplay() {
  return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// A platform for Qt was chosen, by the environment or by Qt's own option.
bool platformChosen(const QStringList& args) {
  return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
         args.contains(QLatin1String("-platform")) || args.contains(QLatin1String("--platform"));
}

void sayIgnored(const QStringList& args) {
  for (const QString& arg : args) std::fprintf(stderr, "ignored: %s\n", qPrintable(arg));
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything else, so that no signal finds the program unguarded.
  reelcraft::installInterruptHandlers();
  // Pictures and frames, a megabyte and more each, come from the system and
  // go back to it when freed. Left to itself, the allocator would keep them
  // in its heaps after the first one is freed, where the pictures of a long
  // show, read and freed on several threads, leave memory ever more
  // fragmented.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  QStringList args;
  for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  const reelcraft::CommandLine commandLine = reelcraft::parseCommandLine(args);
  reelcraft::installMessageFilter(commandLine.verbose);
  if (commandLine.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (!commandLine.badValue.isEmpty()) {
    std::fprintf(stderr, "%s\n", qPrintable(commandLine.badValue));
    return 2;
  }
  if (commandLine.version) {
    std::printf("Reelcraft %s\n", REELCRAFT_VERSION);
    return 0;
  }

  // The unattended run needs no display: on a server it uses the offscreen
  // platform. The window does, and without one Qt would abort.
  std::unique_ptr<QCoreApplication> app;
  if (commandLine.commandLineMode) {
    if (!hasDisplay() && !platformChosen(args)) qputenv("QT_QPA_PLATFORM", "offscreen");
    app = std::make_unique<QGuiApplication>(argc, argv);
  } else if (!hasDisplay() && !platformChosen(args)) {
    sayIgnored(commandLine.ignored);
    std::fputs(
        "No display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set): "
        "convert without one with /outputfile=FILE, see --help.\n",
        stderr);
    return 1;
  } else {
    app = std::make_unique<QApplication>(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/reelcraft.svg")));
  }
  // What is left once Qt has taken its own options (-style, -platform...).
  sayIgnored(reelcraft::parseCommandLine(QCoreApplication::arguments().mid(1)).ignored);
  QCoreApplication::setApplicationName(QStringLiteral("Reelcraft"));
  const reelcraft::SettingsStore store;
  if (commandLine.commandLineMode)
    return reelcraft::runUnattended(commandLine, store.load(), stderr);

  // Normal mode: the window reads the settings now and writes them back when
  // it closes, also when one of the interrupting signals closes it.
  reelcraft::ui::MainWindow window(store);
  reelcraft::onInterrupt(&window, [&window] { window.closeKeepingRecovery(); });
  window.show();
  window.offerRecovery();
  const QString show = commandLine.showFile.isEmpty() ? commandLine.project : commandLine.showFile;
  if (!show.isEmpty()) window.openShow(show);
  return app->exec();
}
