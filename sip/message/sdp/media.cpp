/*
 * Turns an m= line and the lines below it into one media object, writes it out again, and finds
 * the codec and direction to use. ParseMediaLine has to run first, as the media type and transport
 * it stores decide where AddFormat puts each format. ParseLines then moves the caller's span past
 * the lines it takes and leaves the rest in place. MatchCodec and GetDirection work on the stored
 * result.
 */
#include "sip/message/sdp/media.h"

#include <algorithm>
#include <array>

#include "core/ip_address_port.h"
#include "media/codec_list.h"
#include "platform/text.h"
#include "sip/message/element_list.h"
#include "sip/message/sdp/fields.h"

namespace velafon {
namespace {

constexpr size_t kShortestLine = std::string_view("a=x").size();

/// The first decoded rtpmap of each dynamic payload type.
using DynamicRtpmaps = std::array<const CSDP_Attribute*, kLastDynamicPayloadType + 1>;

// The result points into `attributes`, which must stay alive and unchanged while it is used. Slots
// 0 to 95 stay null.
DynamicRtpmaps FindDynamicRtpmaps(const std::vector<CSDP_Attribute>& attributes) {
  DynamicRtpmaps rtpmaps{};
  for (const CSDP_Attribute& attribute : attributes) {
    const uint8_t type = attribute.m_nPayloadType;
    // The range is tested before the index: the array has 128 slots, while an attribute without an
    // rtpmap has type 255 by default. The null test lets the first rtpmap of a type win over later
    // ones.
    if (attribute.m_bRtpmapDecoded && type >= kFirstDynamicPayloadType &&
        type <= kLastDynamicPayloadType && rtpmaps[type] == nullptr) {
      rtpmaps[type] = &attribute;
    }
  }
  return rtpmaps;
}

}  // namespace

// Moves `text` forward even when it returns false, so a caller that logs the value needs its own
// copy.
bool AddKnownBandwidth(std::vector<CSDP_Bandwidth>& bandwidths, std::string_view& text) {
  CSDP_Bandwidth bandwidth;
  if (bandwidth.Parse(text) != kParseOk || !bandwidth.IsKnownModifier()) {
    return false;
  }
  bandwidths.push_back(std::move(bandwidth));
  return true;
}

int CSDP_Media::ParseMediaLine(std::string_view& text) {
  m_payloadTypes.clear();
  m_formats.clear();
  m_strMedia = TakeSDPField(text);
  const std::string_view ports = TakeSDPField(text);
  m_strTransport = TakeSDPField(text);
  if (m_strMedia.empty() || m_strTransport.empty() || !ParsePorts(ports)) {
    return SIP_PARSE_ERROR;
  }
  while (!text.empty()) {
    AddFormat(TakeSDPField(text));
  }
  return kParseOk;
}

// "5004/2" gives port 5004 and count 2, "5004" gives count 0. A port that cannot be read becomes
// 0, which means a refused stream, and is no error.
bool CSDP_Media::ParsePorts(std::string_view field) {
  const uint32_t port = LeadingUnsigned(TakeUntil(field, TOK_SLASH)).value_or(0);
  if (port > kMaxPort) {
    return false;
  }
  m_nPort = port;
  m_nNumberOfPorts = SkipChar(field, '/') ? LeadingUnsigned(field).value_or(0) : 0;
  return true;
}

void CSDP_Media::AddFormat(std::string_view field) {
  if (!IsAudio() || !IsRTPAVP()) {
    m_formats.emplace_back(field);
    return;
  }
  // For audio over RTP/AVP, a format that is no number or is above 127 is left out, and the line
  // still parses.
  const auto payloadType = ParseNumber<uint8_t>(field);
  if (payloadType && *payloadType <= kLastDynamicPayloadType) {
    m_payloadTypes.push_back(*payloadType);
  }
}

int CSDP_Media::ParseLines(std::span<const std::string_view>& lines) {
  // Most of the media's own lines, which end at the next m= line, are attributes.
  const auto ownLines =
      std::ranges::find_if(lines, [](std::string_view line) { return line.starts_with("m="); });
  m_attributes.reserve(static_cast<size_t>(ownLines - lines.begin()));
  int result = kParseOk;
  // The span advances only after a line is dealt with, so on any return the line that stopped the
  // loop is still in front.
  for (; !lines.empty(); lines = lines.subspan(1)) {
    const std::string_view line = lines.front();
    if (line.size() < kShortestLine || line[1] != '=') {
      return SIP_PARSE_ERROR;
    }
    std::string_view value = line.substr(2);
    switch (line[0]) {
      case 'a':
        if (ParseNextItem(m_attributes, value) != kParseOk) {
          LogParserNotice("Bad attribute:", value);
        }
        break;
      case 'b':
        if (std::string_view rest = value; !AddKnownBandwidth(m_bandwidths, rest)) {
          LogParserNotice("Bad bandwidth:", value);
        }
        break;
      case 'c':
        // The failure is kept in `result` instead of returned at once, so the lines after it are
        // still taken.
        result = m_connection.Parse(value) == kParseOk ? kParseOk
                                                       : ParseFailure("Bad connection:", value);
        break;
      case 'i':
        m_strTitle = value;
        break;
      case 'k':
        m_strKey = value;
        break;
      default:
        // An m= line, or a type not listed above, belongs to the caller: CSDP_Session::Parse reads
        // it next.
        return result;
    }
  }
  return result;
}

std::string CSDP_Media::Encode() const {
  std::string line = m_strMedia + ' ' + std::to_string(m_nPort);
  if (m_nNumberOfPorts != 0) {
    line += '/' + std::to_string(m_nNumberOfPorts);
  }
  line += ' ' + m_strTransport;
  for (const uint8_t payloadType : m_payloadTypes) {
    line += ' ' + std::to_string(payloadType);
  }
  // After parsing, at most one of the two lists has entries, so writing one after the other keeps
  // the order of the formats.
  for (const std::string& format : m_formats) {
    line += ' ' + format;
  }

  std::string text;
  AppendSDPLine(text, 'm', line);
  AppendSDPLineUnlessEmpty(text, 'i', m_strTitle);
  AppendSDPLineUnlessEmpty(text, 'c', m_connection.IsSet() ? m_connection.ToString() : "");
  AppendSDPLines(text, 'b', m_bandwidths);
  AppendSDPLineUnlessEmpty(text, 'k', m_strKey);
  AppendSDPLines(text, 'a', m_attributes);
  return text;
}

void CSDP_Media::Dump(std::string& out, std::string_view indent) const {
  out.append(indent).append("begin CSDP_Media: ").append(GetAddressText()).append(TOK_CRLF);
  AppendSDPDumpLine(out, indent, "EncryptionKey    =", m_strKey);
  AppendSDPDumpLine(out, indent, "MediaTitle       =", m_strTitle);
  AppendSDPDumpLine(out, indent, "MediaType        =", m_strMedia);
  AppendSDPDumpLine(out, indent, "TransportProtocol=", m_strTransport);
  AppendSDPDumpLine(out, indent, "NumberOfPorts    =", std::to_string(m_nNumberOfPorts));
  AppendSDPDumpLine(out, indent, "Port             =", std::to_string(m_nPort));
  out.append(TOK_CRLF).append(indent).append("end CSDP_Media");
}

std::vector<const CodecInfo*> CSDP_Media::GetLocalCodecList() {
  std::vector<const CodecInfo*> codecs;
  for (const CodecInfo& codec : GetCodecList().GetCodecs()) {
    // The first offered codec of a payload type wins; a second one with the same number would
    // repeat it in the m= line.
    if (codec.offered &&
        std::ranges::find(codecs, codec.payloadType, &CodecInfo::payloadType) == codecs.end()) {
      codecs.push_back(&codec);
    }
  }
  return codecs;
}

namespace {

std::optional<SDPDirection> FindDirection(const std::vector<CSDP_Attribute>& attributes) {
  static constexpr std::pair<std::string_view, SDPDirection> kDirections[] = {
      {"sendrecv", SDPDirection::kSendRecv},
      {"sendonly", SDPDirection::kSendOnly},
      {"recvonly", SDPDirection::kRecvOnly},
      {"inactive", SDPDirection::kInactive}};
  // The order of the attributes decides, not that of the table. No match gives nullopt, which lets
  // GetDirection tell a missing attribute from a written sendrecv.
  for (const CSDP_Attribute& attribute : attributes) {
    for (const auto& [name, direction] : kDirections) {
      if (attribute.m_bNoValue && attribute.m_strName == name) {
        return direction;
      }
    }
  }
  return std::nullopt;
}

}  // namespace

SDPDirection CSDP_Media::GetDirection(const std::vector<CSDP_Attribute>& sessionAttributes) const {
  return FindDirection(m_attributes)
      .value_or(FindDirection(sessionAttributes).value_or(SDPDirection::kSendRecv));
}

// The port keeps its default of 0, and connection, bandwidths and attributes are not copied.
CSDP_Media CSDP_Media::MakeRefusal() const {
  CSDP_Media refusal;
  refusal.m_strMedia = m_strMedia;
  refusal.m_strTransport = m_strTransport;
  refusal.m_payloadTypes = m_payloadTypes;
  refusal.m_formats = m_formats;
  // An m= line names at least one format.
  if (refusal.m_payloadTypes.empty() && refusal.m_formats.empty()) {
    refusal.m_formats.emplace_back("0");
  }
  return refusal;
}

std::optional<SDPCodecMatch> CSDP_Media::MatchCodec(
    const std::vector<const CodecInfo*>& codecs) const {
  const DynamicRtpmaps rtpmaps = FindDynamicRtpmaps(m_attributes);
  // The local order outranks the peer's: with local codecs 8 and 0 and a peer that lists "0 8",
  // the result is 8.
  for (const CodecInfo* codec : codecs) {
    for (const uint8_t payloadType : m_payloadTypes) {
      // A peer may number a codec differently: if its rtpmap gives 101 the name of a local codec
      // numbered 97, the match carries 101. The size test guards the index, as m_payloadTypes is
      // public and can hold larger numbers.
      const CSDP_Attribute* rtpmap = payloadType < rtpmaps.size() ? rtpmaps[payloadType] : nullptr;
      if (payloadType == codec->payloadType ||
          (rtpmap != nullptr && EqualsNoCase(rtpmap->m_strEncodingName, codec->encodingName))) {
        return SDPCodecMatch{codec, payloadType};
      }
    }
  }
  return std::nullopt;
}

}  // namespace velafon
