#pragma once

#include <string_view>

namespace velafon {

/// The request methods that the phone knows.
enum ESIPMethod {
  SIP_INVITE,
  SIP_ACK,
  SIP_OPTIONS,
  SIP_BYE,
  SIP_CANCEL,
  SIP_REGISTER,
  SIP_METHOD_UNKNOWN,  ///< Any other method.
};

/// The method's name; "METHOD" for an unknown one.
std::string_view GetMethodName(ESIPMethod method);

/// The method's name; for an unknown one the name it was received with, if there is one.
std::string_view GetMethodName(ESIPMethod method, std::string_view receivedName);

/// Letter case counts (RFC 3261, 7.1).
ESIPMethod GetMethodFromName(std::string_view name);

}  // namespace velafon
