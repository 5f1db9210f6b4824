/*
 * Turns an address with attributes, joined by '+', into a dial string. Parse splits the text and
 * stores the address and the attributes, with character positions for errors; GetDialString then
 * runs Validate and builds the result by the value of the type attribute. Failures go through
 * Fail, which sets the one error that these steps share, and GetDialString returns an empty string
 * while an error is set. Attributes can also be added or replaced without Parse, and their values
 * are checked only when Validate runs.
 */
#include "callcontrol/callto_url.h"

#include <algorithm>
#include <utility>

#include "call/address_fields.h"
#include "core/format.h"
#include "core/name_table.h"
#include "directory/ldap/ldap_port.h"
#include "platform/text.h"

namespace velafon {
namespace {

using enum CCallToURL::Error;

constexpr NamedCode kErrorTexts[] = {
    {kNoError, "no error"},
    {kNameExpected, "attribute name expected"},
    {kEqualsExpected, "'=' expected"},
    {kAlreadyDefined, "attribute is already defined"},
    {kAddressExpected, "address expected"},
    {kBooleanExpected, "'true' or 'false' expected"},
    {kNotSupported, "attribute not supported"},
    {kOnlyH323, "only H.323 call model is currently supported"},
    {kNoSecurity, "H.323 security is not currently supported"},
    {kNoConferencing, "H.323 conferencing is not currently supported"},
    {kOnlyAudio, "only audio communication is currently supported"},
    {kTypeExpected,
     "'directory', 'host', 'ip', 'phone', 'sip' or 'hangup' expected as 'type' values"},
    {kNoILS, "ILS is not supported in this version"},
    {kGatewayNeedsPhone, "'gateway' attribute may be used only with 'type=phone' attribute"},
    {kNoServer, "ILS server is not specified"},
    {kServerExpected, "ILS server address expected"},
    {kPortExpected, "ILS server port expected"},
    {kInvalidPort, "invalid ILS setver port"},
    {kNoPerson, "person name to be called through ILS is not specified"},
    {kNoGateway, "gateway address is not specified"},
    {kExistingCallsExpected, "'leave' or 'hangup' expected as 'existingcalls' values"},
};

/// A colon in a field would shift the fields behind it, and so change what is dialled.
bool IsDialStringField(std::string_view text) {
  return !text.empty() && text.find(':') == std::string_view::npos;
}

}  // namespace

std::string CCallToURL::GetErrorText(uint32_t code) {
  return NameOf(kErrorTexts, code, "unknown error %u");
}

void CCallToURL::ClearError() {
  error_ = kNoError;
  errorPosition_ = 0;
}

bool CCallToURL::Parse(std::string_view text, bool clearFirst) {
  // Without this, attributes set earlier stay, and one that the text names again fails as already
  // defined.
  if (clearFirst) {
    Clear();
  }
  ClearError();
  if (text.starts_with('+')) {
    return Fail(kAddressExpected, 0);
  }
  const std::vector<std::string_view> pieces = Split(text, '+');
  address_ = pieces.front();
  size_t position = 0;
  for (size_t i = 1; i < pieces.size(); ++i) {
    // The 1 counts the '+'. In "bob+type=ip" the attribute starts at 4.
    position += CountCharacters(pieces[i - 1]) + 1;
    if (i + 1 == pieces.size() && pieces[i].empty()) {
      return Fail(kNameExpected, position);
    }
    if (!ParseAttribute(pieces[i], position)) {
      return false;
    }
  }
  return true;
}

bool CCallToURL::ParseAttribute(std::string_view text, size_t position) {
  const size_t equals = text.find('=');
  if (equals == std::string_view::npos) {
    // The last character of the piece. An empty piece, as in "bob++type=ip", gives 4 - 1 = 3; the
    // subtraction cannot wrap, since a '+' comes before every piece that gets here.
    return Fail(kEqualsExpected, position + CountCharacters(text) - 1);
  }
  if (equals == 0) {
    return Fail(kNameExpected, position);
  }
  // Only the first '=' divides, so "a=b=c" has the value "b=c".
  return AddAttribute({position, std::string(text.substr(0, equals)),
                       std::string(text.substr(equals + 1))}) ||
         Fail(kAlreadyDefined, position);
}

bool CCallToURL::Validate() {
  if (attributes_.empty()) {
    return !address_.empty() || Fail(kAddressExpected);
  }
  // The chain stops at the first failure, so its order decides which error is reported. An absent
  // attribute passes each check.
  return Refuse("password", kNotSupported) && CheckFlag("h323", "false", kOnlyH323) &&
         CheckFlag("secure", "true", kNoSecurity) && Refuse("conference", kNoConferencing) &&
         CheckOneOf("data", {"true", "false"}, kBooleanExpected) &&
         CheckFlag("av", "false", kOnlyAudio) &&
         CheckOneOf("existingcalls", {"leave", "hangup"}, kExistingCallsExpected) &&
         CheckOneOf("type", {"phone", "ip", "host", "directory", "sip", "hangup", "dialstring"},
                    kTypeExpected) &&
         (!FindAttribute("type") || Is("type", "phone") || Refuse("gateway", kGatewayNeedsPhone));
}

bool CCallToURL::Refuse(std::string_view name, Error error) {
  const CCallToAttribute* attribute = FindAttribute(name);
  return !attribute || Fail(error, attribute->position);
}

bool CCallToURL::CheckFlag(std::string_view name, std::string_view refusedValue, Error refusal) {
  // "h323=false" gives kOnlyH323 and "h323=maybe" gives kBooleanExpected; "h323=true" or no such
  // attribute passes.
  return Is(name, refusedValue) ? Refuse(name, refusal)
                                : CheckOneOf(name, {"true", "false"}, kBooleanExpected);
}

bool CCallToURL::CheckOneOf(std::string_view name, const std::vector<std::string_view>& values,
                            Error error) {
  // An absent attribute matches no value either, but Refuse then returns true.
  return std::ranges::any_of(values, [&](std::string_view value) { return Is(name, value); }) ||
         Refuse(name, error);
}

std::string CCallToURL::GetDialString(const CallToDefaults& defaults) {
  // A hangup request returns an empty string with no error set, so callers need IsHangupRequest to
  // tell it from a failure. A failed Validate leaves its error in place, and later calls return
  // empty until it is cleared.
  if (error_ != kNoError || !Validate() || Is("type", "hangup")) {
    return {};
  }
  if (Is("type", "directory")) {
    return ParseDirectoryAddress(defaults.ilsServer);
  }
  if (Is("type", "phone")) {
    return GetPhoneDialString(defaults);
  }
  if (Is("type", "sip")) {
    return "SIP:" + address_;
  }
  // Types ip and host, and no type at all, end here with the prefix.
  return Is("type", "dialstring") ? address_ : "H323:IP:" + address_;
}

// The gateway is looked at first, as it decides what is dialled. A gateway that is not one field
// (such as "gw:1730") is refused at its attribute: joined as it stands it would shift the number
// into the gateway's port field.
std::string CCallToURL::GetPhoneDialString(const CallToDefaults& defaults) {
  const CCallToAttribute* attribute = FindAttribute("gateway");
  // A gateway attribute wins over the gatekeeper default. For address 1234 the result is
  // "H323:GK:E164:1234" by gatekeeper and "H323:GW:gw:1234" with gateway=gw.
  const bool viaGatekeeper = !attribute && defaults.useGatekeeper;
  const std::string& gateway = attribute ? attribute->value : defaults.gateway;
  if (!viaGatekeeper && !IsDialStringField(gateway)) {
    Fail(kNoGateway, attribute ? std::optional(attribute->position) : std::nullopt);
  } else if (!IsDialStringField(address_)) {
    Fail(kAddressExpected, 0);
  } else if (viaGatekeeper) {
    return "H323:GK:E164:" + address_;
  } else {
    return "H323:GW:" + gateway + ":" + address_;
  }
  return {};
}

std::string CCallToURL::ParseDirectoryAddress(std::string_view defaultServer) {
  // With "srv:1002/bob" the server is "srv:1002" and the person "bob", which gives
  // "ILS:bob:srv:1002". Without a slash the whole address is the person and the default server is
  // used.
  const size_t slash = address_.find('/');
  const bool namesServer = slash != std::string::npos;
  const std::string server(namesServer ? address_.substr(0, slash) : defaultServer);
  const std::string person = namesServer ? address_.substr(slash + 1) : address_;
  const size_t colon = server.find(':');
  const std::optional<uint32_t> port =
      colon == std::string::npos ? kLDAPPort : ReadPortNumber(server.substr(colon + 1));

  // Has to be the first test: for an empty server size() - 1 wraps to the same value as npos, and
  // the test for a trailing colon would match.
  if (server.empty()) {
    Fail(kNoServer);
  } else if (colon == 0) {
    Fail(kServerExpected, 0);
  } else if (colon == server.size() - 1) {
    // Caught before the port test, so "srv:" counts as a missing port and not as an invalid one.
    Fail(kPortExpected);
  } else if (!port) {
    Fail(kInvalidPort);
  } else if (!IsDialStringField(person)) {
    Fail(kNoPerson);
  } else {
    return Format("ILS:%s:%s:%u", person, server.substr(0, colon), *port);
  }
  return {};
}

bool CCallToURL::IsHangupRequest() const {
  // Asks the attributes alone. existingcalls=hangup can still come with a dial string, type=hangup
  // cannot.
  return Is("existingcalls", "hangup") || Is("type", "hangup");
}

const CCallToAttribute* CCallToURL::FindAttribute(std::string_view name) const {
  const auto found = std::ranges::find_if(
      attributes_, [name](const auto& attribute) { return EqualsNoCase(attribute.name, name); });
  // Points into the vector, so adding an attribute can leave it dangling.
  return found == attributes_.end() ? nullptr : &*found;
}

bool CCallToURL::AddAttribute(CCallToAttribute attribute) {
  if (FindAttribute(attribute.name)) {
    return false;
  }
  attributes_.push_back(std::move(attribute));
  return true;
}

bool CCallToURL::SetAttribute(CCallToAttribute attribute) {
  const CCallToAttribute* existing = FindAttribute(attribute.name);
  if (existing) {
    attributes_[existing - attributes_.data()] = std::move(attribute);
  } else {
    attributes_.push_back(std::move(attribute));
  }
  return existing != nullptr;
}

bool CCallToURL::Is(std::string_view name, std::string_view value) const {
  const CCallToAttribute* attribute = FindAttribute(name);
  return attribute && EqualsNoCase(attribute->value, value);
}

bool CCallToURL::Fail(Error error, std::optional<size_t> position) {
  // Overwrites any earlier error, so callers stop at the first failure. The false result lets a
  // check end in `|| Fail(...)`.
  error_ = error;
  errorPosition_ = position;
  return false;
}

}  // namespace velafon
