/*
 * Reads a session description into fields, writes it out again, and builds offers and answers.
 * Parse splits the body into lines, takes the first three by position and passes the others to
 * ParseLine. Session and media share one span of remaining lines: an m= line hands it to its
 * CSDP_Media, which moves it past the lines it takes. BuildOffer and BuildAnswer both start from
 * BuildAudioSession. BuildAnswerTo needs a UsableMedia that FindUsableMedia took from the same
 * offer, because its index selects the m= line to accept.
 */
#include "sip/message/sdp/session.h"

#include <ctime>

#include "core/format.h"
#include "media/audio_format.h"
#include "media/codec_list.h"
#include "sip/message/element_list.h"
#include "sip/message/local_ip.h"
#include "sip/message/sdp/fields.h"

namespace velafon {
namespace {

constexpr size_t kOpeningLineCount = 3;
constexpr size_t kUsualLineCount = 16;
// 70 years with 17 leap days are 25567 days of 86400 seconds. NTP counts from 1900, time() from
// 1970.
constexpr int64_t kSecondsFrom1900To1970 = 2208988800;

/// Lines may end in CR LF or in either alone; empty lines and leading blanks are skipped.
std::optional<std::vector<std::string_view>> SplitLines(std::string_view body) {
  std::vector<std::string_view> lines;
  lines.reserve(kUsualLineCount);
  TrimEnd(body, CC_BLANK);
  while (body.size() > 1) {
    const std::string_view line = TakeUntil(body, TOK_CRLF);
    if (line.empty()) {
      break;
    }
    // Each stored line has at least two characters, which is why Parse can read line[1] and call
    // substr(2) without a test.
    if (line.size() < 2) {
      LogParserNotice("Short line in SDP description: ", line);
      return std::nullopt;
    }
    lines.push_back(line);
    // Takes the line end along with blank lines and indentation behind it, so the next line starts
    // at its type letter.
    TakeWhile(body, CC_WHITE_SPACE);
  }
  return lines;
}

/// The value of `line` without its trailing white space, if the line is of that type.
std::optional<std::string_view> ValueOfLine(std::string_view line, char type) {
  // An empty value is not a missing one: "s= " is trimmed to "s=" and gives an empty text, while
  // another type gives nullopt.
  TrimEnd(line, CC_WHITE_SPACE);
  return SkipChar(line, type) && SkipChar(line, '=') ? std::optional(line) : std::nullopt;
}

}  // namespace

// Starts from a fresh object, so nothing of an earlier description remains. After a failure the
// fields read up to then stay set.
int CSDP_Session::Parse(std::string_view body) {
  *this = CSDP_Session();
  const auto lines = SplitLines(body);
  if (!lines) {
    return SIP_PARSE_ERROR;
  }
  // The three opening lines alone are not enough; at least one more must follow.
  if (lines->size() <= kOpeningLineCount) {
    return ParseFailure("Too short SDP description: ", body);
  }
  if (!ParseOpeningLines((*lines)[0], (*lines)[1], (*lines)[2])) {
    return SIP_PARSE_ERROR;
  }
  std::span<const std::string_view> rest = std::span(*lines).subspan(kOpeningLineCount);
  while (!rest.empty()) {
    const std::string_view line = rest.front();
    // The line is removed before ParseLine runs, so an m= line finds its own lines at the front of
    // `rest`. Whatever it takes from there is not seen again by this loop.
    rest = rest.subspan(1);
    if (line[1] != '=' || ParseLine(line[0], line.substr(2), rest) != kParseOk) {
      return SIP_PARSE_ERROR;
    }
  }
  return kParseOk;
}

bool CSDP_Session::ParseOpeningLines(std::string_view version, std::string_view origin,
                                     std::string_view name) {
  auto fields = ValueOfLine(origin, 'o');
  const auto sessionName = ValueOfLine(name, 's');
  // A missing v= line gives nullopt, which also differs from "0".
  if (ValueOfLine(version, 'v') != "0" || !fields || !sessionName) {
    return false;
  }
  m_strUsername = TakeSDPField(*fields);
  m_strSessionId = TakeSDPField(*fields);
  m_strVersion = TakeSDPField(*fields);
  SetNetType(TakeSDPField(*fields));
  m_strAddrType = TakeSDPField(*fields);
  m_strAddress = TakeSDPField(*fields);
  m_strSessionName = *sessionName;
  // The address is the last field, so if it is there, the four before it are too. The user name
  // needs its own test, as it is empty when the value starts with white space.
  return !m_strUsername.empty() && !m_strAddress.empty();
}

int CSDP_Session::ParseLine(char type, std::string_view value,
                            std::span<const std::string_view>& following) {
  // The parsers shorten `value` as they read, so the log messages use this copy.
  const std::string_view whole = value;
  switch (type) {
    case 'a':
      return ParseNextItem(m_attributes, value) == kParseOk
                 ? kParseOk
                 : ParseFailure("Bad attribute: ", whole);
    case 'b':
      // The result is ignored on purpose of the format: an unknown or malformed bandwidth is
      // dropped, while a bad a= line at this level fails the whole description.
      AddKnownBandwidth(m_bandwidths, value);
      return kParseOk;
    case 'c':
      // Parse fails without an address, so a filled one means that a c= line was already read. A
      // second one at session level is an error.
      return m_connection.m_strAddress.empty() ? m_connection.Parse(value) : SIP_PARSE_ERROR;
    case 'm':
      return ParseMedia(value, following);
    case 't':
      return ParseNextItem(m_times, value) == kParseOk ? kParseOk
                                                       : ParseFailure("Bad time span: ", whole);
    default:
      break;
  }
  // A repeated text line replaces the earlier one; a type that has no field fails the description.
  std::string* field = FindTextField(type);
  if (field == nullptr) {
    return SIP_PARSE_ERROR;
  }
  *field = value;
  return kParseOk;
}

std::string* CSDP_Session::FindTextField(char type) {
  switch (type) {
    case 'e':
      return &m_strEmail;
    case 'i':
      return &m_strInfo;
    case 'k':
      return &m_strKey;
    case 'p':
      return &m_strPhone;
    case 'r':
      return &m_strRepeat;
    case 'u':
      return &m_strURI;
    case 'z':
      return &m_strTimeZones;
    default:
      return nullptr;
  }
}

int CSDP_Session::ParseMedia(std::string_view value, std::span<const std::string_view>& following) {
  CSDP_Media media;
  if (media.ParseMediaLine(value) != kParseOk) {
    // Skips the lines of the dropped media. Otherwise its a= and c= lines would be read as those
    // of the session.
    while (!following.empty() && !following.front().starts_with("m=")) {
      following = following.subspan(1);
    }
    return kParseOk;
  }
  if (media.ParseLines(following) != kParseOk) {
    return ParseFailure("Media reading failed", {});
  }
  m_media.push_back(std::move(media));
  return kParseOk;
}

std::string CSDP_Session::Encode() const {
  std::string text;
  AppendSDPLine(text, 'v', "0");
  // GetNetType gives "IN" even if SetNetType was never called, when m_strNetType is still empty.
  AppendSDPLine(text, 'o',
                m_strUsername + ' ' + m_strSessionId + ' ' + m_strVersion + ' ' + GetNetType() +
                    ' ' + m_strAddrType + ' ' + m_strAddress);
  AppendSDPLine(text, 's', m_strSessionName);
  AppendSDPLineUnlessEmpty(text, 'i', m_strInfo);
  AppendSDPLineUnlessEmpty(text, 'u', m_strURI);
  AppendSDPLineUnlessEmpty(text, 'e', m_strEmail);
  AppendSDPLineUnlessEmpty(text, 'p', m_strPhone);
  AppendSDPLineUnlessEmpty(text, 'c', m_connection.IsSet() ? m_connection.ToString() : "");
  AppendSDPLines(text, 'b', m_bandwidths);
  AppendSDPLines(text, 't', m_times);
  AppendSDPLineUnlessEmpty(text, 'r', m_strRepeat);
  AppendSDPLineUnlessEmpty(text, 'z', m_strTimeZones);
  AppendSDPLineUnlessEmpty(text, 'k', m_strKey);
  AppendSDPLines(text, 'a', m_attributes);
  for (const CSDP_Media& media : m_media) {
    // The media text already holds its type letters and line ends, so it is appended as it is.
    text += media.ToString();
  }
  return text;
}

void CSDP_Session::Dump(std::string& out, std::string_view indent) const {
  out.append(indent).append("begin CSDP_Session: ").append(GetAddressText()).append(TOK_CRLF);
  AppendSDPDumpLine(out, indent, "Address            =", m_strAddress);
  AppendSDPDumpLine(out, indent, "Address Type       =", m_strAddrType);
  AppendSDPDumpLine(out, indent, "Encryption key     =", m_strKey);
  AppendSDPDumpLine(out, indent, "Net Type           =", m_strNetType);
  AppendSDPDumpLine(out, indent, "Owner              =", m_strUsername);
  AppendSDPDumpLine(out, indent, "Repeat             =", m_strRepeat);
  AppendSDPDumpLine(out, indent, "Session Email      =", m_strEmail);
  AppendSDPDumpLine(out, indent, "Session ID         =", m_strSessionId);
  AppendSDPDumpLine(out, indent, "Session Information=", m_strInfo);
  AppendSDPDumpLine(out, indent, "Session Name       =", m_strSessionName);
  AppendSDPDumpLine(out, indent, "Session Phone      =", m_strPhone);
  AppendSDPDumpLine(out, indent, "Session URI        =", m_strURI);
  AppendSDPDumpLine(out, indent, "Timezone Adjustment=", m_strTimeZones);
  AppendSDPDumpLine(out, indent, "Version            =", m_strVersion);
  out += TOK_CRLF;
  for (const CSDP_Media& media : m_media) {
    media.Dump(out, std::string(indent) + ' ');
  }
  out.append(indent).append("end CSDP_Session");
}

// Sets text and flag together. GetNetType looks at the flag first, so a change to m_strNetType
// alone has no effect while the flag is true.
void CSDP_Session::SetNetType(std::string_view netType) {
  m_strNetType = netType;
  m_bNetTypeIN = netType == "IN";
}

// The returned reference points into m_media and is valid only until that vector changes.
CSDP_Media& CSDP_Session::BuildAudioSession(uint32_t rtpPort) {
  *this = CSDP_Session();
  // The cast keeps the low 32 bits, so the number starts again from 0 in 2036.
  m_strSessionId =
      std::to_string(static_cast<uint32_t>(std::time(nullptr) + kSecondsFrom1900To1970));
  m_strVersion = m_strSessionId;
  SetNetType("IN");
  m_strAddrType = "IP4";
  m_strAddress = GetLocalIPString();
  m_strSessionName = TOK_DASH;
  m_connection.m_strNetType = m_strNetType;
  m_connection.m_strAddrType = m_strAddrType;
  m_connection.m_strAddress = m_strAddress;
  // A default CSDP_Time writes "t=0 0", a session without time limits.
  m_times.emplace_back();

  CSDP_Media& media = m_media.emplace_back();
  media.m_strMedia = "audio";
  media.m_nPort = rtpPort;
  media.m_strTransport = "RTP/AVP";
  return media;
}

void CSDP_Session::BuildOffer(uint32_t rtpPort) {
  CSDP_Media& media = BuildAudioSession(rtpPort);
  for (const CodecInfo* codec : CSDP_Media::GetLocalCodecList()) {
    media.m_payloadTypes.push_back(codec->payloadType);
  }
}

void CSDP_Session::BuildAnswer(uint32_t rtpPort, uint8_t payloadType,
                               std::string_view encodingName) {
  CSDP_Media& media = BuildAudioSession(rtpPort);
  media.m_payloadTypes.push_back(payloadType);
  // Numbers below 96 have a fixed meaning and need no rtpmap.
  if (payloadType >= kFirstDynamicPayloadType && !encodingName.empty()) {
    const std::string rtpmap = Format("rtpmap:%u %s/%u", payloadType, encodingName, kSampleRate);
    std::string_view text = rtpmap;
    // Going through the parser fills the attribute just as if the line had been received.
    ParseNextItem(media.m_attributes, text);
  }
}

void CSDP_Session::BuildAnswerTo(const CSDP_Session& offer, const UsableMedia& chosen,
                                 uint32_t rtpPort, std::string_view encodingName) {
  // This resets the object before `offer.m_media` is read, so `offer` must not be this same
  // object.
  BuildAnswer(rtpPort, chosen.payloadType, encodingName);
  CSDP_Media taken = std::move(m_media.front());
  // Indexed by SDPDirection, so the order must follow the enum: an offered sendonly is answered
  // with recvonly and the reverse. Sendrecv needs no attribute, as it is the default.
  static constexpr std::string_view kAnswers[] = {"", "recvonly", "sendonly", "inactive"};
  if (std::string_view answer = kAnswers[static_cast<size_t>(chosen.direction)]; !answer.empty()) {
    ParseNextItem(taken.m_attributes, answer);
  }
  m_media.clear();
  // Every offered stream is refused first, then the chosen one is replaced. With video and audio
  // offered and index 1 chosen, the answer has video with port 0, then the accepted audio.
  for (const CSDP_Media& offered : offer.m_media) {
    m_media.push_back(offered.MakeRefusal());
  }
  if (chosen.index < m_media.size()) {
    m_media[chosen.index] = std::move(taken);
  }
}

std::optional<UsableMedia> CSDP_Session::FindUsableMedia(
    const std::vector<const CodecInfo*>& codecs) const {
  for (size_t index = 0; index < m_media.size(); ++index) {
    const CSDP_Media& media = m_media[index];
    // A c= line of the media replaces that of the session as a whole.
    const CSDP_Connection& connection =
        media.m_connection.IsSet() ? media.m_connection : m_connection;
    IPAddressPort remote;
    // The order matters: port 0 means refused, and `remote.address` can be judged only after Parse
    // has filled it.
    if (media.m_nPort == 0 || !remote.Parse(connection.m_strAddress, media.m_nPort) ||
        IsMulticastOrBroadcast(remote.address)) {
      continue;
    }
    if (const auto match = media.MatchCodec(codecs)) {
      // The index counts the skipped media too, so it fits the m= lines of the offer in
      // BuildAnswerTo.
      return UsableMedia{match->codec, match->payloadType, remote, index,
                         media.GetDirection(m_attributes)};
    }
  }
  return std::nullopt;
}

}  // namespace velafon
