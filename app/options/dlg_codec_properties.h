#pragma once

#include <vector>

#include "app/desktop/form_dialog.h"
#include "media/codec_info.h"

namespace velafon {

/// Switches one codec, or several, on or off.
class CDlgCodecProperties : public FormDialog {
 public:
  enum Control { kEnable = 1211, kName = 1213, kBitRate = 1214 };

  /// There is at least one codec.
  CDlgCodecProperties(std::vector<CodecInfo*> codecs, QWidget* parent);

 private:
  void OnOK() override;

  std::vector<CodecInfo*> codecs_;
  QCheckBox* enable_;
};

}  // namespace velafon
