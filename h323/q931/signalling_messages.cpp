#include "h323/q931/signalling_messages.h"

#include <memory>
#include <optional>
#include <string_view>

#include "asn1/builder.h"
#include "asn1/built_in_modules.h"
#include "core/options.h"
#include "h323/local_identity.h"
#include "h323/q931/cause.h"
#include "h323/q931/elements.h"
#include "h323/transport_address.h"

namespace velafon {
namespace {

/// The H.225.0 contents of one message.
class MessageBody : public ASN1Builder {
 public:
  MessageBody(std::string_view alternative, std::string_view typeName)
      : ASN1Builder(kH225Module, typeName), alternative_(alternative) {
    (*this)["protocolIdentifier"] = "0.0.8.2250.0.1";
  }

  Q931InformationElement TakeAsElement() {
    return CreateUserUserElement(CreateH323UserInformation(alternative_, Take()));
  }

 private:
  std::string_view alternative_;
};

Q931MessagePtr StartMessage(Q931MessageType type, const CallAdmissionRecord& call) {
  return std::make_unique<Q931Message>(type, call.GetFlaggedCallReference());
}

Q931InformationElement CreateSetupUserUser(const CallAdmissionRecord& call, ASN1View endpointType,
                                           const SetupDestination& destination) {
  using enum SetupDestination::Route;
  MessageBody setup("setup", "Setup-UUIE");
  // The aliases are the user's own texts; one that H.225.0 cannot carry must not cost the call.
  if (const ASN1ValuePtr aliases = BuildLocalAliasList(); ASN1View(aliases).IsValid()) {
    setup["sourceAddress"] = aliases;
  }
  setup["sourceInfo"] = endpointType;
  const bool admitted = GetOptions().UseGatekeeper && call.IsAdmitted();
  if (destination.alias && (admitted || destination.route == kGateway)) {
    setup["destinationAddress"].Append() = destination.alias;
  }
  if (destination.route == kDirect) {
    setup["destCallSignalAddress"] =
        CreateTransportAddress({destination.address, kCallSignallingPort});
  }
  setup["activeMC"] = false;
  setup["conferenceID"] = call.GetConferenceIdentifier();
  setup["conferenceGoal"].Select("create");
  setup["callType"].Select("pointToPoint");
  return setup.TakeAsElement();
}

/// With a Q.850 cause, an H.225.0 reason, or both; an empty `reason` leaves it out.
Q931MessagePtr MakeReleaseComplete(const CallAdmissionRecord& call, std::optional<uint8_t> cause,
                                   std::string_view reason) {
  MessageBody release("releaseComplete", "ReleaseComplete-UUIE");
  if (!reason.empty()) {
    release["reason"].Select(reason);
  }
  Q931MessagePtr message = StartMessage(kQ931ReleaseComplete, call);
  message->AddElement(CreateBearerCapabilityElement());
  if (cause) {
    message->AddElement(CreateCauseElement(*cause));
  }
  message->AddElement(release.TakeAsElement());
  return message;
}

}  // namespace

Q931MessagePtr BuildSetup(const CallAdmissionRecord& call, ASN1View endpointType,
                          const SetupDestination& destination) {
  Q931MessagePtr message = StartMessage(kQ931Setup, call);
  message->AddElement(CreateBearerCapabilityElement());
  message->AddElement(CreateDisplayElement(GetLocalDisplayName()));
  if (const std::string& number = GetOptions().CallingPartyNumber; !number.empty()) {
    message->AddElement(CreateCallingPartyNumberElement(number));
  }
  if (!destination.calledPartyNumber.empty()) {
    message->AddElement(CreateCalledPartyNumberElement(destination.calledPartyNumber));
  }
  message->AddElement(CreateSetupUserUser(call, endpointType, destination));
  return message;
}

Q931MessagePtr BuildAlerting(const CallAdmissionRecord& call, ASN1View endpointType) {
  MessageBody alerting("alerting", "Alerting-UUIE");
  alerting["destinationInfo"] = endpointType;

  Q931MessagePtr message = StartMessage(kQ931Alerting, call);
  message->AddElement(alerting.TakeAsElement());
  return message;
}

Q931MessagePtr BuildConnect(const CallAdmissionRecord& call, ASN1View endpointType,
                            IPAddressPort h245Address) {
  MessageBody connect("connect", "Connect-UUIE");
  connect["h245Address"] = CreateTransportAddress(h245Address);
  connect["destinationInfo"] = endpointType;
  connect["conferenceID"] = call.GetConferenceIdentifier();

  Q931MessagePtr message = StartMessage(kQ931Connect, call);
  message->AddElement(CreateDisplayElement(GetLocalDisplayName()));
  message->AddElement(connect.TakeAsElement());
  return message;
}

Q931MessagePtr BuildReleaseComplete(const CallAdmissionRecord& call, bool connected,
                                    uint8_t cause) {
  // H.225.0 version 1 has no reason for the end of a call that took place, nor for a caller who
  // gives up, only the Q.850 cause.
  const bool refused = !connected && !call.IsOutgoing();
  return refused ? MakeReleaseComplete(call, std::nullopt, "destinationRejection")
                 : MakeReleaseComplete(call, cause, {});
}

// The cause alone says why, as it does for a normal release.
Q931MessagePtr BuildBusyReleaseComplete(const CallAdmissionRecord& call) {
  return MakeReleaseComplete(call, kCauseUserBusy, {});
}

Q931MessagePtr BuildUnreadableSetupRelease(const CallAdmissionRecord& call) {
  return MakeReleaseComplete(call, kCauseInvalidElementContents, "undefinedReason");
}

Q931MessagePtr BuildKeypadInformation(const CallAdmissionRecord& call, char key) {
  Q931MessagePtr message = StartMessage(kQ931Information, call);
  message->AddElement(CreateKeypadElement(key));
  return message;
}

}  // namespace velafon
