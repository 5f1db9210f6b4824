#pragma once

#include <string>
#include <string_view>

#include "sip/message/element.h"

namespace velafon {

/// The SIP-Version of a start line, of which only 2.0 is known.
class CSIPVersion : public CSIPElement {
 public:
  /// Gives kParseVersionNotSupported for any other text.
  static int Parse(std::string_view text);
  std::string Encode() const override { return "SIP/2.0"; }
  std::string EncodeEscaped() const override { return Encode(); }
};

}  // namespace velafon
