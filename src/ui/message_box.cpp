#include "ui/message_box.h"

#include <QApplication>
#include <QMessageBox>

namespace reelcraft::ui {

namespace {

MessageHandler& handler() {
  static MessageHandler instance;
  return instance;
}

}  // namespace

bool showMessage(QWidget* parent, MessageKind kind, const QString& text) {
  if (handler()) return handler()(kind, text);
  const QString title = QApplication::applicationDisplayName();
  switch (kind) {
    case MessageKind::Warning:
      QMessageBox::warning(parent, title, text);
      return true;
    case MessageKind::Question:
      // A warning that asks: the user is about to lose something.
      return QMessageBox::warning(parent, title, text, QMessageBox::Yes | QMessageBox::No) ==
             QMessageBox::Yes;
    case MessageKind::Information:
      QMessageBox::information(parent, title, text);
      return true;
  }
  return false;
}

void setMessageHandler(MessageHandler newHandler) {
  handler() = std::move(newHandler);
}

}  // namespace reelcraft::ui
