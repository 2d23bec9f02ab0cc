#pragma once

// Drives a modal dialog from inside its exec(), as a user would, and answers
// the message boxes it shows.

#include <gtest/gtest.h>

#include <QApplication>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "ui/message_box.h"

namespace reelcraft::ui::testing {

// Runs `act` on the dialog of type D once it is the active modal window.
// A dialog still open 20 seconds later fails the test and is closed, so that
// a broken test cannot hang.
template <typename D>
void whenShown(std::function<void(D&)> act) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  auto started = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, act, started] {
    if (auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget())) {
      timer->deleteLater();
      timer->stop();
      act(*dialog);
    } else if (++*started > 4000) {
      timer->deleteLater();
      timer->stop();
      ADD_FAILURE() << "the dialog did not appear";
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    }
  });
  timer->start();
}

// The messages shown while it lives, each answered with `answer`.
class MessageLog {
 public:
  explicit MessageLog(bool answer = true) {
    setMessageHandler([this, answer](MessageKind kind, const QString& text) {
      kinds.push_back(kind);
      texts << text;
      return answer;
    });
  }
  ~MessageLog() { setMessageHandler({}); }
  MessageLog(const MessageLog&) = delete;
  MessageLog& operator=(const MessageLog&) = delete;

  std::vector<MessageKind> kinds;
  QStringList texts;
};

}  // namespace reelcraft::ui::testing
