#pragma once

#include <string>
#include <string_view>

#include "sip/message/element_list.h"
#include "sip/message/generic_parameters.h"

namespace velafon {

/// One entry of Alert-Info or Error-Info: any URI in angle brackets, with parameters.
class CInfoURI : public CSIPElement {
 public:
  int Parse(std::string_view& text);
  std::string Encode() const override { return '<' + m_strURI + '>' + m_params.ToString(); }
  std::string EncodeEscaped() const override;

  std::string m_strURI;
  CGenericParameters m_params;
};

using CInfoURIList = ElementList<CInfoURI>;

}  // namespace velafon
