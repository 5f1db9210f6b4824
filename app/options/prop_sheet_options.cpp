/*
 * Gathers the option pages around one copy of the options and puts the codec list back on Cancel.
 * The pages share options_ by reference, so they all edit the same copy. Codecs are not part of
 * it, so their order and state are noted when the sheet is made.
 */
#include "app/options/prop_sheet_options.h"

#include <utility>

#include "app/desktop/controls.h"
#include "app/options/page_audio.h"
#include "app/options/page_calling.h"
#include "app/options/page_general.h"
#include "app/options/page_h323.h"
#include "app/options/page_ils.h"
#include "app/options/page_sip.h"
#include "app/options/page_skins.h"
#include "media/codec_list.h"

namespace velafon {

CPropSheetOptions::CPropSheetOptions(QWidget* parent, int firstPage)
    : PropertySheet("Velafon Options", parent, firstPage), options_(GetOptions()) {
  AddPage(MakeChild<CPropPageOptionsGeneral>(options_));
  AddPage(MakeChild<CPropPageOptionsCalling>(options_));
  if (options_.H323) {
    AddPage(MakeChild<CPropPageOptionsH323>(options_));
  }
  if (options_.SIP2) {
    AddPage(MakeChild<CPropPageOptionsSIP2>(options_));
  }
  // The ILS page depends on H.323 as well; the separate test keeps it behind the SIP page.
  if (options_.H323) {
    AddPage(MakeChild<CPropPageOptionsILS>(options_));
  }
  AddPage(MakeChild<CPropPageOptionsAudio>(options_));
  AddPage(MakeChild<CPropPageOptionsSkins>(options_));
  for (CodecInfo* codec : GetCodecList().GetPreferences()) {
    earlierCodecs_.push_back({codec, codec->IsEnabled()});
  }
}

void CPropSheetOptions::reject() {
  std::vector<CodecInfo*> order;
  for (const auto& [codec, enabled] : earlierCodecs_) {
    codec->SetEnabled(enabled);
    // The entries were noted in preference order, so one pass brings back both the state and the
    // order.
    order.push_back(codec);
  }
  GetCodecList().SetPreferences(std::move(order));
  PropertySheet::reject();
}

}  // namespace velafon
