#pragma once

#include <string>
#include <string_view>

#include "sip/message/element_list.h"
#include "sip/message/qvalue.h"

namespace velafon {

/// One entry of a Content-Encoding header (RFC 3261, 20.12).
class CContentCoding : public CSIPElement {
 public:
  virtual int Parse(std::string_view& text);
  std::string Encode() const override { return m_strName; }
  std::string EncodeEscaped() const override;

  bool HasName(std::string_view name) const;
  bool Equals(const CContentCoding& other) const { return HasName(other.m_strName); }

  std::string m_strName;
};

/// One entry of an Accept-Encoding header (RFC 3261, 20.2): a content-coding with a preference.
class CEncoding : public CContentCoding {
 public:
  int Parse(std::string_view& text) override;
  std::string Encode() const override { return m_strName + m_q.EncodeAsParameter(); }
  std::string EncodeEscaped() const override;

  bool EqualsWithQ(const CEncoding& other) const { return Equals(other) && m_q.Equals(other.m_q); }

  CQValue m_q;
};

using CContentCodingList = ElementList<CContentCoding>;
using CEncodingList = ElementList<CEncoding>;

}  // namespace velafon
