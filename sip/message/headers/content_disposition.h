#pragma once

#include <string>
#include <string_view>

#include "sip/message/generic_parameters.h"
#include "sip/message/headers/header.h"

namespace velafon {

enum class EDispositionType { kRender, kSession, kIcon, kAlert, kOther };
enum class EDispositionHandling { kOptional, kRequired, kOther };

/// Content-Disposition: what the body is for (RFC 3261, 20.11). The handling is always written,
/// "optional" and "required" as a bare word behind the type, and it is read in that form too.
class CHeaderContentDisposition final : public TypedHeader<HDR_CONTENT_DISPOSITION> {
 public:
  std::string Encode() const override;

  EDispositionHandling m_nHandling = EDispositionHandling::kRequired;
  EDispositionType m_nDispositionType = EDispositionType::kRender;
  // The words for kOther.
  std::string m_strDispositionType;
  std::string m_strHandling;
  CGenericParameters m_params;

 private:
  int ParseValue(std::string_view& value) override;
  void TakeBareHandling(std::string_view& value);
};

}  // namespace velafon
