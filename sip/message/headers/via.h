#pragma once

#include <cstdint>
#include <string_view>

#include "sip/message/headers/header.h"
#include "sip/message/via_parm.h"

namespace velafon {

/// Via: the path that a request has taken (RFC 3261, 20.42).
class CHeaderVia final : public ElementHeader<HDR_VIA, CViaParmList> {
 public:
  CHeaderVia() = default;
  /// A header with one hop, whose protocol is "SIP".
  CHeaderVia(std::string_view version, std::string_view transport, std::string_view host,
             uint32_t port);

 protected:
  /// The value is read whole or refused: a hop read in part would lose its branch or its port.
  int ParseValue(std::string_view& value) override;
};

}  // namespace velafon
