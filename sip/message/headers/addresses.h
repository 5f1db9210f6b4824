#pragma once

#include <string>
#include <string_view>

#include "sip/message/contact_item.h"
#include "sip/message/headers/header.h"
#include "sip/message/name_addr.h"

namespace velafon {

/// From or To: one address, with the tag in a field of its own.
template <ESIPHeaderType Type>
class PartyHeader final : public ElementHeader<Type, CTaggedNameAddr> {
 public:
  using ElementHeader<Type, CTaggedNameAddr>::ElementHeader;

 private:
  int ParseValue(std::string_view& value) override {
    if (value.empty()) {
      return this->FailEmpty();
    }
    const int result = this->m_value.ParseWithParams(value, /*extractTag=*/true);
    if (result != kParseOk) {
      return this->FailParse(value, result);
    }
    // With text left over, as in "Doe, John <sip:...>", what was read is not the address.
    return value.empty() ? kParseOk : this->FailParse(value);
  }
};

using CHeaderFrom = PartyHeader<HDR_FROM>;
using CHeaderTo = PartyHeader<HDR_TO>;

/// Contact: a list of addresses, or "*" for all bindings (RFC 3261, 10.2.2).
class CHeaderContact final : public ElementHeader<HDR_CONTACT, CContactItemList> {
 public:
  std::string Encode() const override;
  std::string EncodeEscaped() const override;

  bool m_bWildcard = false;

 private:
  int ParseValue(std::string_view& value) override;
};

using CHeaderRoute = ElementHeader<HDR_ROUTE, CTaggedNameAddrList>;
using CHeaderRecordRoute = ElementHeader<HDR_RECORD_ROUTE, CTaggedNameAddrList>;

}  // namespace velafon
