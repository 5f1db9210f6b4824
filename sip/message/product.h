#pragma once

#include <string>
#include <string_view>

#include "sip/message/element.h"

namespace velafon {

/// A product of a User-Agent or Server header: a name with an optional version.
class CProduct : public CSIPElement {
 public:
  std::string_view GetClassName() const override { return "CProduct"; }

  int Parse(std::string_view& text);
  std::string Encode() const override;

  bool HasName(std::string_view name) const;
  bool Equals(const CProduct& other) const;

  std::string m_strName;
  std::string m_strVersion;
};

}  // namespace velafon
