/*
 * Ties each control to a field by two closures: one shows the field, the other stores the
 * control's content and returns a refusal, empty if there is none. ShowValues and StoreValues run
 * them for the whole form. A click stores, runs the button's action and updates the controls,
 * ignoring refusals, while Commit reports the first refusal that the user can correct and
 * otherwise leaves the verdict to Validate.
 */
#include "app/desktop/form.h"

#include <utility>

#include <QRegularExpressionValidator>

#include "app/desktop/controls.h"
#include "app/desktop/qt_text.h"
#include "core/format.h"
#include "platform/text.h"

namespace velafon {
namespace {

// Ten digits, as many as 2147483647 has. It sets the width of the edit, not a limit on what can be
// typed.
constexpr std::string_view kWidestNumber = "0000000000";

/// Shows the beginning of a long text, and leaves the cursor alone if nothing changes.
void ShowText(QLineEdit& edit, std::string_view text) {
  if (edit.text() != ToQt(text)) {
    edit.setText(ToQt(text));
    edit.setCursorPosition(0);
  }
}

IPAddressPort ReadAddress(const QLineEdit& edit) {
  IPAddressPort address;
  address.Parse(Trim(FromQt(edit.text())), 0);
  return address;
}

}  // namespace

// The lowest bound alone decides the wording: a range that leaves it at its default gets the
// general text, while {1, 10} gives "between 1 and 10".
std::string NumberRange::GetRefusal() const {
  return lowest == NumberRange().lowest
             ? "Please enter an integer."
             : Format("Please enter an integer between %d and %d.", lowest, highest);
}

// Changes no bit outside the mask: with mask 4, switching on turns 9 into 13, and switching off
// turns 13 back into 9.
Form::Flag Form::Flag::Bit(uint32_t& field, uint32_t mask) {
  return {[&field, mask] { return (field & mask) != 0; },
          [&field, mask](bool on) { field = on ? field | mask : field & ~mask; }};
}

// Switching off writes nothing, so the radio buttons of a group can share a field and be stored in
// any order. With the values 0, 1 and 2 and the second one checked, the first leaves the field
// alone, the second writes 1 and the third leaves that 1.
Form::Flag Form::Flag::Choice(int32_t& field, int32_t value) {
  return {[&field, value] { return field == value; },
          [&field, value](bool on) { field = on ? value : field; }};
}

bool Form::Commit() {
  // Stops at the first refusal. The fields bound before it have been stored by then and keep their
  // new values.
  for (const Binding& binding : bindings_) {
    // A disabled control cannot be corrected, so its field just keeps the old value.
    if (const std::string refusal = binding.store();
        !refusal.empty() && binding.control->isEnabled()) {
      return FailAt(binding.control->objectName().toInt(), refusal);
    }
  }
  return Validate();
}

QLineEdit* Form::MakeEdit(int id, std::string& field) {
  auto* edit = MakeControl<QLineEdit>(id);
  bindings_.push_back({edit, [edit, &field] { ShowText(*edit, field); },
                       [edit, &field] {
                         field = FromQt(edit->text());
                         return std::string();
                       }});
  return edit;
}

QLineEdit* Form::MakePasswordEdit(int id, std::string& field) {
  QLineEdit* edit = MakeEdit(id, field);
  edit->setEchoMode(QLineEdit::Password);
  return edit;
}

QLineEdit* Form::MakeAddressEdit(int id, IPAddressPort& field) {
  auto* edit = MakeControl<QLineEdit>(id);
  // Compares the addresses, not the texts. Half an address reads as none and is stored as none, so
  // the two agree and ShowValues does not overwrite what is being typed.
  const auto differs = [edit, &field] { return ReadAddress(*edit).address != field.address; };
  // An address that is half typed survives a click on a check box.
  bindings_.push_back({edit,
                       [edit, &field, differs] {
                         if (differs()) {
                           ShowText(*edit, field.ToText());
                         }
                       },
                       [edit, &field, differs] {
                         // If the text still names the same address, the field is kept whole, with
                         // whatever else it holds besides the address.
                         field = differs() ? ReadAddress(*edit) : field;
                         return std::string();
                       }});
  return edit;
}

QLineEdit* Form::MakeNumberEdit(int id, int32_t& field, NumberRange range) {
  auto* edit = MakeControl<QLineEdit>(id);
  edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(ToQt(kWidestNumber)));
  bindings_.push_back({edit, [edit, &field] { ShowText(*edit, std::to_string(field)); },
                       [edit, &field, range] {
                         const auto number = ParseNumber<int32_t>(Trim(FromQt(edit->text())));
                         // Text that is no number, or one out of range, leaves the field as it
                         // was: with a range of 1 to 10, typing 12 keeps the old value.
                         if (!number || !range.Contains(*number)) {
                           return range.GetRefusal();
                         }
                         field = *number;
                         return std::string();
                       }});
  return edit;
}

