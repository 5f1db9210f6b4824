/*
 * Lets the user order the audio codecs, open their properties and choose how a call's codec is
 * picked. Refresh builds the rows from the global codec list, and each row refers to a codec there
 * instead of copying it. Moves change only the rows in items_, until OnOK turns their order into
 * the new preferences.
 */
#include "app/options/dlg_codecs.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "app/desktop/layouts.h"
#include "app/options/codec_list_item.h"
#include "app/options/dlg_codec_properties.h"
#include "media/codec_list.h"

namespace velafon {
namespace {

constexpr ListColumn kColumns[] = {{"Codec name", ListColumn::kPercent, 75}, {"Status"}};

// Keeps the order of the rows, which OnOK relies on to save the preferences. The pointers lead to
// the codecs themselves, so they do not depend on the rows staying alive.
std::vector<CodecInfo*> GetCodecs(const std::vector<CCodecListItem*>& items) {
  std::vector<CodecInfo*> codecs(items.size());
  std::ranges::transform(items, codecs.begin(), [](auto* item) { return &item->GetCodec(); });
  return codecs;
}

}  // namespace

CDlgCodecs::CDlgCodecs(Options& options, QWidget* parent)
    : CDlgListBase("Advanced Compression Settings", parent),
      options_(options),
      useRemotePreferences_(options.UseRemotePreferences),
      useDataRecovery_(options.UseDataRecovery),
      view_(MakeListView(kList, items_, kColumns)) {
  // Both radio buttons share useRemotePreferences_: Local stands for false, Remote for true.
  QLayout* preferences = MakeRow({
      MakeRadio(kLocalPreferences, "&Local Preferences",
                Flag::Choice(useRemotePreferences_, false)),
      MakeRadio(kRemotePreferences, "&Remote Preferences",
                Flag::Choice(useRemotePreferences_, true)),
      Stretch(),
  });
  QLayout* commands = MakeColumn({
      MakeButton(kUp, "&Up", [this] { OnMove(&CItemList::MoveUpSelection); }),
      MakeButton(kDown, "&Down", [this] { OnMove(&CItemList::MoveDownSelection); }),
      MakeButton(kUseDefault, "U&se Default", [this] { OnUseDefault(); }),
      MakeButton(kProperties, "&Properties...", [this] { OnProperties(); }),
      Stretch(),
  });
  setLayout(MakeColumn({
      MakeRow({view_, commands}),
      MakeGroup("Choose a call's codec by", preferences),
      MakeFields(
          {{MakeCheck(kDataRecovery, "&Lost data recovery", Flag::Of(useDataRecovery_)),
            MakeChoice(kRecoveryMethod, {"Brimvale data recovery engine"}, recoveryMethod_)}}),
      MakeButtonBox("H&elp"),
  }));
  SetInitialSize(80);
}

void CDlgCodecs::Refresh() {
  items_.RemoveAllItems();
  for (CodecInfo* codec : GetCodecList().GetPreferences()) {
    items_.AddItem(std::make_unique<CCodecListItem>(*codec));
  }
}

void CDlgCodecs::UpdateControls() {
  Enable({kRecoveryMethod}, useDataRecovery_);
  Enable({kProperties}, view_->HasSelection());
}

void CDlgCodecs::OnOK() {
  options_.UseRemotePreferences = useRemotePreferences_;
  options_.UseDataRecovery = useDataRecovery_;
  GetCodecList().SetPreferences(GetCodecs(items_.GetItems<CCodecListItem>()));
}

void CDlgCodecs::OnMove(void (CItemList::*reorder)(CItemList::Selection)) {
  (items_.*reorder)(view_->GetSelectedData());
  // Refill shows items_ as it now stands. Refresh would reload the saved preferences and undo the
  // move.
  view_->Refill();
}

void CDlgCodecs::OnUseDefault() {
  GetCodecList().ResetPreferences();
  // The rows are rebuilt from the reset list, so moves not yet confirmed with OK are lost.
  Refresh();
}

void CDlgCodecs::OnProperties() {
  const std::vector<CodecInfo*> selected = GetCodecs(view_->GetSelectedItems<CCodecListItem>());
  // Nothing is selected, or the properties were cancelled; in both cases no codec has changed.
  if (selected.empty() || !CDlgCodecProperties(selected, this).RunModal()) {
    return;
  }
  // The check covers the whole list and not just the selection, since disabling the selected
  // codecs matters only if no other is left enabled.
  const std::vector<CodecInfo*> all = GetCodecs(items_.GetItems<CCodecListItem>());
  if (std::ranges::none_of(all, &CodecInfo::IsEnabled)) {
    Tell("All audio capabilities has been disabled!\nFirst capability in the list will be enabled!",
         MessageIcon::kInformation);
    // The first row on screen is taken, counting moves not yet saved. The list cannot be empty
    // here, because a selected row was found above.
    all.front()->SetEnabled(true);
  }
  view_->Refill();
}

}  // namespace velafon
