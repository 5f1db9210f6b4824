#include "app/gateways/dlg_gateway_profiles.h"

#include <memory>
#include <utility>

#include "app/desktop/layouts.h"
#include "app/gateways/dlg_gateway_profile.h"
#include "app/gateways/known_profiles.h"
#include "platform/text.h"

namespace velafon {
namespace {

constexpr ListColumn kColumns[] = {{"Gateway profile"}};

struct Preview {
  std::string file;
  std::string description;
};

Preview DescribeSelection(const std::vector<CGatewayProfileListItem*>& selection) {
  if (selection.empty()) {
    return {"<not selected>", "select profile to see its description"};
  }
  if (selection.size() > 1) {
    return {"<multiple profiles selected>", "select one profile to see its description"};
  }
  const std::string& path = selection.front()->GetPath();
  CGatewayProfile profile;
  if (!profile.Load(path)) {
    return {path, "Error: " + profile.GetLastErrorText()};
  }
  return {path, Format("%lu active from %lu total gateway(s)", profile.CountEnabled(),
                       profile.GetRecords().size())};
}

}  // namespace

CDlgGatewayProfiles::CDlgGatewayProfiles(std::string currentProfile, QWidget* parent)
    : CDlgListBase("Gateway Profile Manager", parent),
      currentProfile_(std::move(currentProfile)),
      view_(MakeListView(kList, items_, kColumns)) {
  view_->setTextElideMode(Qt::ElideMiddle);
  setLayout(MakeColumn({
      MakeFields({{"Current profile:", MakeDisplay(kCurrent, currentProfile_)}}),
      MakeLabelFor("&Known profiles:", view_),
      MakeRow({
          view_,
          MakeColumn({
              MakeButton(kSelect, "&Select", [this] { OnSelect(); }),
              MakeButton(kNew, "&New", [this] { OnNew(); }),
              MakeButton(kAdd, "&Add...", [this] { OnAdd(); }),
              MakeButton(kEdit, "&Edit...", [this] { OnEdit(); }),
              MakeButton(kRemove, "&Remove", [this] { OnRemove(); }),
              MakeButton(kRemoveAll, "Re&move all", [this] { OnRemoveAll(); }),
              MakeButton(kHighlightInvalid, "Highlight &invalid profiles",
                         [this] { OnHighlightInvalid(); }),
              Stretch(),
          }),
      }),
      MakeCheck(kEnablePreview, "Enable profile preview", Flag::Of(enablePreview_)),
      Indented(MakeFields({{"File:", MakeDisplay(kPreviewFile)},
                           {"Description:", MakeDisplay(kPreviewDescription)}})),
      MakeButtonBox(),
  }));
  SetInitialSize(95);
}

void CDlgGatewayProfiles::done(int result) {
  KnownProfiles known{.enablePreview = enablePreview_};
  for (const auto* item : items_.GetItems<CGatewayProfileListItem>()) {
    known.paths.push_back(item->GetPath());
  }
  if (!known.Save()) {
    Tell("Failed to save the list of known gateway profiles", MessageIcon::kError);
  }
  CDlgListBase::done(result);
}

void CDlgGatewayProfiles::Refresh() {
  const KnownProfiles known = KnownProfiles::Load();
  enablePreview_ = known.enablePreview;
  items_.RemoveAllItems();
  for (const std::string& path : known.paths) {
    items_.AddItem(std::make_unique<CGatewayProfileListItem>(path));
  }
  SelectPath(currentProfile_);
  ShowValues();
}

void CDlgGatewayProfiles::UpdateControls() {
  const size_t chosen = view_->GetSelectedData().size();
  Enable({kSelect, kEdit}, chosen == 1);
  Enable({kRemove}, chosen > 0);
  Enable({kRemoveAll, kHighlightInvalid}, items_.GetCount() > 0);
  ShowPreview();
}

void CDlgGatewayProfiles::OnItemActivated(CItemListView& /*view*/, CListItem* item) {
  if (item) {
    OnSelect();
    OnEdit();
  }
}

void CDlgGatewayProfiles::OnSelect() {
  if (const auto selection = GetSelection(); selection.size() == 1) {
    currentProfile_ = selection.front()->GetPath();
    SetText(kCurrent, currentProfile_);
  } else {
    Tell("Select profile in known profiles list", MessageIcon::kInformation);
  }
}

void CDlgGatewayProfiles::OnNew() {
  CGatewayProfile profile;
  if (const std::optional<std::string> name = NewGatewayProfile(profile, this)) {
    AddPath(*name);
  }
}

void CDlgGatewayProfiles::OnAdd() {
  if (const auto path = ChooseFileToOpen(*this, kGatewayProfileFiles, currentProfile_)) {
    AddPath(*path);
  }
}

void CDlgGatewayProfiles::OnEdit() {
  const auto selection = GetSelection();
  if (selection.empty()) {
    return;
  }
  if (CGatewayProfile profile; profile.Load(selection.front()->GetPath())) {
    EditGatewayProfile(profile, this);
  } else {
    Tell("Error: " + profile.GetLastErrorText(), MessageIcon::kError);
  }
}

void CDlgGatewayProfiles::OnRemove() {
  if (Ask("Are you sure you want to remove selected gateway profile(s) from known profiles list?",
          MessageIcon::kQuestion) == Answer::kYes) {
    items_.DeleteItemsByData(view_->GetSelectedData());
    view_->Refill();
  }
}

void CDlgGatewayProfiles::OnRemoveAll() {
  if (Ask("Are you sure you want to remove all gateway profile(s) from known profiles list?",
          MessageIcon::kQuestion) == Answer::kYes) {
    items_.RemoveAllItems();
  }
}

void CDlgGatewayProfiles::OnHighlightInvalid() {
  std::vector<ItemData> invalid;
  for (const auto* item : items_.GetItems<CGatewayProfileListItem>()) {
    if (!CGatewayProfile().Load(item->GetPath())) {
      invalid.push_back(item->GetData());
    }
  }
  view_->SetSelection(invalid);
}

std::vector<CGatewayProfileListItem*> CDlgGatewayProfiles::GetSelection() const {
  return view_->GetSelectedItems<CGatewayProfileListItem>();
}

bool CDlgGatewayProfiles::SelectPath(const std::string& path) {
  for (const auto* item : items_.GetItems<CGatewayProfileListItem>()) {
    if (EqualsNoCase(item->GetPath(), path)) {
      view_->SelectByData(item->GetData());
      return true;
    }
  }
  return false;
}

void CDlgGatewayProfiles::AddPath(const std::string& path) {
  if (!SelectPath(path)) {
    items_.AddItem(std::make_unique<CGatewayProfileListItem>(path));
    SelectPath(path);
  }
}

void CDlgGatewayProfiles::ShowPreview() {
  const Preview preview =
      enablePreview_
          ? DescribeSelection(GetSelection())
          : Preview{"<preview disabled>", R"(mark "Enable preview" to see profile description)"};
  SetText(kPreviewFile, preview.file);
  SetText(kPreviewDescription, preview.description);
}

bool ManageGatewayProfiles(std::string& currentProfile, QWidget* parent) {
  CDlgGatewayProfiles manager(currentProfile, parent);
  const bool accepted = manager.RunModal();
  if (accepted) {
    currentProfile = manager.GetCurrentProfile();
  }
  return accepted;
}

}  // namespace velafon
