#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace reelcraft::ui {

// Every message box a window shows goes through here, so that a test can
// answer it in place of the user.
enum class MessageKind {
  Warning,         // OK
  Question,        // Yes / No, with the warning sign
  Information,     // OK
  VideoWritten,    // Open Video, Open Folder and OK
  UnsavedChanges,  // Save, Discard and Cancel
};

// What the user answered.
enum MessageAnswer : int {
  kNo = 0,
  kYes = 1,
  kOk = 1,
  kOpenVideo = 2,
  kOpenFolder = 3,
  kSave = 4,
  kCancel = 5,
  kDiscard = 6,  // to unsaved changes, any answer but kSave and kCancel
};

// Shows `text` modally over `parent` and returns the answer: kYes or kNo to
// a question, kOk (true) to the boxes that only have OK.
int showMessage(QWidget* parent, MessageKind kind, const QString& text);

// Replaces the boxes: each message goes to `handler`, which answers it.
// An empty handler restores the real boxes.
using MessageHandler = std::function<int(MessageKind kind, const QString& text)>;
void setMessageHandler(MessageHandler handler);

}  // namespace reelcraft::ui
