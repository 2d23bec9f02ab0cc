#pragma once

// Drives a modal dialog from inside its exec(), as a user would, and answers
// the message boxes it shows.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "ui/message_box.h"

namespace reelcraft::ui::testing {

// Runs `act` on the dialog of type D once it is the active modal window.
// A dialog that does not appear within 20 seconds, or is still open 20
// seconds after `act`, fails the test and is rejected, so that a broken test
// cannot hang.
template <typename D>
void whenShown(std::function<void(D&)> act) {
  constexpr int kTimeoutMs = 20000;
  auto* timer = new QTimer;
  timer->setInterval(5);
  auto ticks = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, act, ticks] {
    auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
    if (!dialog && ++*ticks * 5 < kTimeoutMs) return;
    timer->stop();
    timer->deleteLater();
    if (!dialog) {
      ADD_FAILURE() << "the dialog did not appear";
      return;
    }
    act(*dialog);
    QTimer::singleShot(kTimeoutMs, dialog, [dialog] {
      ADD_FAILURE() << "the dialog was left open";
      dialog->reject();
    });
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
