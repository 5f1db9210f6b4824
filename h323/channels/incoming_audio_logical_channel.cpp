#include "h323/channels/incoming_audio_logical_channel.h"

#include "asn1/builder.h"
#include "asn1/built_in_modules.h"
#include "core/log_colors.h"
#include "h323/h245/audio_capability.h"
#include "h323/h245/message.h"
#include "h323/h245/protocol_h245.h"
#include "h323/transport_address.h"
#include "media/codec_info.h"

namespace velafon {
namespace {

/// As long as the peer has to answer our request to close.
constexpr uint32_t kPeerCloseTimeoutMs = kT108Ms;

}  // namespace

IncomingAudioLogicalChannel::IncomingAudioLogicalChannel(ProtocolId callId, uint32_t number,
                                                         ASN1View request)
    : AudioLogicalChannel(callId, {number, ChannelDirection::kIncoming},
                          request["dataType"].Clone()),
      request_(request.Clone()) {}

bool IncomingAudioLogicalChannel::Open() {
  if (GetState() != LogicalChannelState::kCreated) {
    return Fail(kInvalidState, "operation Open");
  }
  if (!GetManager()) {
    return Fail(kNotAttached, "operation Open");
  }
  if (!request_) {
    return Fail(kInternalError, "operation Open, forward logical channel parameters not set");
  }
  if (const std::optional<Refusal> refusal = PrepareReceiver()) {
    Reject(*refusal);
    return false;
  }
  Acknowledge();
  return true;
}

ASN1View IncomingAudioLogicalChannel::GetH2250Parameters() const {
  return ASN1View(request_)["multiplexParameters"]["h2250LogicalChannelParameters"];
}

auto IncomingAudioLogicalChannel::PrepareReceiver() -> std::optional<Refusal> {
  const CodecInfo* codec = FindCodecForDataType(GetDataType(), kCodecPlayback);
  if (!codec) {
    return Refusal{"dataTypeNotSupported",
                   "requested audio format " + GetLogName() + " is not supported"};
  }
  if (!GetH2250Parameters()) {
    return Refusal{"unspecified", "requested logical channel has no H.225.0 parameters"};
  }
  if (GetH2250Parameters()["sessionID"].GetInteger() != kAudioSessionID) {
    return Refusal{"invalidSessionID",
                   "at this time do not support session ID other than 1 for audio"};
  }
  const Ref<CMediaSession> session = GetMediaSession();
  if (!session) {
    return Refusal{"unspecified", "failed to create multimedia session"};
  }
  SetEndpoint(session->CreateReceiver());
  if (!GetEndpoint()) {
    return Refusal{"unspecified", "failed to create audio inbound channel"};
  }
  if (!GetEndpoint()->SetCodec(*codec)) {
    return Refusal{"dataTypeNotAvailable",
                   "failed to initialize audio inbound channel, probably because it is not "
                   "compatible with already opened channels"};
  }
  return std::nullopt;
}

void IncomingAudioLogicalChannel::Acknowledge() {
  const IPAddressPort media = Announced(GetEndpoint()->GetLocalAddress());
  const IPAddressPort control = Announced(GetEndpoint()->GetLocalControlAddress());
  const std::optional<IPAddressPort> remoteControl =
      GetH245TransportAddress(GetH2250Parameters()["mediaControlChannel"]);
  if (remoteControl) {
    GetEndpoint()->SetRemoteControlAddress(*remoteControl);
  }
  LogMediaAddress(media);
  LogControlAddress("Media Control", control);
  LogControlAddress("Reverse Media Control", remoteControl.value_or(IPAddressPort{}));

  ASN1Builder answer(kH245Module, "OpenLogicalChannelAck.forwardMultiplexAckParameters");
  const ASN1Slot parameters = answer["h2250LogicalChannelAckParameters"];
  parameters["sessionID"] = kAudioSessionID;
  parameters["mediaChannel"] = CreateH245TransportAddress(media);
  parameters["mediaControlChannel"] = CreateH245TransportAddress(control);
  Send(LCSE_ESTABLISH_RESPONSE, answer.Take());
  Activate();
}

void IncomingAudioLogicalChannel::Reject(const Refusal& refusal) {
  Send(LCSE_RELEASE_REQUEST, CreateOpenLogicalChannelRejectCause(refusal.cause));
  LogLine() << Red("Rejecting") << " LC open request for LCN = " << GetNumber() << " - ["
            << refusal.reason << "]";
  FailAndClose();
}

bool IncomingAudioLogicalChannel::OnPrimitive(const H245PrimitiveEvent& primitive) {
  if (!IsAddressee(primitive)) {
    return false;
  }
  switch (primitive.GetCode()) {
    case LCSE_RELEASE_INDICATION:
      LogClosed();
      CloseNow();
      return true;
    case RCC_CLOSE_CONFIRM:
      // The peer's CloseLogicalChannel is still to come, but not at any time.
      LogLine() << "Remote has confirmed incoming LC close request for LCN = " << GetNumber();
      LimitCloseWait(kPeerCloseTimeoutMs);
      return true;
    case RCC_REJECT_INDICATION:
      if (primitive.source == H245Source::kProtocol) {
        // T108 ran out: the peer has not answered, and is not asked again.
        LogLine(LogLevel::kWarning) << "Request to close incoming LC, LCN = " << GetNumber()
                                    << ", expired. Assuming it closed.";
        LogClosed();
        CloseNow();
      } else {
        // It keeps its channel for now; the call that is ending does not wait for ever.
        LogLine() << "Remote has rejected our request to close incoming LC, LCN = " << GetNumber();
        LimitCloseWait(kPeerCloseTimeoutMs);
      }
      return true;
    default:
      return false;
  }
}

}  // namespace velafon
