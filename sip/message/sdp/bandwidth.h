#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sip/message/element.h"

namespace velafon {

/// The value of a b= line: a modifier and kilobits per second, which must not be 0.
class CSDP_Bandwidth : public CSIPElement {
 public:
  int Parse(std::string_view& text);
  std::string Encode() const override { return m_strModifier + ':' + std::to_string(m_nValue); }
  bool IsKnownModifier() const { return m_strModifier == "CT" || m_strModifier == "AS"; }

  std::string m_strModifier;
  uint32_t m_nValue = 0;
};

}  // namespace velafon
