#pragma once

// A main window run in a child process: the test program starts itself with
// one of its disabled tests, which builds the window on a folder of photos
// (REELCRAFT_CHILD_FOLDER) and its own settings file, so that a test can
// signal or kill the window as the system would the program.

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStringList>

namespace reelcraft::ui::test {

inline constexpr char kChildFolderVariable[] = "REELCRAFT_CHILD_FOLDER";

// The settings file of a window whose folder is `folder`.
inline QString settingsIn(const QString& folder) {
  return folder + "/config/Reelcraft.reg";
}

// In the child: its folder, and the photos under its photos/, by name.
inline QString childFolder() {
  return qEnvironmentVariable(kChildFolderVariable);
}
inline QStringList childPhotos(const QString& folder) {
  QStringList paths;
  for (const QString& name : QDir(folder + "/photos").entryList(QDir::Files, QDir::Name))
    paths << folder + "/photos/" + name;
  return paths;
}

// Starts this test program in `child`, running only the disabled test
// `testName` on `folder`, on the offscreen platform.
inline void startChildTest(QProcess& child, const QString& folder, const char* testName) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(kChildFolderVariable, folder);
  env.insert("QT_QPA_PLATFORM", "offscreen");
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(),
              {"--gtest_also_run_disabled_tests", QString("--gtest_filter=") + testName});
}

}  // namespace reelcraft::ui::test
