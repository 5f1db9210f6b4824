/*
 * Shows the name and bit rate of the chosen codecs and switches them on or off together through
 * one check box. The box starts from the codecs' common state, and OnOK applies it to each of
 * them. The codecs are reached through the caller's pointers, which must stay valid while the
 * dialog is open.
 */
#include "app/options/dlg_codec_properties.h"

#include <algorithm>
#include <utility>

#include "app/desktop/controls.h"
#include "app/desktop/layouts.h"
#include "core/format.h"

namespace velafon {
namespace {

/// It can start out mixed, but no click leads back there.
class TwoWayCheckBox : public QCheckBox {
  // Both a ticked and a mixed box go to unticked, and only an unticked one becomes ticked.
  void nextCheckState() override {
    setCheckState(checkState() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked);
  }
};

std::string DescribeBitRate(const std::vector<CodecInfo*>& codecs) {
  if (codecs.size() > 1) {
    return Format("Multiple codec selection: %d codecs selected", codecs.size());
  }
  // The format holds bytes per second: 1625 gives 13000 bit/s. A rate of 0 means unknown.
  const uint32_t bitsPerSecond = codecs.front()->format.nAvgBytesPerSec * 8;
  return bitsPerSecond == 0 ? "not available" : Format("%d bit/s", bitsPerSecond);
}

Qt::CheckState GetCommonState(const std::vector<CodecInfo*>& codecs) {
  if (std::ranges::all_of(codecs, &CodecInfo::IsEnabled)) {
    return Qt::Checked;
  }
  // One enabled codec out of three gives the mixed state; none gives unticked.
  return std::ranges::any_of(codecs, &CodecInfo::IsEnabled) ? Qt::PartiallyChecked : Qt::Unchecked;
}

}  // namespace

CDlgCodecProperties::CDlgCodecProperties(std::vector<CodecInfo*> codecs, QWidget* parent)
    : FormDialog("Audio Codec Properties", parent),
      codecs_(std::move(codecs)),
      enable_(MakeControl<TwoWayCheckBox>(kEnable)) {
  const bool single = codecs_.size() == 1;
  enable_->setText(single ? "Enable codec" : "&Enable all selected codecs");
  enable_->setCheckState(GetCommonState(codecs_));
  setLayout(MakeColumn({
      MakeFields({{"Codec:", MakeDisplay(kName, single ? codecs_.front()->name : "")},
                  {"Bit rate:", MakeDisplay(kBitRate, DescribeBitRate(codecs_))}}),
      enable_,
      Stretch(),
      MakeButtonBox("&Help"),
  }));
  SetInitialSize(62);
}

void CDlgCodecProperties::OnOK() {
  // A box still mixed means that the user made no choice, so each codec keeps its own state.
  if (enable_->checkState() != Qt::PartiallyChecked) {
    for (CodecInfo* codec : codecs_) {
      codec->SetEnabled(enable_->isChecked());
    }
  }
}

}  // namespace velafon
