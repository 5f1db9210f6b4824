#pragma once

#include <initializer_list>
#include <string_view>

#include "app/address_book/address_book_interface.h"
#include "app/desktop/form_dialog.h"

namespace velafon {

/// Asks whether a record that is in the book already is to be left or replaced.
class DuplicateQuestion : public FormDialog {
 public:
  enum Control {
    kFullName = 1173,
    kNickName = 1174,
    kLeave = 1175,
    kReplace = 1176,
    kLeaveAll = 1177,
    kReplaceAll = 1178,
  };

  /// Runs the dialog over the active window.
  ConflictAnswer GetAnswer();

 protected:
  struct Choice {
    int id;
    std::string_view label;
    ConflictAnswer answer;
  };

  DuplicateQuestion(const CRespondent& existing, std::initializer_list<Choice> choices);

 private:
  ConflictAnswer answer_ = ConflictAnswer::kCancel;
};

/// For a single record.
class CDlgDuplicateRespondent : public DuplicateQuestion {
 public:
  explicit CDlgDuplicateRespondent(const CRespondent& existing);
};

/// For one record of several: the answer can be given for all.
class CDlgDuplicateRespondents : public DuplicateQuestion {
 public:
  explicit CDlgDuplicateRespondents(const CRespondent& existing);
};

}  // namespace velafon
