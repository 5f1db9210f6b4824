#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sip/message/comment.h"
#include "sip/message/date.h"
#include "sip/message/generic_parameters.h"
#include "sip/message/headers/header.h"

namespace velafon {

enum class ERetryAfterKind { kNone, kDate, kSeconds };

/// Retry-After (RFC 3261, 20.33): seconds followed by a comment or by parameters, or a date as in
/// RFC 2543. The comment is never written.
class CHeaderRetryAfter final : public TypedHeader<HDR_RETRY_AFTER> {
 public:
  std::string Encode() const override;
  bool HasParameters() const { return !m_params.IsEmpty(); }

  ERetryAfterKind m_nKind = ERetryAfterKind::kNone;
  CSIPDate m_date;
  uint32_t m_nSeconds = 0;
  bool m_bDuration = false;
  uint32_t m_nDuration = 0;
  CComment m_comment;
  CGenericParameters m_params;

 private:
  int ParseValue(std::string_view& value) override;
  int ParseAfterSeconds(std::string_view& value);
  void TakeDuration();
};

}  // namespace velafon
