#include "app/lists/dlg_list_base.h"

#include "app/desktop/controls.h"

namespace velafon {

CDlgListBase::~CDlgListBase() {
  while (!views_.empty()) {
    UnwatchListView(views_.back());
  }
}

CItemListView* CDlgListBase::MakeListView(int id, CItemList& items,
                                          std::span<const ListColumn> columns) {
  auto* view = MakeControl<CItemListView>(id);
  view->SetColumns(columns);
  view->Bind(&items, true);
  WatchListView(view);
  return view;
}

void CDlgListBase::WatchListView(CItemListView* view) {
  if (view) {
    views_.push_back(view);
    view->AddListener(this);
  }
}

void CDlgListBase::UnwatchListView(CItemListView* view) {
  if (std::erase(views_, view) > 0) {
    view->RemoveListener(this);
  }
}

void CDlgListBase::OnInitDialog() {
  ShowValues();
  Refresh();
  UpdateControls();
}

void CDlgListBase::OnListViewEvent(ListViewEvent event, CItemListView& view, CListItem* item) {
  switch (event) {
    case ListViewEvent::kItemActivated:
      OnItemActivated(view, item);
      UpdateControls();
      break;
    case ListViewEvent::kSelectionChanged:
      OnSelectionChanged(view);
      break;
    case ListViewEvent::kDestroying:
      UnwatchListView(&view);
      break;
    case ListViewEvent::kCreated:
      break;
  }
}

}  // namespace velafon
