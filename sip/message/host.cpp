#include "sip/message/host.h"

#include "platform/text.h"
#include "sip/message/lexer.h"

namespace velafon {
namespace {

constexpr size_t kMaxOctetDigits = 3;
/// "[" and "]" around the longest IPv6 address, one with an IPv4 address at its end.
constexpr size_t kMaxIPv6Reference = 47;

/// The labels at the front of `text` with their dots, a trailing one included.
std::string_view LeadingLabels(std::string_view text) {
  std::string_view rest = text;
  while (!TakeWhile(rest, CC_LOOSE_LABEL).empty() && SkipChar(rest, '.')) {
  }
  return text.substr(0, text.size() - rest.size());
}

/// An IPv6reference (RFC 3261, 25.1) at the front of `text`, brackets included; empty if there is
/// none. Only its characters are checked, since the phone never sends to it.
std::string_view LeadingIPv6Reference(std::string_view text) {
  const size_t close = text.find(']');
  if (!text.starts_with('[') || close == std::string_view::npos || close + 1 > kMaxIPv6Reference) {
    return {};
  }
  const std::string_view address = text.substr(1, close - 1);
  const bool readable =
      address.find(':') != std::string_view::npos &&
      address.find_first_not_of("0123456789abcdefABCDEF:.") == std::string_view::npos;
  return readable ? text.substr(0, close + 1) : std::string_view();
}

std::optional<uint32_t> ReadAddress(std::string_view labels) {
  for (std::string_view rest = labels; !rest.empty(); SkipChar(rest, '.')) {
    if (TakeWhile(rest, CC_LABEL).size() > kMaxOctetDigits) {
      return std::nullopt;
    }
  }
  return ParseDottedQuad(labels);
}

/// RFC 3261, 25.1: no label begins or ends with a hyphen, and the last begins with a letter.
bool IsHostName(std::string_view labels) {
  std::string_view label;
  while (!labels.empty()) {
    label = TakeWhile(labels, CC_LABEL);
    if (label.starts_with('-') || label.ends_with('-')) {
      return false;
    }
    SkipChar(labels, '.');
  }
  return HasCharClass(label.front(), CC_LETTER);
}

std::string_view WithoutTrailingDot(std::string_view labels) {
  return labels.substr(0, labels.find_last_not_of('.') + 1);
}

}  // namespace

int CHost::Parse(std::string_view& text) {
  CHost host;
  const std::string_view reference = LeadingIPv6Reference(text);
  const std::string_view labels = reference.empty() ? LeadingLabels(text) : reference;
  if (labels.empty()) {
    LogParserNotice("Unable to Extract any hosttoken parts from:", text);
  } else if (!reference.empty() || labels.find('_') != std::string_view::npos) {
    host.kind_ = Kind::kOpaque;
  } else if (const auto address = ReadAddress(labels)) {
    host.kind_ = Kind::kIPv4;
    host.address_ = *address;
  } else if (IsHostName(labels)) {
    host.kind_ = Kind::kName;
  }
  if (!host.IsEmpty()) {
    host.text_ = labels;
    text.remove_prefix(labels.size());
  }
  *this = std::move(host);
  return IsEmpty() ? SIP_PARSE_ERROR : kParseOk;
}

int CHost::ParseWhole(std::string_view text) {
  if (Parse(text) != kParseOk || !text.empty()) {
    *this = CHost();
    return SIP_PARSE_ERROR;
  }
  return kParseOk;
}

bool CHost::Equals(const CHost& other) const {
  return !IsEmpty() && kind_ == other.kind_ &&
         EqualsNoCase(WithoutTrailingDot(text_), WithoutTrailingDot(other.text_));
}

std::string CHost::GetComparisonText() const {
  return ToLower(WithoutTrailingDot(text_));
}

void CHost::SetIPAddress(const IPAddressPort& address) {
  ParseWhole(address.ToText());
}

}  // namespace velafon
