/*
 * Parses URLs into fields, writes them back and compares them. ParsePrefix reads scheme, user,
 * host with port, parameters and headers in that order, each step taking its part off the front of
 * one shared view. Parameters with a field of their own are then moved out of the general list by
 * way of a table. Text fields keep the spelling they had in the URL and are unescaped where they
 * are compared. For other schemes the original text alone is written and compared.
 */
#include "sip/message/url.h"

#include <algorithm>

#include "core/format.h"
#include "core/options.h"
#include "platform/text.h"
#include "sip/message/escape.h"
#include "sip/message/lexer.h"

namespace velafon {
namespace {

/// A url-parameter that has a field of its own.
struct KnownParameter {
  std::string_view name;
  /// Stores a token value; false when it cannot be used.
  bool (*store)(CSIPURL& url, const std::string& value);
  // Used when the parameter has no token value, which includes a quoted one.
  std::string_view noValueMessage;
  int noValueResult = kParseNotImplemented;
  // Stays empty for the rows that use StoreText, since that function accepts every value.
  std::string_view badValueMessage = {};
};

template <auto Field>
bool StoreText(CSIPURL& url, const std::string& value) {
  url.*Field = value;
  return true;
}

// ReadTtl accepts 0 to 255, so "ttl=300" leaves kNoTtl in the field and is refused, while "ttl=0"
// is stored as 0.
bool StoreTtl(CSIPURL& url, const std::string& value) {
  url.m_nTtl = ReadTtl(UnescapeString(value)).value_or(kNoTtl);
  return url.m_nTtl != kNoTtl;
}

bool StoreMaddr(CSIPURL& url, const std::string& value) {
  return url.m_pMaddr.emplace().ParseWhole(UnescapeString(value)) == kParseOk;
}

// The rows are tried in this order, not in the order of the URL, so with several bad parameters
// the first row that fails decides the message and the result.
constexpr KnownParameter kKnownParameters[] = {
    {"transport", StoreText<&CSIPURL::m_pTransport>, "Transport parameter not understood: "},
    {"ttl", StoreTtl, "Ttl parameter not understood: ", kParseNotImplemented,
     "Invalid ttl parameter: "},
    {"maddr", StoreMaddr, "maddr parameter not understood: ", kParseNotImplemented,
     "maddr parameter not understood: "},
    {"user", StoreText<&CSIPURL::m_strUser>, "user parameter not understood: "},
    {"method", StoreText<&CSIPURL::m_strMethod>, "method parameter not understood: "},
    {"tag", StoreText<&CSIPURL::m_strTag>, "tag parameter not understood: ", kParseBadRequest},
};

int RefuseControlCharacters(std::string_view url) {
  const bool found = std::ranges::any_of(url, IsAsciiControl);
  return found ? ParseFailure("Control character in URL:", url) : kParseOk;
}

// An empty value drops the parameter together with its name, which lets callers pass "" for
// whatever is to be left out.
void AppendParameter(std::string& url, std::string_view prefix, std::string_view value) {
  if (!value.empty()) {
    url += prefix;
    url += EscapeURLDelimiters(value);
  }
}

bool IsSameValue(std::string_view first, std::string_view second) {
  return UnescapeToCompare(first) == UnescapeToCompare(second);
}

// A URL without the parameter counts as udp here, because GetTransport then returns "UDP".
bool UsesTransport(const CSIPURL& url, std::string_view transport) {
  return EqualsNoCase(UnescapeToCompare(url.GetTransport()), transport);
}

}  // namespace

// An unknown or absent scheme is only logged and does not fail by itself, so callers that need a
// SIP URL must look at m_bSIP as well as the result.
int CSIPURL::Parse(std::string_view text) {
  std::string_view rest = text;
  const int result = ParsePrefix(rest);
  if (!m_bSIP) {
    const bool hasScheme = text.find(':') != std::string_view::npos;
    LogParserNotice(hasScheme ? "Unknown URL scheme: " : "No scheme in URL:", text);
  }
  return result;
}

// Fills a fresh URL and assigns it even after a failure, so nothing of the previous content
// survives in either case.
int CSIPURL::ParsePrefix(std::string_view& text) {
  CSIPURL url;
  SkipBlanks(text);
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) {
    TrimBlanks(text);
  }
  const std::string_view whole = text;
  // Set before the parameters are read, because their failure messages quote it.
  url.m_strText = whole;
  if (colon != std::string_view::npos) {
    url.m_bSIP = EqualsNoCase(text.substr(0, colon), "sip");
    text.remove_prefix(colon);
  }
  int result = url.m_bSIP ? url.ParseAfterScheme(text) : kParseOk;
  if (result == kParseOk) {
    // For a sip: URL only the part that was consumed is checked, since what follows belongs to the
    // caller. With 30 characters in all and 6 left over, the first 24 are checked. An opaque text
    // is checked to its end.
    result =
        RefuseControlCharacters(whole.substr(0, whole.size() - (url.m_bSIP ? text.size() : 0)));
  }
  *this = std::move(url);
  return result;
}

