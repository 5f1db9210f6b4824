/*
 * Checks an address-book entry and turns it into dial strings. Each protocol has a mode, a check
 * that the fields of that mode are filled in, and a dial string that is empty if the check fails.
 * GetDialString picks one of the three strings, and GetAddressString turns the outcome into text
 * for display.
 */
#include "app/address_book/respondent.h"

#include "core/format.h"
#include "core/options.h"
#include "platform/text.h"

namespace velafon {
namespace {

bool IsBlank(std::string_view text) {
  return Trim(text).empty();
}

std::string PortSuffix(int32_t port, int32_t defaultPort) {
  // With a default of 1720, ports 0 and 1720 add nothing, and 1721 adds ":1721".
  return port == 0 || port == defaultPort ? "" : Format(":%u", static_cast<uint32_t>(port));
}

}  // namespace

std::string CRespondent::GetKey() const {
  return "NAMEFULL=" + FullName + ";NAMENICK=" + NickName;
}

// One matching name is enough. GetKey keeps the case, so "Ann" and "ann" are the same person here
// and still have different keys.
bool CRespondent::IsSamePerson(const CRespondent& other) const {
  return EqualsNoCase(FullName, other.FullName) || EqualsNoCase(NickName, other.NickName);
}

CRespondent::Check CRespondent::CheckH323() const {
  if (H323Mode == kDirectCall && IsBlank(DirectCallAddress)) {
    return {"H.323 user address is not specified"};
  }
  if (H323Mode == kGatewayCall && IsBlank(GatewayAddress)) {
    return {"H.323 gateway address is not specified"};
  }
  if (H323Mode == kGatewayCall && IsBlank(GatewayPhoneNumber)) {
    return {"H.323 user telephone number on gateway is not specified"};
  }
  if (H323Mode == kGatekeeperCall && IsBlank(GatekeeperAccount) && IsBlank(GatekeeperPhoneNumber)) {
    return {"H.323 gatekeeper user telephone number on name should be specified"};
  }
  return {};
}

CRespondent::Check CRespondent::CheckSIP() const {
  if (SIPMode == kLocation1 && IsBlank(SIPLocation1)) {
    return {"SIP user location 1 is not specified"};
  }
  if (SIPMode == kLocation2 && IsBlank(SIPLocation2)) {
    return {"SIP user location 2 is not specified"};
  }
  return {};
}

CRespondent::Check CRespondent::CheckILS() const {
  // Both directory modes need the alias; kGivenDirectory needs a server as well.
  if ((ILSMode == kOwnDirectory || ILSMode == kGivenDirectory) && IsBlank(ILSAlias)) {
    return {"ILS user alias or e-mail are not specified"};
  }
  if (ILSMode == kGivenDirectory && IsBlank(ILSServer)) {
    return {"ILS server address is not specified"};
  }
  return {};
}

CRespondent::Check CRespondent::IsValid() const {
  for (const Check check : {CheckH323(), CheckSIP(), CheckILS()}) {
    if (!check) {
      return check;
    }
  }
  return {};
}

std::string CRespondent::GetH323DialString() const {
  // A failed check is treated as kNoH323, so the cases below can rely on their fields. An unknown
  // mode passes the check and ends in the default case too.
  switch (CheckH323() ? H323Mode : kNoH323) {
    case kDirectCall:
      return "h323:ip:" + DirectCallAddress + PortSuffix(DirectCallPort, kDefaultH323Port);
    case kGatewayCall:
      return "h323:gw:" + GatewayAddress + ":" + GatewayPhoneNumber +
             PortSuffix(GatewayPort, kDefaultH323Port);
    case kGatekeeperCall:
      // The phone number wins if both are filled in; the check has made sure that at least one of
      // them is.
      return IsBlank(GatekeeperPhoneNumber) ? "h323:gk:h323id:" + GatekeeperAccount
                                            : "h323:gk:e164:" + GatekeeperPhoneNumber;
    default:
      return {};
  }
}

std::string CRespondent::GetSIPDialString() const {
  switch (CheckSIP() ? SIPMode : kNoSIP) {
    case kLocation1:
      return "sip:" + SIPLocation1;
    case kLocation2:
      return "sip:" + SIPLocation2;
    default:
      return {};
  }
}

std::string CRespondent::GetILSDialString() const {
  switch (CheckILS() ? ILSMode : kNoILS) {
    case kOwnDirectory:
      return "ils:" + ILSAlias;
    case kGivenDirectory:
      return "ils:" + ILSAlias + ":" + ILSServer + PortSuffix(ILSPort, kDefaultILSPort);
    default:
      return {};
  }
}

std::string CRespondent::GetDialString() const {
  const Options& options = GetOptions();
  std::string h323 = GetH323DialString();
  std::string sip = GetSIPDialString();
  // H.323 goes first if both preferences are set or neither is. With PreferredSIP2 alone SIP goes
  // first, and ILS is used when both others are empty.
  const bool sipFirst = options.PreferredSIP2 && !options.PreferredH323;
  if (!sip.empty() && (sipFirst || h323.empty())) {
    return sip;
  }
  return h323.empty() ? GetILSDialString() : h323;
}

std::string CRespondent::GetAddressString() const {
  // One incomplete protocol makes the whole entry show as invalid, even if GetDialString could
  // still use another one.
  if (const Check check = IsValid(); !check) {
    return Format("<invalid: %s>", check.message);
  }
  const std::string dialString = GetDialString();
  return dialString.empty() ? "<address is not specified>" : dialString;
}

}  // namespace velafon
