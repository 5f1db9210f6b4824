#pragma once

#include <span>
#include <vector>

#include "app/desktop/form_dialog.h"
#include "app/lists/item_list_view.h"

namespace velafon {

/// A dialog that turns the events of its list views into hooks.
class CDlgListBase : public FormDialog, private IItemListViewListener {
 public:
  ~CDlgListBase() override;

 protected:
  using FormDialog::FormDialog;

  /// A view that follows `items` and is watched.
  CItemListView* MakeListView(int id, CItemList& items, std::span<const ListColumn> columns);
  void WatchListView(CItemListView* view);
  void UnwatchListView(CItemListView* view);

  /// Fills the lists. It runs when the dialog is initialised.
  virtual void Refresh() {}
  /// A double click. `item` may be null.
  virtual void OnItemActivated(CItemListView& /*view*/, CListItem* /*item*/) {}
  virtual void OnSelectionChanged(CItemListView& /*view*/) { UpdateControls(); }

  void OnInitDialog() override;

 private:
  void OnListViewEvent(ListViewEvent event, CItemListView& view, CListItem* item) override;

  std::vector<CItemListView*> views_;
};

}  // namespace velafon
