#include "app/gateways/dlg_gateway_profile.h"

#include <memory>

#include "app/desktop/layouts.h"
#include "app/gateways/dlg_gateway_properties.h"
#include "app/gateways/list_items.h"

namespace velafon {
namespace {

constexpr ListColumn kColumns[] = {{"Gateway address"}};

void Append(CItemList& items, const CGatewayRecord& record) {
  items.AddItem(std::make_unique<CGatewayListItem>(record));
}

}  // namespace

CDlgGatewayProfile::CDlgGatewayProfile(const CGatewayProfile& profile, QWidget* parent)
    : CDlgListBase("Gateway Profile Editor", parent), name_(profile.GetName()) {
  for (const CGatewayRecord& record : profile.GetRecords()) {
    Append(record.IsEnabled() ? selected_.items : available_.items, record);
  }
  snapshot_.Assign(GetWorkingProfile());
  QLineEdit* name = MakeEdit(kName, name_);
  setLayout(MakeColumn({
      MakeRow({MakeLabelFor("Profile name:", name), name,
               MakeButton(kSave, "&Save...", [this] { OnSave(); })}),
      MakeLists(),
      MakeFields({{"Status:", MakeDisplay(kStatus)}}),
      MakeButtonBox(),
  }));
  Enable({kEdit}, false);
  SetInitialSize(0, 24);
}

QLayout* CDlgGatewayProfile::MakeLists() {
  selected_.view = MakeListView(kSelectedList, selected_.items, kColumns);
  available_.view = MakeListView(kAvailableList, available_.items, kColumns);
  const auto mover = [this](int id, std::string_view label,
                            void (CItemList::*reorder)(CItemList::Selection)) {
    return MakeButton(id, label, [this, reorder] {
      (selected_.items.*reorder)(selected_.view->GetSelectedData());
      selected_.view->Refill();
    });
  };
  return MakeRow({
      MakeColumn({
          MakeLabelFor("&Selected gateways:", selected_.view),
          selected_.view,
          MakeRow({mover(kFirst, "&First", &CItemList::MoveToTopSelection),
                   mover(kUp, "&Up", &CItemList::MoveUpSelection),
                   mover(kDown, "&Down", &CItemList::MoveDownSelection),
                   mover(kLast, "&Last", &CItemList::MoveToBottomSelection)}),
      }),
      MakeColumn({
          Stretch(),
          MakeButton(kSelect, "<--", [this] { Transfer(available_, selected_); }),
          MakeButton(kSelectAll, "<<--", [this] { TransferAll(available_, selected_); }),
          MakeButton(kDeselect, "-->", [this] { Transfer(selected_, available_); }),
          MakeButton(kDeselectAll, "-->>", [this] { TransferAll(selected_, available_); }),
          Stretch(),
      }),
      MakeColumn({
          MakeLabelFor("A&vailable gateways:", available_.view),
          available_.view,
          MakeRow({MakeButton(kNew, "&New...", [this] { OnNew(); }),
                   MakeButton(kEdit, "&Edit", [this] { Tell("Not implemented"); }),
                   MakeButton(kDelete, "&Delete...", [this] { OnDelete(); })}),
      }),
  });
}

CGatewayProfile CDlgGatewayProfile::GetWorkingProfile() const {
  CGatewayProfile profile;
  profile.SetName(name_);
  for (const GatewayList* list : {&selected_, &available_}) {
    for (CGatewayListItem* item : list->items.GetItems<CGatewayListItem>()) {
      profile.Records().emplace_back(item->GetRecord()).SetEnabled(list == &selected_);
    }
  }
  return profile;
}

void CDlgGatewayProfile::UpdateControls() {
  const size_t chosen = selected_.view->GetSelectedData().size();
  Enable({kSelect, kDelete}, available_.view->HasSelection());
  Enable({kSelectAll}, available_.items.GetCount() > 0);
  Enable({kDeselect}, chosen > 0);
  Enable({kDeselectAll}, selected_.items.GetCount() > 0);
  Enable({kFirst, kUp, kDown, kLast}, chosen > 0 && chosen < selected_.items.GetCount());
}

void CDlgGatewayProfile::OnItemActivated(CItemListView& view, CListItem* item) {
  if (item && EditGateway(static_cast<CGatewayListItem*>(item)->GetRecord(), false, this)) {
    view.Refill();
  }
}

bool CDlgGatewayProfile::Validate() {
  if (!name_.empty() && GetWorkingProfile().Equals(snapshot_)) {
    return true;
  }
  const Answer save =
      Ask("You have made changes to this Gateway Profile. Do you want to save them?");
  return save == Answer::kNo || (save == Answer::kYes && OnSave());
}

void CDlgGatewayProfile::Transfer(GatewayList& from, GatewayList& to) {
  for (CGatewayListItem* item : from.view->GetSelectedItems<CGatewayListItem>()) {
    Append(to.items, item->GetRecord());
  }
  from.items.DeleteItemsByData(from.view->GetSelectedData());
  from.view->Refill();
}

void CDlgGatewayProfile::TransferAll(GatewayList& from, GatewayList& to) {
  from.view->selectAll();
  Transfer(from, to);
}

void CDlgGatewayProfile::OnNew() {
  if (CGatewayRecord record; NewGateway(record, this)) {
    Append(available_.items, record);
  }
}

void CDlgGatewayProfile::OnDelete() {
  if (Ask("Are you sure you want to delete selected gateway record(s)?", MessageIcon::kQuestion) ==
      Answer::kYes) {
    available_.items.DeleteItemsByData(available_.view->GetSelectedData());
    available_.view->Refill();
  }
}

bool CDlgGatewayProfile::OnSave() {
  const std::optional<std::string> path = ChooseFileToSave(*this, kGatewayProfileFiles, name_);
  if (!path) {
    return false;
  }
  name_ = *path;
  ShowValues();
  CGatewayProfile profile = GetWorkingProfile();
  if (!profile.Save(name_)) {
    const std::string message = "Save error: " + profile.GetLastErrorText();
    SetText(kStatus, message);
    Tell(message);
    return false;
  }
  snapshot_.Assign(profile);
  SetText(kStatus, Format(R"(Saved to "%s")", name_));
  return true;
}

std::optional<std::string> NewGatewayProfile(CGatewayProfile& profile, QWidget* parent) {
  if (!EditGatewayProfile(profile, parent) || profile.GetName().empty()) {
    return std::nullopt;
  }
  return profile.GetName();
}

bool EditGatewayProfile(CGatewayProfile& profile, QWidget* parent) {
  CDlgGatewayProfile editor(profile, parent);
  const bool accepted = editor.RunModal();
  if (accepted) {
    profile.Assign(editor.GetWorkingProfile());
  }
  return accepted;
}

}  // namespace velafon
