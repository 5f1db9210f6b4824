#pragma once

#include <string_view>
#include <vector>

#include "media/codec_info.h"

namespace velafon {

/// The codecs that the phone can use, and the user's order of preference among them. Entries stay
/// at their address for as long as the list lives.
class CCodecList {
 public:
  CCodecList();
  CCodecList(const CCodecList&) = delete;
  CCodecList& operator=(const CCodecList&) = delete;

  /// Every entry in built-in order, the disabled ones too.
  const std::vector<CodecInfo>& GetCodecs() const { return codecs_; }

  /// The enabled entries for an AudioCapability alternative, in built-in order. `directions` is
  /// `kCodecCapture`, `kCodecPlayback` or both.
  std::vector<const CodecInfo*> FindByCapability(int capability, uint16_t directions) const;
  CodecInfo* FindByName(std::string_view name);
  CodecInfo* FindByFormatTag(uint16_t tag);

  const std::vector<CodecInfo*>& GetPreferences() const { return preferences_; }
  void SetPreferences(std::vector<CodecInfo*> order);

  /// Goes back to the built-in order; which entries are enabled stays as it is.
  void ResetPreferences();

  /// A saved order that does not fit this list gives the built-in one.
  void LoadPreferences();
  bool SavePreferences() const;

 private:
  bool ReadSavedOrder();

  std::vector<CodecInfo> codecs_;
  std::vector<CodecInfo*> preferences_;
};

CCodecList& GetCodecList();

}  // namespace velafon
