#include "sip/stack/digest/digest_challenge.h"

#include "platform/text.h"
#include "sip/message/http_parameters.h"
#include "sip/message/lexer.h"
#include "sip/message/parse_log.h"

namespace velafon {
namespace {

std::string GetParameter(const CAuthParameters& parameters, std::string_view name) {
  const CParameter* parameter = parameters.Find(name);
  return parameter ? parameter->GetValue() : std::string();
}

std::string_view StrongestQop(std::string_view offered) {
  const std::string lower = ToLower(offered);
  for (const std::string_view qop : {"auth-int", "auth"}) {
    if (lower.find(qop) != std::string::npos) {
      return qop;
    }
  }
  return {};
}

}  // namespace

int CDigestChallenge::Parse(std::string_view text) {
  const auto token = ExtractToken(text, /*skipSeparators=*/true);
  if (!token) {
    return SIP_PARSE_ERROR;
  }
  scheme = *token;
  TrimBlanks(text);
  CAuthParameters parameters;
  parameters.Parse(text);  // What stands before a malformed parameter may be enough.
  realm = GetParameter(parameters, "realm");
  domain = GetParameter(parameters, "domain");
  nonce = GetParameter(parameters, "nonce");
  opaque = GetParameter(parameters, "opaque");
  algorithm = GetParameter(parameters, "algorithm");
  qop = StrongestQop(GetParameter(parameters, "qop"));
  stale = EqualsNoCase(GetParameter(parameters, "stale"), "TRUE");
  return kParseOk;
}

}  // namespace velafon
