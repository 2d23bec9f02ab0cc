/*
 * Sends every Qt log message through one handler. Messages under a category whose name starts with
 * "reelcraft" are printed as bare lines. Others are printed with Qt's message pattern, and only
 * when verbose or critical or fatal.
 */
#include "app/messages.h"

#include <cstdio>

namespace reelcraft {

Q_LOGGING_CATEGORY(lcReelcraft, "reelcraft")

namespace {

bool g_verbose = false;

bool isOurs(const QMessageLogContext& context) {
  // A message with no category counts as foreign.
  return context.category && qstrncmp(context.category, "reelcraft", 9) == 0;
}

void filterMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (isOurs(context)) {
    std::fprintf(stderr, "%s\n", qUtf8Printable(message));
  } else if (g_verbose || type == QtCriticalMsg || type == QtFatalMsg) {
    std::fprintf(stderr, "%s\n", qUtf8Printable(qFormatLogMessage(type, context, message)));
  }
}

}  // namespace

void installMessageFilter(bool verbose) {
  g_verbose = verbose;
  qInstallMessageHandler(filterMessage);
}

}  // namespace reelcraft
