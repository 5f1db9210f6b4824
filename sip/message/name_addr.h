#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sip/message/element_list.h"
#include "sip/message/generic_parameters.h"
#include "sip/message/quoted_string.h"
#include "sip/message/url.h"

namespace velafon {

/// An address with an optional display name (RFC 3261, 20.10). It is read with or without angle
/// brackets, and always written with them.
class CNameAddr : public CSIPElement {
 public:
  int Parse(std::string_view& text);
  /// Empty while no URL has been parsed.
  std::string Encode() const override;

  /// Compares only the URLs.
  bool Equals(const CNameAddr& other) const { return m_url.IsEqual(other.m_url); }
  /// Whether `text` is this URL, its tag parameter included.
  bool IsSameURL(std::string_view text) const;

  bool HasDisplayName() const { return m_pDisplayName || m_pQuotedDisplayName; }
  /// The display name without quotes, or else the URL.
  std::string GetDisplayName() const;

  CSIPURL m_url;
  // At most one of the display names is set.
  std::optional<std::string> m_pDisplayName;
  std::optional<CQuotedString> m_pQuotedDisplayName;

 private:
  int ParseAnyForm(std::string_view& text);
  int ParseWithQuotedName(std::string_view& text);
  int ParseBracketedURL(std::string_view& text);
  int ParseBareURL(std::string_view& text);
  int ParseWholeURL(std::string_view url);
  std::string EncodeDisplayName() const;
};

/// A name-addr with the header parameters behind it: the value of From and To, and an entry of
/// Contact, Route and Record-Route.
class CTaggedNameAddr : public CNameAddr {
 public:
  /// With `extractTag`, the tag parameter moves from m_params to m_strTag.
  int ParseWithParams(std::string_view& text, bool extractTag);
  /// Reads an entry of a list, where "tag" is a parameter like any other.
  int Parse(std::string_view& text) { return ParseWithParams(text, /*extractTag=*/false); }
  std::string Encode() const override;

  bool HasTag() const { return !m_strTag.empty(); }
  /// A tag or a parameter on one side only does not count.
  bool IsEqualWithParams(const CTaggedNameAddr& other) const;

  CGenericParameters m_params;
  std::string m_strTag;
};

using CTaggedNameAddrList = ElementList<CTaggedNameAddr>;

}  // namespace velafon
