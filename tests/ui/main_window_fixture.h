#pragma once

// A real main window with its settings in a temporary folder, the file
// dialog answered by the test and every message box recorded.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "media/media_fixtures.h"
#include "ui/main_window.h"
#include "ui/message_box.h"
#include "ui/photo_file_dialog.h"

namespace reelcraft::ui::test {

struct Message {
  MessageKind kind;
  QString text;
};

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    setMessageHandler([this](MessageKind kind, const QString& text) {
      messages.push_back({kind, text});
      return answer;
    });
    setPhotoChooser([this] {
      ++dialogsShown;
      return chosen;
    });
  }
  void TearDown() override {
    window.reset();
    setMessageHandler({});
    setPhotoChooser({});
  }

  QString settingsPath() const { return dir.filePath("config/Reelcraft.reg"); }

  // Makes the window, after `prepare` has had its say on the stored settings.
  MainWindow& open(const std::function<void(Settings&)>& prepare = {}) {
    if (prepare) {
      Settings s;
      prepare(s);
      SettingsStore(settingsPath()).save(s);
    }
    window = std::make_unique<MainWindow>(SettingsStore(settingsPath()));
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    return *window;
  }

  QString photo(const QString& name, const QImage& image) {
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path)) << path.toStdString();
    return path;
  }

  // Presses Add Photo with `paths` chosen in the dialog; waits until every
  // row is in.
  void addPhotos(const QStringList& paths) {
    chosen = paths;
    const int before = window->slides().rowCount();
    QTest::mouseClick(window->button(MainWindow::Command::AddPhoto), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->addingPhotos(); }, 20000));
    ASSERT_EQ(window->slides().rowCount(), before + paths.size());
  }

  void click(MainWindow::Command command) {
    QTest::mouseClick(window->button(command), Qt::LeftButton);
  }

  QStringList fileNames() const {
    QStringList names;
    for (int i = 0; i < window->slides().rowCount(); ++i)
      names << window->slides().row(i).fileName();
    return names;
  }

  QTemporaryDir dir;
  std::unique_ptr<MainWindow> window;
  QStringList chosen;
  int dialogsShown = 0;
  std::vector<Message> messages;
  int answer = kYes;  // to every box; false is kNo
};

}  // namespace reelcraft::ui::test
