#pragma once

#include <string_view>

#include "app/resources/strings.h"
#include "call/user_interface.h"

class QWidget;

namespace velafon {

enum class MessageIcon { kNone, kError, kWarning, kInformation, kQuestion };
enum class MessageButtons { kOk, kOkCancel, kYesNo, kYesNoCancel };
enum class Answer { kOk, kCancel, kYes, kNo };

struct MessageStyle {
  MessageIcon icon = MessageIcon::kNone;
  MessageButtons buttons = MessageButtons::kOk;
  std::string_view caption = kProgramName;
  /// By default the active window. Only the parent is blocked, so a call can still be answered.
  QWidget* parent = nullptr;
};

MessageIcon ToMessageIcon(MessageType type);

/// Shows plain text and waits for the answer while the message loop runs on: anything may have
/// happened when it returns, and protocol work must use ReportToUser instead. A box that ends with
/// its parent or the program gives kCancel.
Answer ShowMessageBox(std::string_view text, const MessageStyle& style = {});

}  // namespace velafon
