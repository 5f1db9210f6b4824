// What a call learns about the other party, for the user to see.

#include <utility>

#include "core/format.h"
#include "h323/call/call_signalling_stack.h"
#include "h323/call/protocol_h323_call.h"
#include "h323/call_log.h"
#include "h323/q931/elements.h"
#include "platform/text.h"

namespace velafon {
namespace {

std::string DescribeGatekeeperAddress(const ParsedAddressH323& address) {
  if (const auto* ip = dynamic_cast<const ParsedAddressH323GKIP*>(&address)) {
    return Format("%s through Gatekeeper", ip->host.ToShortText());
  }
  if (const auto* e164 = dynamic_cast<const ParsedAddressH323GKE164*>(&address)) {
    return Format("%s on Gatekeeper", e164->number);
  }
  const auto* alias = dynamic_cast<const ParsedAddressH323GKH323ID*>(&address);
  // An address of none of the three kinds gives an empty text.
  return alias ? Format("\"%s\" on Gatekeeper", alias->name) : "";
}

/// Control characters show as ".".
std::string GetH323IDText(ASN1View identifier) {
  std::u16string units;
  for (const char32_t code : identifier.GetChars()) {
    // An h323-ID is a BMPString, so each character fits one UTF-16 unit. A tab, being below the
    // space, becomes a full stop.
    units += code < U' ' ? u'.' : static_cast<char16_t>(code);
  }
  return FromUtf16(units);
}

std::string GreenOrUnknown(const std::string& text) {
  return "[" + Green(text.empty() ? "<unknown>" : text) + "]";
}

}  // namespace

// For outgoing calls only: parsedAddress_ is null on an incoming one, and both casts would then
// fail and lead to the last branch, which dereferences it.
void ProtocolH323Call::DescribeDialledAddress() {
  std::string text;
  if (const auto* ip = dynamic_cast<const ParsedAddressH323IP*>(parsedAddress_.get())) {
    Session().callType = "IP";
    text = ip->host.ToShortText();
  } else if (const auto* gw = dynamic_cast<const ParsedAddressH323GW*>(parsedAddress_.get())) {
    Session().callType = "GW";
    text = Format("%s on %s", gw->number, gw->gateway.ToShortText());
  } else {
    Session().callType = "GK";
    text = DescribeGatekeeperAddress(*parsedAddress_);
  }
  SetDisplayText(DisplayPriority::kDialledAddress, std::move(text));
}

void ProtocolH323Call::SetDisplayText(DisplayPriority priority, std::string text) {
  // Equal priority also replaces, so a later display element supersedes an earlier one. An h323-ID
  // that comes after a display element is ignored, as kH323IDAlias ranks below kDisplayElement.
  if (priority >= displayPriority_) {
    displayPriority_ = priority;
    Session().displayName = std::move(text);
    NotifyUpdated();
  }
}

void ProtocolH323Call::SetRemoteAddress(std::string address) {
  // An empty address is stored all the same, but not logged.
  if (!address.empty()) {
    LogLine() << (IsIncoming() ? "Incoming call from " : "Outgoing call to ") << Green(address);
  }
  remoteAddress_ = std::move(address);
}

void ProtocolH323Call::SetRemoteEndpointInfo(ASN1View endpointType) {
  // Cloned so that the call keeps its own copy, since the view only refers to the message being
  // handled.
  remoteEndpoint_.Set(endpointType.Clone());
  // Without a product the program and version already in the session stay, so a version that comes
  // alone is not stored there.
  if (std::string product = remoteEndpoint_.GetProductId(); !product.empty()) {
    Session().program = std::move(product);
    Session().programVersion = remoteEndpoint_.GetVersionId();
  }
  // An outgoing call keeps the type that DescribeDialledAddress took from the dial string. The
  // gateway test comes first, so an endpoint that is both gateway and gatekeeper shows as "GW".
  if (endpointType && IsIncoming()) {
    Session().callType = remoteEndpoint_.IsGateway()      ? "GW"
                         : remoteEndpoint_.IsGatekeeper() ? "GK"
                                                          : "IP";
  }
}

std::string ProtocolH323Call::TakeDisplayElement(const Q931Message& message) {
  std::string text = GetDisplayText(message);
  if (!text.empty()) {
    Session().remoteName = text;
    // This is the highest priority, so the text replaces whatever is shown.
    SetDisplayText(DisplayPriority::kDisplayElement, text);
  }
  return text;
}

void ProtocolH323Call::TakeCallerInfo(ASN1View setup) {
  Session().protocolIdentifier = setup["protocolIdentifier"].GetText();
  // Has to come before the product and version are read, as it fills remoteEndpoint_ from this
  // SETUP.
  SetRemoteEndpointInfo(setup["sourceInfo"]);
  const std::string product = remoteEndpoint_.GetProductId();
  const std::string version = remoteEndpoint_.GetVersionId();
  if (!product.empty() || !version.empty()) {
    LogLine() << "Remote using " << GreenOrUnknown(product) << " version "
              << GreenOrUnknown(version);
  }
  // Each number and h323-ID is recorded, while the priorities choose the one to show. With the
  // number 100, the h323-ID "desk" and the number 200 in that order, both numbers are stored but
  // "desk" stays on display.
  for (const ASN1View alias : setup["sourceAddress"].GetElements()) {
    if (const ASN1View number = alias["e164"]) {
      SetDisplayText(DisplayPriority::kE164Alias,
                     Session().e164Numbers.emplace_back(number.GetText()));
    } else if (const ASN1View identifier = alias["h323-ID"]) {
      SetDisplayText(DisplayPriority::kH323IDAlias,
                     Session().h323Aliases.emplace_back(GetH323IDText(identifier)));
    }
  }
  // SetDisplayText notifies only when it takes the text, so this covers the identifier, the
  // program and any alias that was recorded but not shown.
  NotifyUpdated();
}

void ProtocolH323Call::TakeCalledPartyInfo(ASN1View body) {
  Session().protocolIdentifier = body["protocolIdentifier"].GetText();
  SetRemoteEndpointInfo(body["destinationInfo"]);
  // Fills in the address only while it is still zero. The pointer is tested because Cleanup resets
  // signalling_.
  if (Session().remoteAddress.address == 0 && signalling_) {
    Session().remoteAddress = signalling_->GetPeerAddress();
  }
}

}  // namespace velafon
