/*
 * Turns received octets into messages, one state step at a time. ProcessBinData loads the octets,
 * and DoStep runs ProcessState until a message is assembled, the input runs out or something
 * fails; the sink hears of a whole message or a failure. The first line and then the unfolded
 * headers gather in lines_, and the body is counted off by its length. Between calls the state,
 * lines_ and the sizes carry a message that a stream has brought only in part. The sink has to
 * call Reset before the next message can be read.
 */
#include "sip/stack/packet/stream_parser.h"

#include <algorithm>
#include <array>

#include "core/name_table.h"
#include "platform/text.h"
#include "sip/message/headers/content_type.h"
#include "sip/message/headers/numbers.h"
#include "sip/message/headers/registry.h"
#include "sip/message/lexer.h"
#include "sip/message/parse_log.h"
#include "sip/message/text_conversion.h"
#include "sip/message/tokens.h"
#include "sip/stack/sip_log.h"

namespace velafon {
namespace {

constexpr std::string_view kInternalError = "Internal server error";
constexpr std::string_view kUnexpectedLF = "Bad packet: unexpected LF";
constexpr std::string_view kTooLong = "Packet is too long";
constexpr size_t kUsualHeaderCount = 12;

LogStream LogParser(LogLevel level) {
  return Log(level, kSIPParserLogSource);
}

void LogDroppedHeader(std::string_view why, std::string_view name, std::string_view value) {
  if (LogStream log = LogParser(LogLevel::kNotice)) {
    log << why << PeerText(ToUpper(name)) << ':' << PeerText(MaskSIPSecrets(value));
  }
}

/// The lines of one header type, which stand for one list (RFC 3261, 7.3.1).
struct HeaderField {
  // With one line, value views the text passed in; from the second on it views joined, so "Via: a"
  // and "Via: b" give "a,b". A field must therefore not be copied or moved while value is in use,
  // as the copy would view the joined text of the old one.
  void Add(std::string_view lineName, std::string_view lineValue) {
    if (name.empty()) {
      name = lineName;
      value = lineValue;
      return;
    }
    if (joined.empty()) {
      joined = value;
    }
    value = joined.append(",").append(lineValue);
  }

