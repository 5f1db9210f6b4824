#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sip/message/element.h"

namespace velafon {

/// An option-tag, or a method name in an Allow header. Letter case counts.
class COptionTag : public CSIPElement {
 public:
  int Parse(std::string_view& text);
  std::string Encode() const override { return m_strName; }
  std::string EncodeEscaped() const override { return ToString(); }

  bool HasName(std::string_view name) const { return m_strName == name; }
  const std::string& GetKey() const { return m_strName; }
  bool Equals(const COptionTag& other) const { return HasName(other.m_strName); }

  std::string m_strName;
};

/// Comma-separated option tags without repeats, in the order first seen.
class COptionTagList : public CSIPElement {
 public:
  int Parse(std::string_view& text);
  std::string Encode() const override;
  std::string EncodeEscaped() const override { return ToString(); }

  const COptionTag* FindByName(std::string_view name) const;
  /// Tags that only one of the lists has are not compared.
  bool Equals(const COptionTagList& other) const;

  std::vector<COptionTag> m_tags;
};

}  // namespace velafon
