#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/address_book/address_book_interface.h"
#include "app/lists/modeless_list_dialog.h"

namespace velafon {

/// Lists the address book, follows its changes, and adds, edits, deletes and calls respondents.
class CDlgAddressBook : public ModelessListDialog, private IAddressBookListener {
 public:
  enum Control {
    kList = 1080,
    kAdd = 1089,
    kDelete = 1090,
    kEdit = 1091,
    kCall = 1092,
    kDirectory = 1093,
  };

  explicit CDlgAddressBook(IAddressBook& book, QWidget* parent = nullptr);
  ~CDlgAddressBook() override { book_.RemoveListener(this); }

 private:
  void Refresh() override;
  void UpdateControls() override;
  void OnItemActivated(CItemListView& /*view*/, CListItem* /*item*/) override { OnEdit(); }
  void OnDestroy() override { book_.RemoveListener(this); }
  std::optional<HelpTopic> GetHelpTopic() const override { return HelpTopic::kAddressBook; }
  void keyPressEvent(QKeyEvent* event) override;
  void OnAddressBookEvent(AddressBookEvent event, IAddressBook& book, RecordId id) override;

  void OnAdd();
  void OnDelete();
  void OnEdit();
  void OnCall();
  void OnDirectory();

  /// With none, says `hint`.
  std::vector<RecordId> RequireSelection(std::string_view hint) const;
  std::optional<CRespondent> EditCopy(const CRespondent& record);
  /// Selects the row under the record's key. False if it is not `record` that is filed there.
  bool Store(const CRespondent& record, const std::string& failure);

  IAddressBook& book_;
  CItemList items_;
  CItemListView* view_;
};

}  // namespace velafon
