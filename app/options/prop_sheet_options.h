#pragma once

#include <vector>

#include "app/desktop/property_sheet.h"
#include "app/main_window/speed_dial.h"
#include "core/options.h"
#include "media/codec_info.h"

namespace velafon {

/// Edits a copy of the options, with the pages of the protocols that are switched on.
class CPropSheetOptions : public PropertySheet {
 public:
  explicit CPropSheetOptions(QWidget* parent, int firstPage = 0);

  const Options& GetEditedOptions() const { return options_; }
  /// No page shows it.
  CSpeedDial& SpeedDial() { return speedDial_; }

  /// The codec dialogs change the phone's own codec list, so Cancel puts that back.
  void reject() override;

 private:
  struct CodecChoice {
    CodecInfo* codec;
    bool enabled;
  };

  Options options_;
  CSpeedDial speedDial_;
  std::vector<CodecChoice> earlierCodecs_;
};

}  // namespace velafon
