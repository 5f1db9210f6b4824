#pragma once

#include "app/lists/list_item.h"
#include "media/codec_info.h"

namespace velafon {

/// A codec as a row: its name and its status.
class CCodecListItem : public CListItem {
 public:
  explicit CCodecListItem(CodecInfo& codec) : codec_(codec) {}

  CodecInfo& GetCodec() const { return codec_; }

  std::string GetText(int column) const override {
    enum Column { kName, kStatus };
    if (column != kStatus) {
      return column == kName ? codec_.name : "";
    }
    if (!codec_.IsEnabled()) {
      return "disabled";
    }
    return codec_.flags & kCodecHardware ? "hard" : "soft";
  }

 private:
  CodecInfo& codec_;
};

}  // namespace velafon
