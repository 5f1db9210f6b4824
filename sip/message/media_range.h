#pragma once

#include <string>
#include <string_view>

#include "sip/message/element_list.h"
#include "sip/message/media_type.h"
#include "sip/message/qvalue.h"
#include "sip/message/url_parameters.h"

namespace velafon {

/// One entry of an Accept header (RFC 3261, 20.1).
class CMediaRange : public MediaTypeName {
 public:
  /// Leaves all parameters, q included, among the media parameters.
  int Parse(std::string_view& text);
  std::string Encode() const override;
  std::string EncodeEscaped() const override;

  /// Moves q into its field, and the parameters behind it to the accept parameters.
  void TakeQValue();

  CQValue m_q;
  CURLParameters m_mediaParams;
  CURLParameters m_acceptParams;

 private:
  std::string EncodeParameters(TextForm form) const;
};

/// The value of an Accept header. The commas between the ranges may be missing.
class CMediaRangeList : public ElementList<CMediaRange> {
 public:
  int Parse(std::string_view& text);
  std::string Encode() const override { return Join(&CSIPElement::ToString); }
  std::string EncodeEscaped() const override { return Join(&CSIPElement::ToEscapedString); }

  void TakeQValues();

 private:
  std::string Join(TextForm form) const;
};

}  // namespace velafon
