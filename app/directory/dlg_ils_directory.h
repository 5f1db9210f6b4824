#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/directory/directory_listing.h"
#include "app/directory/ils_person_list_item.h"
#include "app/lists/modeless_list_dialog.h"
#include "directory/ldap/ldap_port.h"

namespace velafon {

/// Lists the people of an ILS directory, to call them, look at them or save them.
class CDlgILSDirectory : public ModelessListDialog {
 public:
  enum Control {
    kCall = 1005,
    kProperties = 1091,
    kServer = 1131,
    kPort = 1132,
    kUseDefault = 1153,
    kList = 1154,
    kRefresh = 1155,
    kSave = 1156,
    /// Hidden until Shift+Ctrl+Alt+F5 is pressed.
    kRemove = 1157,
    kOpenAddressBook = 1158,
  };

  explicit CDlgILSDirectory(QWidget* parent = nullptr);

  /// Lists that server, unless it is the present one and `force` is not set. Port 0 is the
  /// standard port; an empty text does nothing.
  void SetServer(std::string_view server, uint32_t port, bool force);

 private:
  void OnItemActivated(CItemListView& /*view*/, CListItem* /*item*/) override { OnProperties(); }
  void OnDestroy() override { listing_.Close(); }
  std::optional<HelpTopic> GetHelpTopic() const override { return HelpTopic::kIls; }
  void keyPressEvent(QKeyEvent* event) override;

  void OnRefresh();
  void OnCall();
  void OnProperties();
  void OnSave();
  void OnRemove();
  void OnUseDefault();
  void OnOpenAddressBook();

  /// With none, says `hint`.
  std::vector<CILSPersonListItem*> RequireSelection(std::string_view hint) const;
  void Report(const std::optional<DirectoryListing::Failure>& failure) const;

  std::string serverText_;
  int32_t port_ = kLDAPPort;
  DirectoryListing listing_;
  CItemListView* view_;
};

}  // namespace velafon