int CSIPURL::ParseAfterScheme(std::string_view& text) {
  SkipChar(text, ':');
  // The user must be split off before the host is read, as a colon can stand in both: in
  // "alice:5060@host" it starts a password, in "host:5060" a port.
  if (const size_t at = text.find('@'); at != std::string_view::npos) {
    m_pUserInfo.emplace().Parse(text.substr(0, at));
    text.remove_prefix(at + 1);
  }
  int result = m_hostPort.Parse(text);
  if (result == kParseOk && text.starts_with(';')) {
    result = ParseParameters(text);
  }
  if (result == kParseOk && text.starts_with('?')) {
    result = ParseInto(m_pHeaders, text);
  }
  return result;
}

int CSIPURL::ParseParameters(std::string_view& text) {
  CURLParameters parameters;
  int result = parameters.Parse(text, /*trimBlanks=*/false);
  if (result == kParseOk) {
    result = TakeKnownParameters(parameters);
  }
  if (result == kParseOk && !parameters.IsEmpty()) {
    m_pParams = std::move(parameters);
  }
  return result;
}

// Detaching removes each known parameter from the list, so that Write does not put it out twice.
// From ";transport=tcp;lr" the field gets "tcp" and only "lr" stays in the list.
int CSIPURL::TakeKnownParameters(CURLParameters& parameters) {
  for (const KnownParameter& known : kKnownParameters) {
    const auto parameter = parameters.Detach(known.name);
    if (!parameter) {
      continue;
    }
    if (!parameter->m_pTokenValue) {
      return ParseFailure(known.noValueMessage, m_strText, known.noValueResult);
    }
    if (!known.store(*this, *parameter->m_pTokenValue)) {
      return ParseFailure(known.badValueMessage, m_strText, kParseBadRequest);
    }
  }
  return kParseOk;
}

std::string CSIPURL::EncodeEscaped() const {
  return Write(Form::kFull);
}

std::string CSIPURL::EncodeNoMethod() const {
  return Write(Form::kNoMethod);
}

std::string CSIPURL::Write(Form form) const {
  if (!m_bSIP) {
    return OnOneLine(m_strText);
  }
  const bool full = form == Form::kFull;
  std::string url = "sip:";
  if (m_pUserInfo) {
    url += m_pUserInfo->ToEscapedString() + '@';
  }
  url += full && m_hostPort.GetPort() == kDefaultSIPPort ? m_hostPort.m_host.GetText()
                                                         : m_hostPort.ToEscapedString();
  AppendParameter(url, ";transport=", UsesTransport(*this, "udp") ? "" : GetTransport());
  AppendParameter(url, ";ttl=", m_nTtl > 0 ? std::to_string(m_nTtl) : "");
  AppendParameter(url, ";maddr=", m_pMaddr ? m_pMaddr->ToEscapedString() : "");
  AppendParameter(url, ";user=", m_strUser);
  AppendParameter(url, ";method=", full ? m_strMethod : "");
  AppendParameter(url, ";tag=", m_strTag);
  // The remaining parameters follow the known ones whatever their place was, so
  // ";lr;transport=tcp" is written as ";transport=tcp;lr".
  if (m_pParams) {
    url += m_pParams->ToEscapedString();
  }
  if (full && m_pHeaders) {
    url += '?' + m_pHeaders->ToEscapedString();
  }
  return url;
}

