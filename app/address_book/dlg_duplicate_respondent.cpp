/*
 * Asks the user what to do with a record whose person is in the address book already. The base
 * class lays out the question, the two names of the existing record and a row of buttons; the two
 * derived classes differ just in the choices they pass. A click stores its answer in answer_ and
 * closes the dialog, and GetAnswer returns it.
 */
#include "app/address_book/dlg_duplicate_respondent.h"

#include <QLabel>
#include <QLayout>

#include "app/desktop/controls.h"
#include "app/desktop/layouts.h"

namespace velafon {

DuplicateQuestion::DuplicateQuestion(const CRespondent& existing,
                                     std::initializer_list<Choice> choices)
    : FormDialog("Respondent already exist", GetActiveWindow()) {
  QLabel* question = MakePlainLabel(nullptr,
                                    "Record already exist in the Address Book for that person. "
                                    "Leave existing record or replace it with the new one?");
  question->setWordWrap(true);
  QLayout* buttons = MakeRow({Stretch()});
  for (const Choice& choice : choices) {
    // The answer is captured by value: the choices live in the caller's initializer list, which is
    // gone by the time a button is clicked.
    buttons->addWidget(MakeButton(choice.id, choice.label, [this, answer = choice.answer] {
      answer_ = answer;
      accept();
    }));
  }
  setLayout(MakeColumn({
      question,
      MakeFields({{"Full name:", MakeDisplay(kFullName, existing.FullName)},
                  {"Nickname:", MakeDisplay(kNickName, existing.NickName)}}),
      Stretch(),
      buttons,
  }));
  SetInitialSize(60);
}

ConflictAnswer DuplicateQuestion::GetAnswer() {
  RunModal();
  // RunModal's result is not needed: Cancel too goes through accept(), and a dialog closed without
  // a button leaves answer_ at its initial kCancel.
  return answer_;
}

CDlgDuplicateRespondent::CDlgDuplicateRespondent(const CRespondent& existing)
    : DuplicateQuestion(existing, {{kLeave, "&Leave", ConflictAnswer::kLeave},
                                   {kReplace, "&Replace", ConflictAnswer::kReplace},
                                   {kCancel, "&Cancel", ConflictAnswer::kCancel}}) {}

CDlgDuplicateRespondents::CDlgDuplicateRespondents(const CRespondent& existing)
    : DuplicateQuestion(existing, {{kLeave, "&Leave", ConflictAnswer::kLeave},
                                   {kLeaveAll, "Lea&ve all", ConflictAnswer::kLeaveAll},
                                   {kReplace, "&Replace", ConflictAnswer::kReplace},
                                   {kReplaceAll, "Replace &all", ConflictAnswer::kReplaceAll},
                                   {kCancel, "Cancel", ConflictAnswer::kCancel}}) {}

}  // namespace velafon
