#pragma once

#include <memory>

#include "core/ip_address_port.h"
#include "media/codec_info.h"
#include "sip/message/sdp/session.h"

namespace velafon {

/// The offers and answers of one call (RFC 3264), and the RTP streams that follow from them.
class CSIPMediaHandler {
 public:
  /// The engine's media session of that number must exist.
  explicit CSIPMediaHandler(uint32_t sessionId) : sessionId_(sessionId) {}
  CSIPMediaHandler(const CSIPMediaHandler&) = delete;
  CSIPMediaHandler& operator=(const CSIPMediaHandler&) = delete;
  ~CSIPMediaHandler() { Close(); }

  /// False if no RTP port is free.
  bool MakeOffer();

  /// These three are false, and change nothing, if the description has no usable media. After an
  /// offer was taken, the local description is the answer.
  bool TakeAnswer(const CSDP_Session& answer);
  bool TakeOfferMakeAnswer(const CSDP_Session& offer);
  /// The offer of a re-INVITE may move or hold the stream, but must keep its codec.
  bool TakeNewOffer(const CSDP_Session& offer);

  /// What the phone offered or answered last.
  const CSDP_Session& GetLocalSDP() const { return localSDP_; }

  bool IsNegotiated() const { return codec_ != nullptr; }

  /// The peer gave the address 0.0.0.0 (RFC 3264, 8.4), or receives nothing: its offer said
  /// sendonly or inactive (6.1).
  bool IsOnHold() const { return !peerReceives_; }

  /// What is asked before a stream exists, or while it is held, takes effect afterwards.
  bool EnableIncomingAudio(bool on);
  bool EnableOutgoingAudio(bool on);

  /// Lets the sender make the longer packets that another Velafon understands.
  void SetSameProductPeer() const;

  void CloseMedia() const;
  void Close();

 private:
  bool CreateStreams() const;
  void StartStreams(const UsableMedia& choice, uint8_t receivedPayloadType);
  void LogOpened() const;
  void BuildAnswer(const CSDP_Session& offer, const UsableMedia& choice);

  uint32_t sessionId_;
  bool incomingWanted_ = true;
  bool outgoingWanted_ = true;
  const CodecInfo* codec_ = nullptr;
  /// The codec under the numbers that were agreed. The audio threads read these.
  std::unique_ptr<CodecInfo> receivedCodec_;
  std::unique_ptr<CodecInfo> sentCodec_;
  IPAddressPort remoteAddress_;
  bool peerReceives_ = false;
  CSDP_Session localSDP_;
};

}  // namespace velafon
