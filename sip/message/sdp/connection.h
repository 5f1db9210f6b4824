#pragma once

#include <string>
#include <string_view>

#include "sip/message/element.h"

namespace velafon {

/// The value of a c= line: where the media go.
class CSDP_Connection : public CSIPElement {
 public:
  int Parse(std::string_view& text);
  std::string Encode() const override;
  bool IsSet() const;

  std::string m_strNetType;
  std::string m_strAddrType;
  /// As written; a multicast address keeps its "/ttl".
  std::string m_strAddress;
  /// Whatever follows the address.
  std::string m_strExtra;
};

}  // namespace velafon
