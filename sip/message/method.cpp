#include "sip/message/method.h"

#include <algorithm>
#include <array>

namespace velafon {
namespace {

constexpr std::array<std::string_view, SIP_METHOD_UNKNOWN> kMethodNames = {
    "INVITE", "ACK", "OPTIONS", "BYE", "CANCEL", "REGISTER"};

}  // namespace

std::string_view GetMethodName(ESIPMethod method) {
  const auto index = static_cast<size_t>(method);
  return index < kMethodNames.size() ? kMethodNames[index] : "METHOD";
}

std::string_view GetMethodName(ESIPMethod method, std::string_view receivedName) {
  return method == SIP_METHOD_UNKNOWN && !receivedName.empty() ? receivedName
                                                               : GetMethodName(method);
}

ESIPMethod GetMethodFromName(std::string_view name) {
  return static_cast<ESIPMethod>(std::ranges::find(kMethodNames, name) - kMethodNames.begin());
}

}  // namespace velafon