// Transport names match in any case, while the user and method values must match in case too. An
// opaque URL never equals a SIP URL, and two opaque ones need identical texts.
bool CSIPURL::IsEqual(const CSIPURL& other) const {
  if (!m_bSIP || !other.m_bSIP) {
    return m_bSIP == other.m_bSIP && m_strText == other.m_strText;
  }
  return BothAbsentOrEqual(m_pUserInfo, other.m_pUserInfo) && m_hostPort.Equals(other.m_hostPort) &&
         UsesTransport(*this, UnescapeToCompare(other.GetTransport())) && m_nTtl == other.m_nTtl &&
         BothAbsentOrEqual(m_pMaddr, other.m_pMaddr) && IsSameValue(m_strUser, other.m_strUser) &&
         IsSameValue(m_strMethod, other.m_strMethod) &&
         (!m_pParams || !other.m_pParams || m_pParams->IsEqual(*other.m_pParams)) &&
         (!m_pHeaders || !other.m_pHeaders || m_pHeaders->Equals(*other.m_pHeaders));
}

bool CSIPURL::IsEqualWithTag(const CSIPURL& other) const {
  return IsEqual(other) && IsSameValue(m_strTag, other.m_strTag);
}

// The sign tells a missing userinfo from one with an empty user: "+" when there is one, "-" when
// not. For the user alice the key starts with "sip:+alice@". Password, parameters and headers are
// not in it, so URLs with the same key can still differ.
std::string CSIPURL::GetComparisonKey() const {
  if (!m_bSIP) {
    return "opaque:" + m_strText;
  }
  const std::string user = m_pUserInfo ? UnescapeToCompare(m_pUserInfo->m_strUser) : "";
  return Format("sip:%s%s@%s:%u", m_pUserInfo ? "+" : "-", user,
                m_hostPort.m_host.GetComparisonText(), m_hostPort.m_nPort);
}

// Parsing moves the known parameters into fields, so after it a name such as "transport" is not
// found here.
bool CSIPURL::HasParameter(std::string_view name) const {
  return m_pParams && m_pParams->Find(name) != nullptr;
}

void CSIPURL::ClearHeadersTransportMethod() {
  m_pHeaders.reset();
  m_pTransport.reset();
  m_strMethod.clear();
}

void CSIPURL::ResetTtlMaddrMethod() {
  m_pMaddr.reset();
  m_pHeaders.reset();
  m_nTtl = kNoTtl;
  m_strMethod.clear();
}

SIPTransport GetCallTransport(const CSIPURL& url) {
  return UsesTransport(url, "tcp") ? SIPTransport::kTCP : SIPTransport::kUDP;
}

bool sip::AfxIsValidSIPAddress(std::string_view address) {
  CSIPURL url;
  // ParsePrefix moves the start of the address past the URL, so the later white space test sees
  // only the remainder. The order of these conditions therefore matters.
  return url.ParsePrefix(address) == kParseOk && url.m_bSIP &&
         IsAllOfClass(address, CC_WHITE_SPACE) &&
         (url.m_hostPort.m_host.IsIPv4() || GetOptions().UseOutboundProxy) &&
         (UsesTransport(url, "udp") || UsesTransport(url, "tcp"));
}

}  // namespace velafon
