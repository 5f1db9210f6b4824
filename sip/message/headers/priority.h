#pragma once

#include <string>
#include <string_view>

#include "sip/message/headers/header.h"

namespace velafon {

enum class EPriority { kOther, kEmergency, kUrgent, kNormal, kNonUrgent };

/// Priority (RFC 3261, 20.26). Any value is accepted.
class CHeaderPriority final : public TypedHeader<HDR_PRIORITY> {
 public:
  std::string GetValueText() const;
  std::string Encode() const override { return GetValueText(); }

  EPriority m_nPriority = EPriority::kNormal;
  /// The value when it is kOther.
  std::string m_strPriority;

 private:
  int ParseValue(std::string_view& value) override;
};

}  // namespace velafon
