#include "sip/message/sdp/attribute.h"

#include "core/log.h"
#include "sip/message/sdp/fields.h"

namespace velafon {
namespace {

bool BadRtpmap(std::string_view message) {
  Log(LogLevel::kDebug, kSIPParserLogSource) << message;
  return false;
}

}  // namespace

int CSDP_Attribute::Parse(std::string_view& text) {
  m_strName = TakeUntil(text, TOK_COLON);
  if (m_strName.empty()) {
    return SIP_PARSE_ERROR;
  }
  m_bNoValue = !SkipChar(text, ':');
  m_strValue = text;
  m_bRtpmapDecoded = !m_bNoValue && m_strName == "rtpmap" && DecodeRtpmap(text);
  text = {};
  return kParseOk;
}

bool CSDP_Attribute::DecodeRtpmap(std::string_view value) {
  m_nPayloadType = kNoPayloadType;
  const auto payloadType = ParseUnsigned(value);
  if (!payloadType) {
    return BadRtpmap("Unable to extract payload type");
  }
  if (*payloadType > kNoPayloadType) {
    return BadRtpmap("RTP payload is greater than 255!");
  }
  m_nPayloadType = static_cast<uint8_t>(*payloadType);
  TrimBlanks(value);
  const std::string_view name = TakeUntil(value, TOK_SLASH);
  if (!SkipChar(value, '/')) {
    return BadRtpmap("Unable to find slash after encoding name");
  }
  m_strEncodingName = name;
  if (value.empty()) {
    return BadRtpmap("Missing clock rate");
  }
  const auto clockRate = ParseUnsigned(value);
  if (!clockRate) {
    return BadRtpmap("Invalid clock rate");
  }
  m_nClockRate = *clockRate;
  m_strEncodingParameters = SkipChar(value, '/') ? value : "";
  return true;
}

}  // namespace velafon
