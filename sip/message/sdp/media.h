#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sip/message/sdp/attribute.h"
#include "sip/message/sdp/bandwidth.h"
#include "sip/message/sdp/connection.h"

namespace velafon {

struct CodecInfo;

/// The payload types that have no fixed meaning, and need an rtpmap (RFC 3551, 3).
inline constexpr uint8_t kFirstDynamicPayloadType = 96;
inline constexpr uint8_t kLastDynamicPayloadType = 127;

/// Which way the media flow, seen from the side that wrote the description (RFC 3264, 5.1).
enum class SDPDirection { kSendRecv, kSendOnly, kRecvOnly, kInactive };

/// A local codec that the peer can use, with the number that the peer gives it.
struct SDPCodecMatch {
  const CodecInfo* codec = nullptr;
  uint8_t payloadType = 0;
};

/// One media description: an m= line and the lines that belong to it.
class CSDP_Media : public CSIPElement {
 public:
  /// Reads what follows "m=".
  int ParseMediaLine(std::string_view& text);
  /// Takes the i=, c=, b=, k= and a= lines from the front of `lines`. A bad a= or b= line is
  /// dropped, and is no failure.
  int ParseLines(std::span<const std::string_view>& lines);

  /// All its lines, with their line ends.
  std::string Encode() const override;
  void Dump(std::string& out, std::string_view indent) const override;

  bool IsAudio() const { return m_strMedia == "audio"; }
  bool IsRTPAVP() const { return m_strTransport == "RTP/AVP"; }
  bool HasTitle() const { return !m_strTitle.empty(); }
  bool HasKey() const { return !m_strKey.empty(); }
  bool HasBandwidths() const { return !m_bandwidths.empty(); }
  bool HasAttributes() const { return !m_attributes.empty(); }

  /// The direction attribute of these media, else that of the session's `sessionAttributes`.
  SDPDirection GetDirection(const std::vector<CSDP_Attribute>& sessionAttributes) const;
  /// The same media line with the port 0, which refuses the stream in an answer (RFC 3264, 6).
  CSDP_Media MakeRefusal() const;

  /// The codecs that the phone offers, one for each payload type, in the built-in order.
  static std::vector<const CodecInfo*> GetLocalCodecList();
  /// The first of `codecs` that these media list, by its own number or by a dynamic one.
  std::optional<SDPCodecMatch> MatchCodec(
      const std::vector<const CodecInfo*>& codecs = GetLocalCodecList()) const;

  std::string m_strMedia;
  /// 0 refuses the stream (RFC 3264, 6).
  uint32_t m_nPort = 0;
  /// 0 when the line gives none.
  uint32_t m_nNumberOfPorts = 0;
  std::string m_strTransport;
  /// The formats of audio over RTP/AVP are in m_payloadTypes, all others in m_formats.
  std::vector<uint8_t> m_payloadTypes;
  std::vector<std::string> m_formats;
  std::string m_strTitle;
  std::string m_strKey;
  CSDP_Connection m_connection;
  std::vector<CSDP_Bandwidth> m_bandwidths;
  std::vector<CSDP_Attribute> m_attributes;

 private:
  bool ParsePorts(std::string_view field);
  void AddFormat(std::string_view field);
};

/// Appends the bandwidth in `text` if it parses and has a known modifier.
bool AddKnownBandwidth(std::vector<CSDP_Bandwidth>& bandwidths, std::string_view& text);

}  // namespace velafon
