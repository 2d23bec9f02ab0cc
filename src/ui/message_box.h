#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace reelcraft::ui {

// Every message box a window shows goes through here, so that a test can
// answer it in place of the user.
enum class MessageKind {
  Warning,      // OK
  Question,     // Yes / No, with the warning sign
  Information,  // OK
};

// Shows `text` modally over `parent`; true when the user answered Yes (or
// OK, for the boxes that only have OK).
bool showMessage(QWidget* parent, MessageKind kind, const QString& text);

// Replaces the boxes: each message goes to `handler`, which answers it.
// An empty handler restores the real boxes.
using MessageHandler = std::function<bool(MessageKind kind, const QString& text)>;
void setMessageHandler(MessageHandler handler);

}  // namespace reelcraft::ui
