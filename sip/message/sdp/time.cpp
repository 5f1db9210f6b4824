/*
 * Reads the start and stop of a t= line and writes them back with one space between.
 */
#include "sip/message/sdp/time.h"

#include "platform/text.h"
#include "sip/message/sdp/fields.h"

namespace velafon {

int CSDP_Time::Parse(std::string_view& text) {
  const std::string_view startText = TakeSDPField(text);
  const std::string_view stopText = TakeSDPField(text);
  const auto start = ParseNumber<uint64_t>(startText);
  const auto stop = ParseNumber<uint64_t>(stopText);
  // Both numbers are checked before either is stored, so a failure leaves the earlier times
  // untouched.
  if (!start || !stop) {
    return ParseFailure("Bad time:", (std::string(startText) + ' ').append(stopText));
  }
  m_nStart = *start;
  m_nStop = *stop;
  return kParseOk;
}

std::string CSDP_Time::Encode() const {
  return std::to_string(m_nStart) + ' ' + std::to_string(m_nStop);
}

}  // namespace velafon