QCheckBox* Form::MakeCheck(int id, std::string_view label, Flag flag, Action action) {
  auto* check = MakeControl<QCheckBox>(id, ToQt(label));
  BindFlag(check, std::move(flag), std::move(action));
  return check;
}

QRadioButton* Form::MakeRadio(int id, std::string_view label, Flag flag, Action action) {
  auto* radio = MakeControl<QRadioButton>(id, ToQt(label));
  BindFlag(radio, std::move(flag), std::move(action));
  return radio;
}

QComboBox* Form::MakeChoice(int id, std::initializer_list<std::string_view> entries,
                            int32_t& index) {
  auto* combo = MakeControl<QComboBox>(id);
  for (const std::string_view entry : entries) {
    combo->addItem(ToQt(entry));
  }
  bindings_.push_back(
      {combo,
       [combo, &index] { combo->setCurrentIndex(index > 0 && index < combo->count() ? index : 0); },
       [combo, &index] {
         index = combo->currentIndex();
         return std::string();
       }});
  // Qt emits activated only for a choice by the user, not for setCurrentIndex, so showing the
  // values does not store them again.
  QObject::connect(combo, &QComboBox::activated, &owner_, [this] {
    StoreValues();
    UpdateControls();
  });
  return combo;
}

QPushButton* Form::MakeButton(int id, std::string_view label, Action action) {
  auto* button = MakeControl<QPushButton>(id, ToQt(label));
  OnClick(button, std::move(action));
  return button;
}

QLineEdit* Form::MakeDisplay(int id, std::string_view text) {
  auto* edit = MakeControl<QLineEdit>(id);
  MakeReadOnly(*edit);
  ShowText(*edit, text);
  return edit;
}

QLabel* Form::MakeStatic(int id, std::string_view text) {
  QLabel* label = MakePlainLabel(nullptr, ToQt(text));
  SetControlId(*label, id);
  return label;
}

// The validator restricts typing, not setText. The content remains text, so leading zeros survive
// and an empty edit is allowed.
QLineEdit* Form::DigitsOnly(QLineEdit* edit) {
  edit->setValidator(MakeChild<QRegularExpressionValidator>(QRegularExpression("[0-9]*"), edit));
  return edit;
}

void Form::BindFlag(QAbstractButton* button, Flag flag, Action action) {
  bindings_.push_back({button, [button, get = std::move(flag.get)] { button->setChecked(get()); },
                       [button, set = std::move(flag.set)] {
                         set(button->isChecked());
                         return std::string();
                       }});
  // Bound to clicked, which setChecked does not emit, so ShowValues runs no actions.
  OnClick(button, std::move(action));
}

void Form::OnClick(QAbstractButton* button, Action action) {
  QObject::connect(button, &QAbstractButton::clicked, &owner_, [this, action = std::move(action)] {
    // Stored first, so that the action sees what is on the screen. UpdateControls comes last
    // because the action may change the fields; it does not show them, so such an action has to
    // call ShowValues itself.
    StoreValues();
    if (action) {
      action();
    }
    UpdateControls();
  });
}

void Form::ShowValues() {
  for (const Binding& binding : bindings_) {
    binding.show();
  }
  UpdateControls();
}

void Form::StoreValues() {
  for (const Binding& binding : bindings_) {
    // The refusal is dropped on purpose: a click elsewhere in the form should not complain about a
    // number that is still being typed.
    binding.store();
  }
}

// Changes the control only. A field bound to it follows at the next store.
void Form::SetText(int id, std::string_view text) {
  ShowText(*FindControl<QLineEdit>(owner_, id), text);
}

void Form::Enable(std::initializer_list<int> ids, bool enabled) {
  for (const int id : ids) {
    FindControl(owner_, id)->setEnabled(enabled);
  }
}

void Form::Tell(std::string_view message, MessageIcon icon) const {
  ShowMessageBox(message, {.icon = icon, .parent = owner_.window()});
}

Answer Form::Ask(std::string_view question, MessageIcon icon, std::string_view caption) const {
  return ShowMessageBox(question, {.icon = icon,
                                   .buttons = MessageButtons::kYesNoCancel,
                                   .caption = caption,
                                   .parent = owner_.window()});
}

bool Form::FailAt(int id, std::string_view message, MessageIcon icon) {
  Tell(message, icon);
  QWidget* control = FindControl(owner_, id);
  // After the message box has closed, since the box has the focus while it is open. Selecting the
  // text lets the user type over it.
  control->setFocus();
  if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    edit->selectAll();
  }
  return false;
}

}  // namespace velafon
