#pragma once

#include <string>
#include <string_view>

#include "sip/message/element.h"

namespace velafon {

/// A comment in parentheses (RFC 3261, 25.1).
class CComment : public CSIPElement {
 public:
  std::string_view GetClassName() const override { return "CComment"; }
  bool IsEmpty() const { return m_strText.empty(); }

  int Parse(std::string_view& text);
  std::string Encode() const override { return '(' + m_strText + ')'; }

  /// What stands between the outer parentheses, as written.
  std::string m_strText;
};

/// Whether `text` begins with an opening parenthesis that is not its last character.
bool StartsWithComment(std::string_view text);

}  // namespace velafon
