#pragma once

#include <cstdint>

#include "app/lists/dlg_list_base.h"
#include "core/options.h"

namespace velafon {

/// Orders and enables the audio codecs. Enabling and Use Default act on the codec list at once; the
/// order and the options follow with OK.
class CDlgCodecs : public CDlgListBase {
 public:
  enum Control {
    kDataRecovery = 1058,
    kRecoveryMethod = 1062,
    kProperties = 1091,
    kLocalPreferences = 1198,
    kRemotePreferences = 1199,
    kUp = 1200,
    kDown = 1201,
    kUseDefault = 1202,
    kList = 1204,
  };

  CDlgCodecs(Options& options, QWidget* parent);

 private:
  void Refresh() override;
  void UpdateControls() override;
  void OnItemActivated(CItemListView& /*view*/, CListItem* /*item*/) override { OnProperties(); }
  void OnOK() override;

  void OnMove(void (CItemList::*reorder)(CItemList::Selection));
  void OnUseDefault();
  void OnProperties();

  Options& options_;
  int32_t useRemotePreferences_;
  bool useDataRecovery_;
  int32_t recoveryMethod_ = 0;
  CItemList items_;
  CItemListView* view_;
};

}  // namespace velafon
