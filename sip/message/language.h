#pragma once

#include <string>
#include <string_view>

#include "sip/message/element_list.h"
#include "sip/message/qvalue.h"

namespace velafon {

/// One entry of a Content-Language header (RFC 3261, 20.13): a primary tag and at most one subtag.
class CLanguageTag : public CSIPElement {
 public:
  virtual int Parse(std::string_view& text);
  std::string Encode() const override;
  std::string EncodeEscaped() const override { return Encode(); }

  bool HasName(std::string_view name) const { return CLanguageTag::Encode() == name; }
  bool Equals(const CLanguageTag& other) const;

  std::string m_strPrimaryTag;
  std::string m_strSubtag;

 protected:
  enum class Rule { kTag, kRange };

  int ParseTags(std::string_view& text, Rule rule);
};

/// One entry of an Accept-Language header (RFC 3261, 20.3): a language or "*", with a preference.
class CLanguage : public CLanguageTag {
 public:
  int Parse(std::string_view& text) override;
  std::string Encode() const override { return CLanguageTag::Encode() + m_q.EncodeAsParameter(); }

  bool EqualsWithQ(const CLanguage& other) const { return Equals(other) && m_q.Equals(other.m_q); }

  CQValue m_q;
};

using CLanguageTagList = ElementList<CLanguageTag>;
using CLanguageList = ElementList<CLanguage>;

}  // namespace velafon
