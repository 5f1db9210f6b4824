#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/desktop/message_box.h"
#include "core/ip_address_port.h"

namespace velafon {

struct NumberRange {
  bool Contains(int32_t number) const { return number >= lowest && number <= highest; }
  /// What the user is told about a text that is not in the range.
  std::string GetRefusal() const;

  int32_t lowest = std::numeric_limits<int32_t>::min();
  int32_t highest = std::numeric_limits<int32_t>::max();
};

inline constexpr NumberRange kPortRange{0, kMaxPort};

/// What dialogs and property pages share: controls that are bound to fields. A click on any of
/// their buttons stores the fields, runs that button's action and then UpdateControls.
class Form {
 public:
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  /// Stores the fields. If one is not acceptable it says why, goes there and returns false.
  bool Commit();

 protected:
  using Action = std::function<void()>;

  /// The state of a check box or radio button, wherever it is kept.
  struct Flag {
    template <typename Boolean>
    static Flag Of(Boolean& field) {
      return {[&field]() -> bool { return field; }, [&field](bool on) { field = on; }};
    }
    static Flag Bit(uint32_t& field, uint32_t mask);
    /// Set while `field` has that value.
    static Flag Choice(int32_t& field, int32_t value);

    std::function<bool()> get;
    std::function<void(bool)> set;
  };

  /// The fields that are bound must live as long as `owner` takes input.
  explicit Form(QWidget& owner) : owner_(owner) {}
  virtual ~Form() = default;

  /// Enables the controls that make sense with the present values.
  virtual void UpdateControls() {}
  /// The checks beyond those of single fields.
  virtual bool Validate() { return true; }

  QLineEdit* MakeEdit(int id, std::string& field);
  QLineEdit* MakePasswordEdit(int id, std::string& field);
  /// What is not a dotted address is stored as no address.
  QLineEdit* MakeAddressEdit(int id, IPAddressPort& field);
  QLineEdit* MakeNumberEdit(int id, int32_t& field, NumberRange range = {});
  QCheckBox* MakeCheck(int id, std::string_view label, Flag flag, Action action = {});
  QRadioButton* MakeRadio(int id, std::string_view label, Flag flag, Action action = {});
  /// An index without an entry becomes 0.
  QComboBox* MakeChoice(int id, std::initializer_list<std::string_view> entries, int32_t& index);
  QPushButton* MakeButton(int id, std::string_view label, Action action);
  /// A read-only edit that is bound to nothing.
  static QLineEdit* MakeDisplay(int id, std::string_view text = {});
  static QLabel* MakeStatic(int id, std::string_view text);
  static QLineEdit* DigitsOnly(QLineEdit* edit);

  /// From the fields to the controls, and back. A number that is not acceptable is not stored.
  void ShowValues();
  void StoreValues();

  void SetText(int id, std::string_view text);
  void Enable(std::initializer_list<int> ids, bool enabled);

  void Tell(std::string_view message, MessageIcon icon = MessageIcon::kNone) const;
  /// Offers Yes, No and Cancel.
  Answer Ask(std::string_view question, MessageIcon icon = MessageIcon::kNone,
             std::string_view caption = kProgramName) const;
  /// For `return FailAt(kPort, "...");` in Validate.
  bool FailAt(int id, std::string_view message, MessageIcon icon = MessageIcon::kWarning);

 private:
  struct Binding {
    QWidget* control;
    Action show;
    /// Gives the reason if it refuses.
    std::function<std::string()> store;
  };

  void BindFlag(QAbstractButton* button, Flag flag, Action action);
  void OnClick(QAbstractButton* button, Action action);

  QWidget& owner_;
  std::vector<Binding> bindings_;
};

}  // namespace velafon