  std::string_view name;
  std::string_view value;
  std::string joined;
};

// The entry is parsed in place and removed again on failure, so the list holds only challenges
// that could be read.
void AddChallenge(std::vector<CDigestChallenge>& challenges, std::string_view value) {
  if (challenges.emplace_back().Parse(value) != kParseOk) {
    challenges.pop_back();
    LogParser(LogLevel::kDebug) << "Authentication: Unknown scheme: " << PeerText(value);
  }
}

int ParseHeaderValue(CHeader& header, std::string_view value) {
  if (!header.m_bKeepRaw) {
    return header.Parse(value);
  }
  header.SetRaw(value);
  return kParseOk;
}

}  // namespace

std::string CStreamParserSIP::GetStateName(State state) {
  using enum State;
  static constexpr NamedCode kNames[] = {{kNoise, "Noise"},
                                         {kFirstLine, "FirstLine"},
                                         {kFirstLineCR, "FirstLineCR"},
                                         {kHeaderLine, "HeaderLine"},
                                         {kHeaderLineCR, "HeaderLineCR"},
                                         {kHeaderLineFolding, "HeaderLineFolding"},
                                         {kHeaderCR, "HeaderCR"},
                                         {kBody, "Body"},
                                         {kPacketAssembled, "PacketAssembled"},
                                         {kError, "Error"}};
  return NameOf(kNames, state, "<Unknown>");
}

// Input counts as datagrams unless the sink names a peer. A connection's peer is fixed here, while
// that of a datagram is taken from each event.
void CStreamParserSIP::SetSink(IStreamParserSIPSink& sink) {
  sink_ = &sink;
  if (const auto peer = sink.GetPeerAddress()) {
    peer_ = *peer;
    datagramMode_ = false;
  }
}

bool CStreamParserSIP::ProcessBinData(BinDataEvent& event) {
  LogParser(LogLevel::kDebug) << "CStreamParserSIP::ProcessBinData";
  // unread_ views streamBuffer_, so the old octets must be used up or cleared before the buffer is
  // replaced. After a failure that left some unread, this takes a Reset that clears them.
  if (event.data.empty() || !unread_.empty()) {
    errorText_ = kInternalError;
    LogParser(LogLevel::kCritical)
        << (event.data.empty() ? "CSPSIP::PBD: Empty or no message on input."
                               : "CSPSIP::PBD: Non-empty stream buffer on invocation.");
    return false;
  }
  streamBuffer_ = std::move(event.data);
  unread_ = AsText(streamBuffer_);
  if (datagramMode_) {
    peer_ = event.peer;
  }
  // Each turn handles one message. An incomplete one at the end of a stream's input ends the loop
  // without an error and waits for the next event.
  while (!unread_.empty()) {
    if (!DoStep()) {
      return false;
    }
  }
  return true;
}

bool CStreamParserSIP::DoStep() {
  LogParser(LogLevel::kDebug) << "CStreamParserSIP::DoStep";
  bool good = true;
  do {
    good = ProcessState();
  } while (good && state_ != State::kPacketAssembled && !unread_.empty());

  if (good && state_ == State::kPacketAssembled) {
    good = ParseBody();
  } else if (good && datagramMode_) {
    // The next datagram cannot continue this one, so input that ends early is an error here. On a
    // stream it is a pause, of which the sink is not told.
    good = Fail("Packet too short");
  } else if (good) {
    return true;
  }
  // The result is held in a local variable, so it survives a Reset that the sink makes during this
  // call.
  sink_->OnEventInParser(!good);
  return good;
}

bool CStreamParserSIP::ProcessState() {
  using enum State;
  switch (state_) {
    case kNoise:
      // Line ends ahead of a message are skipped. If nothing else has come, the state stays, so
      // that more of them may follow in the next piece.
      unread_ = TrimLeft(unread_, TOK_CRLF);
      state_ = unread_.empty() ? kNoise : kFirstLine;
      return true;
    case kFirstLine:
      return ReadLine(kFirstLineCR);
    case kFirstLineCR:
      // ReadLineFeed sets the next state before the line is parsed, so that a failure in the
      // parsing can replace it with kError.
      return ReadLineFeed(kHeaderLine, "Bad packet: LF expected after first line CR") &&
             ParseFirstLine();
    case kHeaderLine:
      return ReadLine(kHeaderLineCR);
    case kHeaderLineCR:
      return ReadLineFeed(kHeaderLineFolding, "Bad packet: LF expected (HeaderLineCR)");
    case kHeaderLineFolding:
      return BeginHeaderLine();
    case kHeaderCR:
      return ReadLineFeed(kBody, "Bad packet: LF expected (HeaderCR)") && EndHeaders();
    case kBody:
      return ReadBody();
    case kPacketAssembled:
    case kError:
      // Reached when more octets are to be read but Reset was not called after the last message or
      // failure.
      break;
  }
  LogParser(LogLevel::kCritical) << "Unexpected CStreamParserSIP state.";
  return Fail(kInternalError);
}

// Moves on only once the CR has come, so a line may arrive in pieces: "INVI" leaves the state as
// it is, and the "TE" that follows is appended to it in lines_.
bool CStreamParserSIP::ReadLine(State next) {
  const std::string_view text = unread_.substr(0, unread_.find('\r'));
  if (text.find('\n') != std::string_view::npos) {
    return Fail(kUnexpectedLF);
  }
  headSize_ += text.size();
  // Checked before the text is stored, so a line that never ends cannot make lines_ grow past the
  // limit.
  if (headSize_ > kMaxMessageSize) {
    return Fail(kTooLong);
  }
  lines_ += text;
  unread_.remove_prefix(text.size());
  if (SkipChar(unread_, '\r')) {
    state_ = next;
  }
  return true;
}

bool CStreamParserSIP::ReadLineFeed(State next, std::string_view error) {
  if (!SkipChar(unread_, '\n')) {
    return Fail(error);
  }
  // Counts the CR as well, which ReadLine left out.
  headSize_ += TOK_CRLF.size();
  state_ = next;
  return true;
}

// Only the first character behind a line end tells whether the header goes on. A blank is left
// unread and lands in lines_, so "Subject: a" followed by " b" becomes "Subject: a b". Anything
// else closes the line with a line feed, and a CR then marks the empty line that ends the headers.
bool CStreamParserSIP::BeginHeaderLine() {
  const bool continuesLastLine = HasCharClass(unread_.front(), CC_BLANK);
  if (!continuesLastLine) {
    lines_ += '\n';
  }
  state_ = SkipChar(unread_, '\r') ? State::kHeaderCR : State::kHeaderLine;
  return true;
}

bool CStreamParserSIP::ParseFirstLine() {
  constexpr size_t kSlashOfVersion = std::string_view("SIP").size();
  std::string_view line = TrimLeft(lines_);
  if (line.size() <= kSlashOfVersion) {
    LogParserNotice("Unable to distinguish between Request and Status lines. Bad packet.");
  }
  packet_ = std::make_unique<CPacketSIP2>();
  const bool isResponse = line.size() > kSlashOfVersion && line[kSlashOfVersion] == '/';
  const int result = isResponse ? packet_->statusLine_.emplace().Parse(line)
                                : packet_->requestLine_.emplace().Parse(line);
  // Emptied because the header lines gather in the same string.
  lines_.clear();
  return result == kParseOk || Fail("Unable to parse first line. Bad packet");
}

bool CStreamParserSIP::EndHeaders() {
  // The mandatory headers are checked before the body length, so a request handed out by
  // TakeBadlyFramedRequest has the Via, From, To, Call-ID and CSeq that its answer must repeat.
  if (!BuildHeaders() || !CheckMandatoryHeaders()) {
    return false;
  }
  // Without a Content-Length the body of a datagram is all that is left of it. On a stream
  // bodyLength_ stays 0, so the message ends with its headers.
  if (const auto* length = packet_->Find<CHeaderContentLength>()) {
    bodyLength_ = length->m_nLength;
  } else if (datagramMode_) {
    bodyLength_ = unread_.size();
  } else {
    LogParser(LogLevel::kDebug) << BoldOn
                                << "Content-Length header is missing with stream transport"
                                << BoldOff;
  }
  if (badContentLength_) {
    // Over a stream nothing tells where the next message begins, so the stream ends here.
    constexpr std::string_view kBadLength = "Bad Content-Length";
    return datagramMode_ ? FailFraming(kBadLength) : Fail(kBadLength);
  }
  if (datagramMode_ && bodyLength_ > unread_.size()) {
    return FailFraming("Packet is too short");
  }
  // ReadBody is called at once because an empty body brings no octets, and DoStep would stop at
  // the end of the input before it reached kBody.
  return headSize_ + bodyLength_ > kMaxMessageSize ? Fail(kTooLong) : ReadBody();
}

bool CStreamParserSIP::BuildHeaders() {
  std::array<HeaderField, kHeaderTypeCount> fields;
  bool anyHeader = false;
  for (std::string_view rest = lines_; !rest.empty();) {
    const std::string_view line = rest.substr(0, rest.find('\n'));
    // BeginHeaderLine has put a line feed behind each line, the last one too, so there is one more
    // character to remove.
    rest.remove_prefix(line.size() + 1);
    const size_t colon = line.find(':');
    if (colon == 0 || colon == std::string_view::npos) {
      LogParserNotice("Header line without colon or with colon in first position:", line);
      continue;
    }
    std::string_view name = line.substr(0, colon);
    std::string_view value = line.substr(colon + 1);
    TrimEnd(name, CC_WHITE_SPACE);
    TrimBlanks(value);
    const std::optional<ESIPHeaderType> type = FindHeaderType(name);
    // A challenge has commas of its own, so these are not joined.
    if (type == HDR_PROXY_AUTHENTICATE || type == HDR_WWW_AUTHENTICATE) {
      AddChallenge(
          type == HDR_WWW_AUTHENTICATE ? packet_->wwwChallenges_ : packet_->proxyChallenges_,
          value);
      continue;
    }
    anyHeader = true;
    if (type) {
      fields[*type].Add(name, value);
    } else {
      LogDroppedHeader("Unknown header field: ", name, value);
    }
  }
  packet_->headers_.reserve(kUsualHeaderCount);
  // Headers are made only after the lines of each type have been joined, and in the order of the
  // type numbers rather than of arrival.
  for (int type = 0; type < kHeaderTypeCount; ++type) {
    if (const HeaderField& field = fields[type]; !field.name.empty()) {
      AddHeader(static_cast<ESIPHeaderType>(type), field.name, field.value);
    }
  }
  if (!packet_->IsResponse()) {
    // The texts are copied because the values view lines_ or a local field, and the packet
    // outlives both.
    packet_->echoed_ = {std::string(fields[HDR_VIA].value), std::string(fields[HDR_FROM].value),
                        std::string(fields[HDR_TO].value)};
  }
  return anyHeader || Fail("Bad packet: bad header");
}

// A header that cannot be used is logged and left out, and parsing goes on; if it was a mandatory
// one, CheckMandatoryHeaders then fails the message.
void CStreamParserSIP::AddHeader(ESIPHeaderType type, std::string_view name,
                                 std::string_view value) {
  std::unique_ptr<CHeader> header = CreateHeader(type);
  if (!header) {
    LogDroppedHeader("Unknown header field: ", name, value);
  } else if (header->GetCategory() == (packet_->IsResponse() ? HDRCAT_REQUEST : HDRCAT_RESPONSE)) {
    LogParserNotice("Response header in request or vice versa: ", ToUpper(name));
  } else if (ParseHeaderValue(*header, value) != kParseOk) {
    LogDroppedHeader("Unable to parse header field: ", name, value);
    // Such as a negative length: the body cannot be told from what follows it.
    badContentLength_ = badContentLength_ || type == HDR_CONTENT_LENGTH;
  } else {
    packet_->headers_.push_back(std::move(header));
  }
}

bool CStreamParserSIP::CheckMandatoryHeaders() {
  static constexpr std::pair<ESIPHeaderType, std::string_view> kMandatory[] = {
      {HDR_CALL_ID, "Call-Id"},
      {HDR_TO, "To"},
      {HDR_FROM, "From"},
      {HDR_CSEQ, "CSeq"},
      {HDR_VIA, "Via"}};
  for (const auto& [type, name] : kMandatory) {
    if (!packet_->FindHeader(type)) {
      return Fail("Missing " + std::string(name) + " header");
    }
  }
  return true;
}

// Takes no more than is still missing, so a stream keeps the octets of the next message: with a
// length of 10, 4 held and 20 unread, it takes 6 and leaves 14. In a datagram whatever follows the
// body is dropped.
bool CStreamParserSIP::ReadBody() {
  std::string& body = packet_->rawBody_;
  const std::string_view piece = unread_.substr(0, bodyLength_ - body.size());
  body += piece;
  unread_.remove_prefix(datagramMode_ ? unread_.size() : piece.size());
  if (body.size() == bodyLength_) {
    state_ = State::kPacketAssembled;
  }
  return true;
}

bool CStreamParserSIP::ParseBody() {
  if (packet_->rawBody_.empty()) {
    return true;
  }
  const auto* contentType = packet_->Find<CHeaderContentType>();
  if (!contentType) {
    return Fail("Bad request (Content-Type is missing)");
  }
  // A body of another type stays in rawBody_ as it came, while that of an SDP message is moved out
  // below.
  if (!contentType->m_value.IsApplicationSDP()) {
    return true;
  }
  packet_->sdp_ = std::make_unique<CSDP_Session>();
  const std::string text = ReceivedBytesToText(std::exchange(packet_->rawBody_, {}));
  if (packet_->sdp_->Parse(text) == kParseOk) {
    return true;
  }
  packet_->sdp_.reset();
  constexpr std::string_view kUnreadable = "Cannot parse this SDP message";
  if (packet_->IsResponse()) {
    return Fail(kUnreadable);
  }
  // The request itself is whole, so it can be answered; dropped, it would be sent again for 32 s.
  LogParserNotice(kUnreadable);
  packet_->unreadableSDP_ = true;
  return true;
}

// Moves the packet out, so it can be had only once, and before Reset, which destroys it.
std::unique_ptr<CPacketSIP2> CStreamParserSIP::MakePacket() {
  packet_->m_eTransport = datagramMode_ ? SIPTransport::kUDP : SIPTransport::kTCP;
  packet_->source_ = peer_;
  return std::move(packet_);
}

// Clears what belongs to one message; the sink, the mode and the peer stay.
void CStreamParserSIP::Reset(bool clearStreamBuffer) {
  state_ = State::kNoise;
  lines_.clear();
  headSize_ = 0;
  bodyLength_ = 0;
  packet_.reset();
  badContentLength_ = false;
  badlyFramed_ = false;
  errorText_.clear();
  if (clearStreamBuffer) {
    unread_ = {};
  }
}

// Has to be called before Reset, which clears both the flag and the packet.
std::unique_ptr<CPacketSIP2> CStreamParserSIP::TakeBadlyFramedRequest() {
  if (!badlyFramed_ || !packet_ || packet_->IsResponse() || packet_->IsACK()) {
    return nullptr;
  }
  badlyFramed_ = false;
  return MakePacket();
}

bool CStreamParserSIP::FailFraming(std::string_view text) {
  badlyFramed_ = true;
  return Fail(text);
}

bool CStreamParserSIP::Fail(std::string_view text) {
  errorText_ = text;
  state_ = State::kError;
  return false;
}

}  // namespace velafon
