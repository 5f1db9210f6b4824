#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sip/message/element.h"

namespace velafon {

/// The value of an a= line: a name with an optional value. An rtpmap is decoded as well; one that
/// cannot be is kept like any other attribute.
class CSDP_Attribute : public CSIPElement {
 public:
  static constexpr uint8_t kNoPayloadType = 255;

  int Parse(std::string_view& text);
  std::string Encode() const override {
    return m_bNoValue ? m_strName : m_strName + ':' + m_strValue;
  }

  bool m_bNoValue = true;
  std::string m_strName;
  std::string m_strValue;

  /// Whether the fields below hold a complete rtpmap.
  bool m_bRtpmapDecoded = false;
  uint8_t m_nPayloadType = kNoPayloadType;
  std::string m_strEncodingName;
  uint32_t m_nClockRate = 0;
  std::string m_strEncodingParameters;

 private:
  bool DecodeRtpmap(std::string_view value);
};

}  // namespace velafon
