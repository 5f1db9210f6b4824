#pragma once

#include <string>
#include <string_view>

#include "sip/message/http_parameters.h"

namespace velafon {

/// The "type/subtype" that begins both a media type and a media range.
class MediaTypeName : public CSIPElement {
 public:
  bool IsApplicationSDP() const;

  std::string m_strType;
  std::string m_strSubtype;

 protected:
  /// `rule` names the grammar rule in the log.
  int ParseName(std::string_view& text, std::string_view rule);
  /// The name followed by `parameters`; empty when the type or the subtype is.
  std::string EncodeWith(std::string_view parameters) const;
  std::string EncodeEscapedWith(std::string_view parameters) const;
};

/// The value of a Content-Type header (RFC 3261, 20.15).
class CMediaType : public MediaTypeName {
 public:
  int Parse(std::string_view& text);
  std::string Encode() const override { return EncodeWith(m_params.ToString()); }
  std::string EncodeEscaped() const override {
    return EncodeEscapedWith(m_params.ToEscapedString());
  }

  CHttpParameters m_params;
};

}  // namespace velafon
