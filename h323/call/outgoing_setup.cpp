// From dialling to the peer's CONNECT (H.323 clause 8.1).

#include "core/format.h"
#include "core/options.h"
#include "h323/call/call_signalling_stack.h"
#include "h323/call/protocol_h323_call.h"
#include "h323/call_log.h"
#include "h323/q931/elements.h"

namespace velafon {
namespace {

std::string DescribeNumber(std::string_view number) {
  return "phone number \"" + Green(number) + "\"";
}

// The alias and the phone number are added independently. With both options on, the text reads "
// using Gatekeeper at G, alias A, phone P"; with both off it stops after the address.
std::string DescribeGatekeeperAccount() {
  const Options& options = GetOptions();
  std::string text = " using Gatekeeper at " + Green(options.GatekeeperAddress.ToText());
  if (options.UseGatekeeperAccount) {
    text += ", alias " + Green(options.GatekeeperAccount);
  }
  if (options.UseGatekeeperPhone) {
    text += ", phone " + Green(options.GatekeeperPhone);
  }
  return text;
}

}  // namespace

// The type of the parsed address picks the route. A host or a gateway is connected to directly
// once its name is resolved, while the gatekeeper forms ask for admission first. The lambdas hold
// plain pointers into parsedAddress_, so it must stay in place until a look-up has finished.
void ProtocolH323Call::PlaceCall() {
  if (auto* ip = dynamic_cast<ParsedAddressH323IP*>(parsedAddress_.get())) {
    ResolveHost(ip->host, "host", [this, ip] {
      LogLine() << "Outgoing call to " << Green(ip->host.ToText());
      ConnectCallSignalling(ip->host.GetAddress());
    });
  } else if (auto* gw = dynamic_cast<ParsedAddressH323GW*>(parsedAddress_.get())) {
    ResolveHost(gw->gateway, "gateway host", [this, gw] {
      LogLine() << "Outgoing call to " << DescribeNumber(gw->number) << " using gateway at "
                << Green(gw->gateway.ToText());
      ConnectCallSignalling(gw->gateway.GetAddress());
    });
  } else if (auto* gk = dynamic_cast<ParsedAddressH323GKIP*>(parsedAddress_.get())) {
    ResolveHost(gk->host, "gatekeeper host",
                [this, gk] { PlaceGatekeeperCall(Green(gk->host.ToText())); });
  } else if (const auto* e164 = dynamic_cast<ParsedAddressH323GKE164*>(parsedAddress_.get())) {
    // A number or an alias has no host name to resolve, so admission is requested at once.
    PlaceGatekeeperCall(DescribeNumber(e164->number));
  } else if (const auto* alias = dynamic_cast<ParsedAddressH323GKH323ID*>(parsedAddress_.get())) {
    PlaceGatekeeperCall("alias \"" + Green(alias->name) + "\"");
  } else {
    LogLine(LogLevel::kError) << Red("Failed") << ": unknown H.323 address string "
                              << Green(GetAddressString());
    EndCall(H323CallEndReason::kCallFailed,
            Format("Unknown H.323 address string \"%s\"", GetAddressString()));
  }
}

void ProtocolH323Call::PlaceGatekeeperCall(const std::string& party) {
  LogLine() << "Outgoing call to " << party << DescribeGatekeeperAccount();
  // False means that the request could not be made at all. After true, the gatekeeper's verdict
  // comes later as a RASResultEvent, which FilterEvent passes to OnRASResult.
  if (!RequestAdmission()) {
    LogLine() << Red("Failed") << " to get gatekeeper's admission for outgoing call"
              << ColorStandard;
    EndCall(H323CallEndReason::kCallFailed,
            "Failed to get gatekeeper's admission for outgoing call");
  }
}

// The call stays in its first state meanwhile, so that a hang-up ends it as before; ending it
// drops the answer.
void ProtocolH323Call::ResolveHost(HostAddressPort& host, std::string_view role,
                                   std::function<void()> then) {
  // Without a look-up `then` runs before this function returns, so the call may already be
  // connecting, or have failed, when PlaceCall ends.
  if (!host.NeedsLookUp()) {
    OnHostLookedUp(host, role, then);
    return;
  }
  // The callback keeps a reference to the host and a view of the role. The host belongs to
  // parsedAddress_, and the roles passed by PlaceCall are string literals, so both outlast the
  // wait.
  hostLookUp_ = std::make_unique<AddressLookUp>(
      host.GetHostName(),
      [this, &host, role, then = std::move(then)](const std::vector<uint32_t>& addresses) {
        host.TakeLookUp(addresses);
        // A call that is ending must not go on to connect or be given a second end reason.
        if (!IsEnding()) {
          OnHostLookedUp(host, role, then);
        }
      });
}

// Both the immediate path and the look-up path arrive here, so an unresolved host ends the call in
// the same way on either.
void ProtocolH323Call::OnHostLookedUp(HostAddressPort& host, std::string_view role,
                                      const std::function<void()>& then) {
  if (host.IsResolved()) {
    then();
    return;
  }
  LogLine(LogLevel::kError) << Red("Failed") << " to resolve " << role << " name "
                            << Green(host.GetHostName());
  EndCall(H323CallEndReason::kCallFailed,
          Format("Failed to resolve %s name \"%s\" to IP address", role, host.GetHostName()));
}

void ProtocolH323Call::ConnectCallSignalling(IPAddressPort destination) {
  // The state is set before the connection is tried, so that a failure ends a call that is already
  // marked as outgoing. The destination is kept because GetSetupDestination reads its address
  // later.
  SetState(State::kOutgoingCall);
  destination_ = destination;
  if (signalling_->Connect(destination)) {
    // The request is queued without waiting for the connection to be reported as up;
    // OnCallSignallingConnected does no more than log that.
    Post(Q931_SETUP_REQUEST);
    return;
  }
  LogLine(LogLevel::kError) << "Outgoing call: " << BoldOn << "failed to connect to "
                            << Green(destination.ToTextWithPort()) << ".";
  EndCall(H323CallEndReason::kCallFailed, "Failed to connect to " + destination.ToTextWithPort());
}

// The route keeps its default for a direct call to a host. A call through a gatekeeper and one
// through a gateway exclude each other here, because PrepareOutgoingCall sets useGatekeeper_ from
// the address kind.
SetupDestination ProtocolH323Call::GetSetupDestination() const {
  SetupDestination destination{.alias = parsedAddress_->CreateDestinationAlias(),
                               .address = destination_.address};
  if (useGatekeeper_) {
    destination.route = SetupDestination::Route::kGatekeeper;
  } else if (parsedAddress_->kind == ParsedAddressH323::Kind::kGW) {
    destination.route = SetupDestination::Route::kGateway;
  }
  // The number is read from the alias just built, so the two cannot disagree.
  destination.calledPartyNumber = ASN1View(destination.alias)["e164"].GetText();
  return destination;
}

void ProtocolH323Call::OnCallDelivered(const Q931Message& alerting) {
  LogLine() << "Call delivered";
  // The returned name is dropped here, whereas OnConnect uses it as the remote address.
  TakeDisplayElement(alerting);
  const ASN1ValuePtr information = GetUserInformation(alerting);
  if (const ASN1View body = GetMessageBody(information)["alerting"]) {
    TakeCalledPartyInfo(body);
    NotifyUpdated();
  }
}

void ProtocolH323Call::OnConnect(const Q931Message& connect) {
  LogLine() << "Call connected";
  // Set before the state is examined, because OnStartupFinished reads it if H.245 is still
  // starting.
  connected_ = true;
  if (std::string name = TakeDisplayElement(connect); !name.empty()) {
    SetRemoteAddress(std::move(name));
  }
  const ASN1ValuePtr information = GetUserInformation(connect);
  if (const ASN1View body = GetMessageBody(information)["connect"]) {
    TakeCalledPartyInfo(body);
  }
  NotifyUpdated();
  // In kOutgoingCall H.245 has not begun, so it starts now. In kAwaitingConnect its start-up is
  // complete and CONNECT was the last thing needed. In kStartingH245 neither branch applies:
  // OnStartupFinished later finds connected_ set and makes the call operational.
  if (state_ == State::kOutgoingCall) {
    ConnectControlChannel();
  } else if (state_ == State::kAwaitingConnect) {
    BecomeOperational();
  }
}

void ProtocolH323Call::OnCallRejected() {
  LogLine() << "Call rejected";
  // A CALL PROCEEDING may have started H.245 already.
  Abandon(H323CallEndReason::kRejectedByPeer, {});
}

void ProtocolH323Call::OnSetupTimeout() {
  constexpr std::string_view kText = "Call setup timed out - no response to SETUP message";
  LogLine(LogLevel::kWarning) << kText;
  EndCall(H323CallEndReason::kNoResponse, kText);
}

// Shares its end reason with OnSetupTimeout, which adds details to tell that the SETUP itself went
// unanswered.
void ProtocolH323Call::OnNoAnswer() {
  LogLine(LogLevel::kWarning) << "Call setup timed out - other party did not answer";
  EndCall(H323CallEndReason::kNoResponse, {});
}

}  // namespace velafon
