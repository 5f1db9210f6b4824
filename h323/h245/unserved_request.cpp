/*
 * Composes the reply to an H.245 message that no procedure of the phone takes up. The name of the
 * selected request decides: a served one gives null, four others get a reject built from the
 * request's own fields, and the rest are sent back inside a FunctionNotUnderstood. A reply is
 * first built as a bare body and then wrapped by CreateH245Message, directly or through Reject.
 */
#include "h323/h245/unserved_request.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "asn1/builder.h"
#include "asn1/built_in_modules.h"
#include "h323/h245/message.h"

namespace velafon {
namespace {

// A name in this list makes CreateRefusal return null, so a name without a procedure behind it
// would leave the peer waiting for an answer.
constexpr std::string_view kServedRequests[] = {
    "masterSlaveDetermination", "terminalCapabilitySet", "openLogicalChannel",
    "closeLogicalChannel",      "requestChannelClose",   "roundTripDelayRequest",
};

// Every table entry is refused for the same reason: the phone has no multiplex table.
template <typename Views>
void RefuseEntries(ASN1Slot descriptions, const Views& entries) {
  for (const ASN1View entry : entries) {
    const ASN1Slot description = descriptions.Append();
    description["multiplexTableEntryNumber"] = entry;
    description["cause"].Select("unspecifiedCause");
  }
}

ASN1ValuePtr Reject(std::string_view name, ASN1ValuePtr body) {
  return CreateH245Message("response", name, std::move(body));
}

}  // namespace

ASN1ValuePtr CreateRefusal(ASN1View message) {
  const ASN1View requests = message["request"];
  const std::string_view name = requests.GetSelectedName();
  // The view is tested too: a message that is no request finds no match in the list, and would
  // otherwise go on to be refused.
  if (!requests || std::ranges::find(kServedRequests, name) != std::end(kServedRequests)) {
    return nullptr;
  }
  const ASN1View request = requests.GetSelected();
  if (name == "requestMode") {
    ASN1Builder reject(kH245Module, "RequestModeReject");
    reject["sequenceNumber"] = request["sequenceNumber"];
    reject["cause"].Select("modeUnavailable");
    return Reject("requestModeReject", reject.Take());
  }
  if (name == "maintenanceLoopRequest") {
    ASN1Builder reject(kH245Module, "MaintenanceLoopReject");
    // The two types of loop are alike but not the same type, so the loop is named afresh.
    const ASN1View loop = request["type"];
    // A loop that carries a number, such as that of a logical channel, is copied with it; one that
    // carries none is selected by name alone.
    if (loop.GetSelected().GetInteger()) {
      reject["type"][loop.GetSelectedName()] = loop.GetSelected();
    } else {
      reject["type"].Select(loop.GetSelectedName());
    }
    reject["cause"].Select("canNotPerformLoop");
    return Reject("maintenanceLoopReject", reject.Take());
  }
  if (name == "requestMultiplexEntry") {
    ASN1Builder reject(kH245Module, "RequestMultiplexEntryReject");
    const ASN1ElementViews entries = request["entryNumbers"].GetElements();
    // This reject names the entries twice, as a plain list and again in the descriptions.
    for (const ASN1View entry : entries) {
      reject["entryNumbers"].Append() = entry;
    }
    RefuseEntries(reject["rejectionDescriptions"], entries);
    return Reject("requestMultiplexEntryReject", reject.Take());
  }
  if (name == "multiplexEntrySend") {
    // The numbers sit inside descriptors here, so they are gathered first to give RefuseEntries a
    // plain list to walk.
    std::vector<ASN1View> entries;
    for (const ASN1View descriptor : request["multiplexEntryDescriptors"].GetElements()) {
      entries.push_back(descriptor["multiplexTableEntryNumber"]);
    }
    ASN1Builder reject(kH245Module, "MultiplexEntrySendReject");
    reject["sequenceNumber"] = request["sequenceNumber"];
    RefuseEntries(reject["rejectionDescriptions"], entries);
    return Reject("multiplexEntrySendReject", reject.Take());
  }
  // nonStandard, communicationModeRequest, conferenceRequest and those of later versions.
  return CreateFunctionNotUnderstood(message);
}

ASN1ValuePtr CreateFunctionNotUnderstood(ASN1View message) {
  ASN1Builder answer(kH245Module, "FunctionNotUnderstood");
  // The alternative keeps its name, so a message that holds a "command" is answered with that
  // command under "command".
  answer[message.GetSelectedName()] = message.GetSelected();
  return CreateH245Message("indication", "functionNotUnderstood", answer.Take());
}

}  // namespace velafon
