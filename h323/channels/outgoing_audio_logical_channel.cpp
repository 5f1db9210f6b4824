#include "h323/channels/outgoing_audio_logical_channel.h"

#include "asn1/builder.h"
#include "asn1/built_in_modules.h"
#include "h323/h245/audio_capability.h"
#include "h323/h245/message.h"
#include "h323/transport_address.h"
#include "media/codec_info.h"

namespace velafon {

using enum LogicalChannelState;

bool OutgoingAudioLogicalChannel::Open() {
  if (GetState() != kCreated) {
    return Fail(kInvalidState, "operation Open in state " + GetStateName(GetState()));
  }
  if (!GetManager()) {
    return Fail(kNotAttached, "operation Open");
  }
  if (!GetDataType()) {
    return Fail(kInternalError, "operation Open, DataType is not set for outgoing channel");
  }
  if (!PrepareSender()) {
    return false;
  }
  SetState(kAwaitingEstablishment);
  Send(LCSE_ESTABLISH_REQUEST, BuildRequest());
  Notify(LogicalChannelEvent::kOpening);
  return true;
}

bool OutgoingAudioLogicalChannel::PrepareSender() {
  const CodecInfo* codec = FindCodecForDataType(GetDataType(), kCodecCapture);
  if (!codec) {
    return Fail(kDataTypeNotSupported,
                "operation open, dataType = " + GetDataTypeName(GetDataType()));
  }
  const Ref<CMediaSession> session = GetMediaSession();
  if (!session) {
    return Fail(kNoMediaSession, "operation Open");
  }
  const Ref<CRTPSender> sender = session->CreateSender();
  SetEndpoint(sender);
  if (!sender) {
    return Fail(kNoRTPChannel, "operation Open");
  }
  sender->SetSourceAddress(Announced({}).address);
  // The request announces this many frames a packet, which the peer may take as its limit.
  const uint32_t frames = GetFrameCount(GetDataType()["audioData"]);
  return sender->SetCodec(*codec, frames) || Fail(kCapabilityRefused, "operation Open");
}

ASN1ValuePtr OutgoingAudioLogicalChannel::BuildRequest() const {
  ASN1Builder request(kH245Module, "OpenLogicalChannel.forwardLogicalChannelParameters");
  request["dataType"] = GetDataType();
  const ASN1Slot parameters = request["multiplexParameters"]["h2250LogicalChannelParameters"];
  parameters["sessionID"] = kAudioSessionID;
  parameters["mediaControlChannel"] =
      CreateH245TransportAddress(Announced(GetEndpoint()->GetLocalControlAddress()));
  parameters["mediaControlGuaranteedDelivery"] = false;
  return request.Take();
}

void OutgoingAudioLogicalChannel::SendCloseRequest() {
  Send(LCSE_RELEASE_REQUEST, CreateOpenLogicalChannelRejectCause("unspecified"));
}

bool OutgoingAudioLogicalChannel::OnPrimitive(const H245PrimitiveEvent& primitive) {
  if (!IsAddressee(primitive)) {
    return false;
  }
  const uint32_t code = primitive.GetCode();
  if (code == LCSE_ESTABLISH_CONFIRM && GetState() == kAwaitingEstablishment) {
    OnAcknowledged(primitive.first);
  } else if (code == LCSE_RELEASE_INDICATION && GetState() == kAwaitingEstablishment) {
    LogLine() << "Failed to open Outgoing Logical Channel for " << GetLogName();
    FailAndClose();
  } else if (code == LCSE_RELEASE_INDICATION && GetState() == kActive) {
    // The peer, or our H.245 procedure, has ended the open channel: there is nothing to close.
    LogLine() << "Remote has released outgoing LC, LCN = " << GetNumber();
    CloseNow();
  } else if (code == LCSE_RELEASE_CONFIRM && GetState() == kAwaitingClose) {
    LogLine() << "Remote has confirmed outgoing LC close, LCN = " << GetNumber();
    CloseNow();
  } else if (code == RCC_CLOSE_INDICATION) {
    OnCloseRequested();
  } else if (code == RCC_REJECT_INDICATION) {
    LogLine() << "Remote has rejected our request to close outgoing LC, LCN = " << GetNumber();
  } else {
    return false;
  }
  return true;
}

void OutgoingAudioLogicalChannel::OnAcknowledged(ASN1View acknowledgement) {
  const ASN1View parameters = acknowledgement["forwardMultiplexAckParameters"].GetSelected();
  if (const auto media = GetH245TransportAddress(parameters["mediaChannel"])) {
    LogMediaAddress(*media);
    GetEndpoint()->SetRemoteAddress(*media);
  } else {
    LogLine(LogLevel::kWarning)
        << "Remote confirmed Outgoing logical channel requestfor LCN " << GetNumber()
        << ", but have not supplied media address or it is not an IPv4 address";
  }
  if (const auto control = GetH245TransportAddress(parameters["mediaControlChannel"])) {
    LogControlAddress("Media Control", *control);
    GetEndpoint()->SetRemoteControlAddress(*control);
  } else {
    LogLine(LogLevel::kWarning)
        << "Remote confirmed Outgoing logical channel request for LCN " << GetNumber()
        << ", but have not supplied media control address or it is not an IPv4 address";
  }
  Activate();
}

void OutgoingAudioLogicalChannel::OnCloseRequested() {
  LogLine() << "Remote has requested to close outgoing LC, LCN = " << GetNumber();
  Send(RCC_CLOSE_RESPONSE);
  Close();
}

}  // namespace velafon
