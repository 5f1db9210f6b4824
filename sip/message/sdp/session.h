#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/ip_address_port.h"
#include "sip/message/sdp/media.h"
#include "sip/message/sdp/time.h"

namespace velafon {

/// The stream of a description that a call can use.
struct UsableMedia {
  const CodecInfo* codec = nullptr;
  /// The number that the description gives the codec.
  uint8_t payloadType = 0;
  /// Where the peer receives RTP. The address 0 puts the stream on hold (RFC 3264, 8.4).
  IPAddressPort remote;
  /// Which of the description's media these are.
  size_t index = 0;
  /// As the peer wrote it: sendonly or inactive also put the stream on hold.
  SDPDirection direction = SDPDirection::kSendRecv;

  /// Whether the peer takes what the phone sends.
  bool PeerReceives() const {
    return remote.address != 0 && direction != SDPDirection::kSendOnly &&
           direction != SDPDirection::kInactive;
  }
};

/// A session description (RFC 2327), with the phone's side of offer and answer (RFC 3264).
class CSDP_Session : public CSIPElement {
 public:
  /// Reads a whole body. Media whose m= line is malformed are left out with all their lines.
  int Parse(std::string_view body);
  std::string Encode() const override;
  void Dump(std::string& out, std::string_view indent) const override;

  std::string GetNetType() const { return m_bNetTypeIN ? "IN" : m_strNetType; }
  void SetNetType(std::string_view netType);

  /// Becomes a description of one audio stream on the local address, with all offered codecs.
  void BuildOffer(uint32_t rtpPort);
  /// The same with one payload type. A dynamic one needs the `encodingName` for its rtpmap.
  void BuildAnswer(uint32_t rtpPort, uint8_t payloadType, std::string_view encodingName = {});
  /// An answer to `offer` that takes its `chosen` media with one payload type, as BuildAnswer,
  /// and refuses all its other media, one m= line for each in their order (RFC 3264, 6). The
  /// direction answers the offered one (6.1).
  void BuildAnswerTo(const CSDP_Session& offer, const UsableMedia& chosen, uint32_t rtpPort,
                     std::string_view encodingName);

  /// The first media that are not refused, have a unicast IPv4 address (or 0.0.0.0) and list one
  /// of `codecs`.
  std::optional<UsableMedia> FindUsableMedia(
      const std::vector<const CodecInfo*>& codecs = CSDP_Media::GetLocalCodecList()) const;

  // The o= line.
  std::string m_strUsername = "-";
  std::string m_strSessionId;
  std::string m_strVersion;
  bool m_bNetTypeIN = true;
  std::string m_strNetType;
  std::string m_strAddrType;
  std::string m_strAddress;

  std::string m_strSessionName;
  std::string m_strInfo;
  std::string m_strURI;
  std::string m_strEmail;
  std::string m_strPhone;
  CSDP_Connection m_connection;
  std::vector<CSDP_Bandwidth> m_bandwidths;
  std::string m_strTimeZones;
  std::string m_strKey;
  std::string m_strRepeat;
  std::vector<CSDP_Time> m_times;
  std::vector<CSDP_Attribute> m_attributes;
  std::vector<CSDP_Media> m_media;

 private:
  bool ParseOpeningLines(std::string_view version, std::string_view origin, std::string_view name);
  int ParseLine(char type, std::string_view value, std::span<const std::string_view>& following);
  int ParseMedia(std::string_view value, std::span<const std::string_view>& following);
  std::string* FindTextField(char type);
  CSDP_Media& BuildAudioSession(uint32_t rtpPort);
};

}  // namespace velafon
