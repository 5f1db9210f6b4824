#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sip/message/headers/header.h"
#include "sip/message/method.h"

namespace velafon {

/// CSeq: the number and the method of a request (RFC 3261, 20.16). A method that is not known
/// becomes SIP_METHOD_UNKNOWN and keeps its name, so that a copy can go into the refusal.
class CHeaderCSeq final : public TypedHeader<HDR_CSEQ> {
 public:
  CHeaderCSeq() = default;
  CHeaderCSeq(uint32_t number, ESIPMethod method) : m_nNumber(number), m_eMethod(method) {}

  std::string Encode() const override;
  std::string_view GetMethodText() const { return GetMethodName(m_eMethod, m_strMethod); }

  uint32_t m_nNumber = 0;
  ESIPMethod m_eMethod = SIP_METHOD_UNKNOWN;
  /// The method as it was received.
  std::string m_strMethod;

 private:
  int ParseValue(std::string_view& value) override;
};

}  // namespace velafon
