#pragma once

#include <string>
#include <string_view>

#include "sip/message/element_list.h"
#include "sip/message/host_port.h"
#include "sip/message/quoted_string.h"

namespace velafon {

/// One entry of a Warning header (RFC 3261, 20.43): a code, the agent that warns, and a text.
class CWarningValue : public CSIPElement {
 public:
  int Parse(std::string_view& text);
  std::string Encode() const override;

  std::string m_strCode;
  CHostPort m_agent;
  CQuotedString m_text;
};

using CWarningValueList = ElementList<CWarningValue>;

}  // namespace velafon
