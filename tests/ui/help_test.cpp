#include "ui/help.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace reelcraft::ui {
namespace {

// The manual is found next to the program, installed or in the build tree.
TEST(Help, FindsTheManualInstalledOrInTheBuildTree) {
  struct Case {
    const char* manual;   // where the manual lies, under the temporary folder
    const char* program;  // the program's folder
    bool found;
  };
  const Case cases[] = {
      {"usr/share/reelcraft/manual/index.html", "usr/bin", true},
      {"build/share/reelcraft/manual/index.html", "build/tests/ui", true},
      {"build/share/reelcraft/manual/index.html", "elsewhere/bin", false},
  };
  for (const Case& k : cases) {
    QTemporaryDir dir;
    const QString manual = dir.filePath(k.manual);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(manual).path()));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(k.program)));
    QFile f(manual);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QString found = findManual(dir.filePath(k.program));
    EXPECT_EQ(found, k.found ? manual : QString()) << k.program;
    // Without a public address, Home page is the manual's front page.
    EXPECT_EQ(homePage(dir.filePath(k.program)), k.found ? QUrl::fromLocalFile(manual) : QUrl())
        << k.program;
  }
}

TEST(Help, AboutNamesTheVersionLicenceAndLibraries) {
  const QString text = aboutText();
  EXPECT_TRUE(text.startsWith(QString("Reelcraft ") + REELCRAFT_VERSION)) << text.toStdString();
  EXPECT_TRUE(text.contains(kLicence));
  EXPECT_TRUE(text.contains(QString("Qt ") + qVersion()));
  EXPECT_TRUE(
      text.contains(QRegularExpression("FFmpeg \\S+ \\(libavcodec \\d+\\.\\d+\\.\\d+, "
                                       "libavformat \\d+\\.\\d+\\.\\d+\\)")))
      << text.toStdString();
}

}  // namespace
}  // namespace reelcraft::ui
