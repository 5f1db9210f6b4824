#include "sip/stack/session/media_handler.h"

#include "media/multimedia_engine.h"
#include "platform/text.h"
#include "sip/stack/sip_log.h"

namespace velafon {
namespace {

constexpr uint8_t kSameProductMode = 1;

std::unique_ptr<CodecInfo> Renumbered(const CodecInfo& codec, uint8_t payloadType) {
  auto copy = std::make_unique<CodecInfo>(codec);
  copy->payloadType = payloadType;
  return copy;
}

}  // namespace

bool CSIPMediaHandler::MakeOffer() {
  if (!CreateStreams()) {
    return false;
  }
  localSDP_.BuildOffer(GetMultimediaEngine().GetReceiverLocalAddress(sessionId_).port);
  return true;
}

bool CSIPMediaHandler::TakeAnswer(const CSDP_Session& answer) {
  const auto choice = answer.FindUsableMedia();
  if (!choice) {
    return false;
  }
  // Each side receives under the number that it gave itself (RFC 3264, 5.1).
  StartStreams(*choice, choice->codec->payloadType);
  LogOpened();
  return true;
}

bool CSIPMediaHandler::TakeOfferMakeAnswer(const CSDP_Session& offer) {
  const auto choice = offer.FindUsableMedia();
  if (!choice || !CreateStreams()) {
    LogSIP(LogLevel::kNotice) << "Unable to agree with the offer: " << PeerLines(offer.ToString());
    return false;
  }
  StartStreams(*choice, choice->payloadType);
  LogOpened();
  BuildAnswer(offer, *choice);
  return true;
}

bool CSIPMediaHandler::TakeNewOffer(const CSDP_Session& offer) {
  const auto choice = codec_ ? offer.FindUsableMedia({codec_}) : std::nullopt;
  if (!choice) {
    return false;
  }
  StartStreams(*choice, choice->payloadType);
  GetMultimediaEngine().SetSenderRemoteControlAddress(
      sessionId_, {remoteAddress_.address, remoteAddress_.port + 1});

  // The origin stays the same but for its version (RFC 3264, 8).
  const CSDP_Session previous = localSDP_;
  BuildAnswer(offer, *choice);
  const uint64_t version = ParseNumber<uint64_t>(previous.m_strVersion).value_or(0);
  localSDP_.m_strSessionId = previous.m_strSessionId;
  localSDP_.m_strAddress = previous.m_strAddress;
  localSDP_.m_strVersion = std::to_string(version == 0 ? 0 : version + 1);
  if (remoteAddress_.address == 0) {
    localSDP_.m_connection.m_strAddress = "0.0.0.0";
  }
  return true;
}

bool CSIPMediaHandler::CreateStreams() const {
  CMultimediaEngine& engine = GetMultimediaEngine();
  return (engine.HasSender(sessionId_) || engine.CreateSender(sessionId_)) &&
         (engine.HasReceiver(sessionId_) || engine.CreateReceiver(sessionId_));
}

void CSIPMediaHandler::StartStreams(const UsableMedia& choice, uint8_t receivedPayloadType) {
  CMultimediaEngine& engine = GetMultimediaEngine();
  codec_ = choice.codec;
  remoteAddress_ = choice.remote;
  peerReceives_ = choice.PeerReceives();
  engine.SetSenderRemoteAddress(sessionId_, remoteAddress_);

  // The streams let go of the earlier descriptions before those are destroyed.
  auto received = Renumbered(*codec_, receivedPayloadType);
  auto sent = Renumbered(*codec_, choice.payloadType);
  engine.SetReceiverCodec(sessionId_, *received);
  engine.SetSenderCodec(sessionId_, *sent);
  receivedCodec_ = std::move(received);
  sentCodec_ = std::move(sent);

  EnableIncomingAudio(incomingWanted_);
  EnableOutgoingAudio(outgoingWanted_);
}

void CSIPMediaHandler::LogOpened() const {
  LogSIPInfo(sessionId_) << "Opened incoming audio connection with codec " << codec_->name << '.';
  LogSIPInfo(sessionId_) << "Opened outgoing audio connection to "
                         << remoteAddress_.ToTextWithPort() << " with codec " << codec_->name
                         << '.';
}

void CSIPMediaHandler::BuildAnswer(const CSDP_Session& offer, const UsableMedia& choice) {
  localSDP_.BuildAnswerTo(offer, choice,
                          GetMultimediaEngine().GetReceiverLocalAddress(sessionId_).port,
                          codec_->encodingName);
}

bool CSIPMediaHandler::EnableIncomingAudio(bool on) {
  incomingWanted_ = on;
  return !IsNegotiated() || GetMultimediaEngine().EnableReceiver(sessionId_, on);
}

bool CSIPMediaHandler::EnableOutgoingAudio(bool on) {
  outgoingWanted_ = on;
  return !IsNegotiated() || GetMultimediaEngine().EnableSender(sessionId_, on && !IsOnHold());
}

void CSIPMediaHandler::SetSameProductPeer() const {
  if (const Ref<CMediaSession> session = GetMultimediaEngine().FindSession(sessionId_)) {
    session->SetMode(kSameProductMode);
  }
}

void CSIPMediaHandler::CloseMedia() const {
  GetMultimediaEngine().CloseSender(sessionId_);
  GetMultimediaEngine().CloseReceiver(sessionId_);
}

void CSIPMediaHandler::Close() {
  CloseMedia();
  codec_ = nullptr;
}

}  // namespace velafon
