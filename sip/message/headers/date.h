#pragma once

#include <string>
#include <string_view>

#include "sip/message/date.h"
#include "sip/message/headers/header.h"

namespace velafon {

/// Date (RFC 3261, 20.17). A received one is kept verbatim, so it is parsed only on demand.
class CHeaderDate final : public TypedHeader<HDR_DATE> {
 public:
  std::string Encode() const override { return m_date.ToString(); }

  CSIPDate m_date;

 private:
  int ParseValue(std::string_view& value) override {
    if (value.empty()) {
      return FailEmpty();
    }
    return m_date.Parse(value) == kParseOk ? kParseOk : FailParse(value);
  }
};

}  // namespace velafon
