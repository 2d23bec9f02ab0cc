/*
 * Each message goes to the installed handler when one is set; otherwise a modal Qt box titled with
 * the application's display name is shown, and the button clicked is turned into a MessageAnswer
 * value. The handler is a function-local static that showMessage and setMessageHandler share, so
 * it can be replaced or cleared at any time.
 */
#include "ui/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace reelcraft::ui {

namespace {

// Built on the first call, and shared by showMessage and setMessageHandler.
MessageHandler& handler() {
  static MessageHandler instance;
  return instance;
}

}  // namespace

int showMessage(QWidget* parent, MessageKind kind, const QString& text) {
  // A non-empty handler answers in place of any box, and `parent` is not used on this path.
  if (handler()) return handler()(kind, text);
  const QString title = QApplication::applicationDisplayName();
  switch (kind) {
    case MessageKind::Warning:
      QMessageBox::warning(parent, title, text);
      return kOk;
    case MessageKind::Question:
      // A warning that asks: the user is about to lose something.
      return QMessageBox::warning(parent, title, text, QMessageBox::Yes | QMessageBox::No) ==
                     QMessageBox::Yes
                 ? kYes
                 : kNo;
    case MessageKind::Information:
      QMessageBox::information(parent, title, text);
      return kOk;
    case MessageKind::VideoWritten: {
      QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
      const QAbstractButton* video =
          box.addButton(QObject::tr("Open Video"), QMessageBox::ActionRole);
      const QAbstractButton* folder =
          box.addButton(QObject::tr("Open Folder"), QMessageBox::ActionRole);
      box.setDefaultButton(QMessageBox::Ok);
      box.exec();
      // Comparing the pointers to the added buttons tells which one was clicked; OK, or closing
      // the box, gives kOk.
      return box.clickedButton() == video    ? kOpenVideo
             : box.clickedButton() == folder ? kOpenFolder
                                             : kOk;
    }
    case MessageKind::UnsavedChanges: {
      const auto answer = QMessageBox::warning(
          parent, title, text, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
          QMessageBox::Save);
      return answer == QMessageBox::Save      ? kSave
             : answer == QMessageBox::Discard ? kDiscard
                                              : kCancel;
    }
  }
  // Reached only for a kind value outside the listed enumerators.
  return kNo;
}

void setMessageHandler(MessageHandler newHandler) {
  handler() = std::move(newHandler);
}

}  // namespace reelcraft::ui
