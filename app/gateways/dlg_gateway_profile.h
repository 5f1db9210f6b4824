#pragma once

#include <optional>
#include <string>

#include "app/desktop/file_dialog.h"
#include "app/gateways/gateway_profile.h"
#include "app/lists/dlg_list_base.h"

namespace velafon {

inline constexpr FileType kGatewayProfileFiles{"Gateway Profiles", "gwp"};

/// Edits a profile as two lists: the gateways that are hunted through, in order, and the others.
class CDlgGatewayProfile : public CDlgListBase {
 public:
  enum Control {
    kStatus = 1052,
    kSave = 1156,
    kDeselect = 1157,
    kSelect = 1237,
    kSelectAll = 1238,
    kDeselectAll = 1240,
    kDelete = 1242,
    kSelectedList = 1244,
    kAvailableList = 1245,
    kEdit = 1246,
    kFirst = 1247,
    kUp = 1248,
    kDown = 1249,
    kLast = 1250,
    kName = 1251,
    kNew = 1253,
  };

  CDlgGatewayProfile(const CGatewayProfile& profile, QWidget* parent);

  /// The profile as the lists have it: the selected gateways enabled, then the others disabled.
  CGatewayProfile GetWorkingProfile() const;

 private:
  struct GatewayList {
    CItemList items;
    CItemListView* view = nullptr;
  };

  void UpdateControls() override;
  void OnItemActivated(CItemListView& view, CListItem* item) override;
  bool Validate() override;

  QLayout* MakeLists();
  static void Transfer(GatewayList& from, GatewayList& to);
  static void TransferAll(GatewayList& from, GatewayList& to);
  void OnNew();
  void OnDelete();
  bool OnSave();

  std::string name_;
  GatewayList selected_;
  GatewayList available_;
  CGatewayProfile snapshot_;  // As it was opened or last saved.
};

/// Runs the editor. The name of the new profile, if it ended with OK and one was given.
std::optional<std::string> NewGatewayProfile(CGatewayProfile& profile, QWidget* parent);
bool EditGatewayProfile(CGatewayProfile& profile, QWidget* parent);

}  // namespace velafon
