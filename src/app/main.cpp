// reelcraft: photos in, AVI out.
#include <QGuiApplication>
#include <cstdio>

#include "app/command_line.h"
#include "app/settings.h"
#include "app/unattended.h"

namespace {

// The help text, printed to standard output for --help and to standard error when the command line
// does not ask for an unattended conversion.
const char kUsage[] =
    "usage: reelcraft [/inputfolder=DIR] /outputfile=FILE\n"
    "  Converts the photos in DIR and its subfolders into the AVI video FILE,\n"
    "  with the durations, transitions and output options stored in the settings.\n"
    "  --help     this text\n"
    "  --version  the program's version\n";

bool hasDisplay() {
  return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char** argv) {
  QStringList args;
  // argv[0], the program's own name, is skipped.
  for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  const reelcraft::CommandLine commandLine = reelcraft::parseCommandLine(args);
  // Help is checked before version, so a command line with both prints only the usage.
  if (commandLine.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (commandLine.version) {
    std::printf("Reelcraft %s\n", REELCRAFT_VERSION);
    return 0;
  }
  // Only the unattended conversion exists here, so anything else ends with status 2.
  if (!commandLine.commandLineMode) {
    std::fputs("reelcraft: the main window is not part of this build yet; convert a folder with\n",
               stderr);
    std::fputs(kUsage, stderr);
    return 2;
  }

  // The unattended run needs no display: on a server it uses the offscreen
  // platform.
  if (!hasDisplay() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // The application object is created only after the platform variable is set, since Qt reads it
  // when the object is built.
  QGuiApplication app(argc, argv);
  QGuiApplication::setApplicationName(QStringLiteral("Reelcraft"));
  const reelcraft::Settings settings = reelcraft::SettingsStore().load();
  // The exit status is whatever the unattended run returns.
  return reelcraft::runUnattended(commandLine, settings, stderr);
}
