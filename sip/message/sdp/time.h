#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sip/message/element.h"

namespace velafon {

/// The value of a t= line, in NTP seconds, which outgrow 32 bits in 2036. 0 stands for no limit.
class CSDP_Time : public CSIPElement {
 public:
  int Parse(std::string_view& text);
  std::string Encode() const override;

  uint64_t m_nStart = 0;
  uint64_t m_nStop = 0;
};

}  // namespace velafon
