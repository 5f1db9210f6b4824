#pragma once

#include <string>
#include <vector>

#include "app/gateways/list_items.h"
#include "app/lists/dlg_list_base.h"

namespace velafon {

/// Keeps the list of known profile files, and lets the user choose the current one. The list is
/// saved however the dialog ends.
class CDlgGatewayProfiles : public CDlgListBase {
 public:
  enum Control {
    kRemove = 1157,
    kList = 1236,
    kAdd = 1237,
    kCurrent = 1238,
    kEnablePreview = 1240,
    kPreviewFile = 1241,
    kPreviewDescription = 1242,
    kRemoveAll = 1243,
    kNew = 1244,
    kSelect = 1245,
    kEdit = 1246,
    kHighlightInvalid = 1247,
  };

  CDlgGatewayProfiles(std::string currentProfile, QWidget* parent);

  const std::string& GetCurrentProfile() const { return currentProfile_; }

  void done(int result) override;

 private:
  void Refresh() override;
  void UpdateControls() override;
  void OnItemActivated(CItemListView& view, CListItem* item) override;

  void OnSelect();
  void OnNew();
  void OnAdd();
  void OnEdit();
  void OnRemove();
  void OnRemoveAll();
  void OnHighlightInvalid();

  std::vector<CGatewayProfileListItem*> GetSelection() const;
  bool SelectPath(const std::string& path);
  void AddPath(const std::string& path);
  void ShowPreview();

  std::string currentProfile_;
  bool enablePreview_ = true;
  CItemList items_;
  CItemListView* view_;
};

/// Runs the manager. On OK `currentProfile` becomes the path that was chosen there.
bool ManageGatewayProfiles(std::string& currentProfile, QWidget* parent);

}  // namespace velafon
