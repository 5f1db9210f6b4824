/*
 * Plays a SIP peer from a plain UDP socket and edits messages as text. SIPText's queries rest on
 * Between and its changes on Replacing, which works on a copy. In the peer, ReadWaiting moves
 * datagrams from the socket into received_, from which the Take and Await methods hand them out,
 * so a message that one leaves behind is given by the next. Await stops at the first message,
 * whereas Take uses marker requests to learn when the phone has finished.
 */
#include "tests/sip/support/scripted_sip_peer.h"

#include <array>
#include <fstream>
#include <sstream>
#include <utility>

#include <gtest/gtest.h>

#include "core/format.h"
#include "core/ip_address_port.h"
#include "platform/text.h"

namespace velafon::test {
namespace {

// Sets the answer to Take's marker apart from real traffic. Test messages must not use this
// Call-ID, since ReadWaiting drops what carries it.
constexpr std::string_view kMarkerCallId = "marker";
constexpr IPAddressPort kPhone{INADDR_LOOPBACK, 5060};

// Gives an empty string if `before` is missing, but the rest of the text if only `after` is: a tag
// at the end of a header needs no ";" behind it.
std::string Between(std::string_view text, std::string_view before, std::string_view after) {
  const size_t start = text.find(before);
  if (start == std::string_view::npos) {
    return {};
  }
  text.remove_prefix(start + before.size());
  return std::string(text.substr(0, text.find(after)));
}

// The bytes that wait in the kernel for the phone's UDP port to read them.
size_t UnreadByThePhone() {
  std::ifstream table("/proc/net/udp");
  // The kernel's table shows ports as four hex digits, so 5060 is matched as ":13C4" at the end of
  // the local address.
  const std::string port = Format(":%04X", kPhone.port);
  size_t unread = 0;
  for (std::string line; std::getline(table, line);) {
    // "sl local_address rem_address st tx_queue:rx_queue ..."
    std::istringstream fields(line);
    std::string number, address, remote, state, queues;
    fields >> number >> address >> remote >> state >> queues;
    if (address.ends_with(port) && queues.find(':') != std::string::npos) {
      // The part after the colon is the receive queue in hex: "00000000:00000300" adds 768 bytes.
      unread += std::stoul(queues.substr(queues.find(':') + 1), nullptr, 16);
    }
  }
  return unread;
}

}  // namespace

std::string SIPText::StartLine() const {
  return text.substr(0, text.find('\r'));
}

std::string SIPText::Kind() const {
  // A response gives its second word, "200" from "SIP/2.0 200 OK". For a request the empty
  // `before` matches at the start, which gives the method.
  return Between(text, text.starts_with("SIP/") ? " " : "", " ");
}

std::string SIPText::Header(std::string_view name) const {
  // The leading line break ties the name to the start of a line, so "To" is not found inside a
  // longer name. Case and the single space after the colon must match exactly.
  return Between(text, Format("\r\n%s: ", name), "\r\n");
}

std::string SIPText::Tag(std::string_view header) const {
  return Between(Header(header), ";tag=", ";");
}

std::string SIPText::Body() const {
  return Between(text, "\r\n\r\n", "\r\n\r\n");
}

SIPText SIPText::With(std::string_view name, std::string_view value) const {
  const std::string line = value.empty() ? "" : Format("\r\n%s: %s", name, value);
  const std::string old = Header(name);
  // A missing header is added behind the last one, in front of the blank line; an existing one is
  // replaced where it stands. An empty value makes `line` empty, which removes the header or, if
  // there was none, changes nothing.
  return old.empty() ? Replacing("\r\n\r\n", line + "\r\n\r\n")
                     : Replacing(Format("\r\n%s: %s", name, old), line);
}

SIPText SIPText::WithBody(std::string_view sdp) const {
  SIPText copy = With("Content-Type", sdp.empty() ? "" : "application/sdp")
                     .With("Content-Length", std::to_string(sdp.size()));
  // The headers already describe the new body, but the old one is still at the end of the text, so
  // its size is what has to be cut. This relies on a body without a blank line, at which Body()
  // would stop.
  copy.text.resize(copy.text.size() - Body().size());
  copy.text += sdp;
  return copy;
}

SIPText SIPText::Replacing(std::string_view from, std::string_view to) const {
  SIPText copy = *this;
  // Changes the first match only; without a match the copy is equal to the original.
  if (const size_t at = text.find(from); at != std::string::npos) {
    copy.text.replace(at, from.size(), to);
  }
  return copy;
}

SIPText SIPText::Response(std::string_view status, std::string_view sdp) const {
  // The blank line must be there from the start, because With puts new headers in front of it.
  SIPText response{Format("SIP/2.0 %s\r\n\r\n", status)};
  for (const std::string_view name : {"Via", "From", "Call-ID", "CSeq"}) {
    response = response.With(name, Header(name));
  }
  // A request within a dialog already has a To tag, which is kept; only one without gets the tag
  // "peer".
  return response.With("To", Header("To") + (Tag("To").empty() ? ";tag=peer" : ""))
      .With("Contact", Format("<%s>", ScriptedSIPPeer::kURL))
      .WithBody(sdp);
}

std::string AudioSDP(std::string_view formats, uint32_t port, std::string_view address) {
  return Format(
      "v=0\r\no=bob 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 %s\r\nt=0 0\r\n"
      "m=audio %u RTP/AVP %s\r\n",
      address, port, formats);
}

void RegisterWithProxy(Options& options, uint32_t port) {
  options.UseOutboundProxy = options.RegisterOnProxy = true;
  options.PreferredRegistrationTCP = false;
  options.PreferredRegistrationUDP = true;
  options.ProxyAddress.address = INADDR_LOOPBACK;
  options.ProxyPort = port;
  options.ProxyDomain = "example.org";
  options.AddressOfRecord = "sip:alice@example.org";
}

SIPText PeerRequest(std::string_view method, int cseq, std::string_view toTag) {
  const SIPText request{Format(
      "%s sip:phone@127.0.0.1 SIP/2.0\r\nVia: SIP/2.0/UDP 127.0.0.1:5070;branch=z9hG4bK%d\r\n"
      "From: Bob <%s>;tag=peer\r\nTo: <sip:phone@127.0.0.1>%s%s\r\nCall-ID: call-1\r\n"
      "CSeq: %d %s\r\nContact: <%s>\r\n\r\n",
      method, cseq, ScriptedSIPPeer::kURL, toTag.empty() ? "" : ";tag=", toTag, cseq, method,
      ScriptedSIPPeer::kURL)};
  return request.WithBody(method == "INVITE" ? AudioSDP() : "");
}

ScriptedSIPPeer::ScriptedSIPPeer(ManualLoop& loop, uint32_t port) : loop_(loop), port_(port) {
  EXPECT_EQ(socket_.Open(SocketType::kDatagram), 0);
  EXPECT_EQ(socket_.Bind(IPAddressPortToSockaddr({INADDR_LOOPBACK, port})), 0);
}

void ScriptedSIPPeer::Post(const SIPText& message) {
  EXPECT_EQ(socket_.SendTo(AsBytes(message.text), IPAddressPortToSockaddr(kPhone)).error, 0);
}

SIPText ScriptedSIPPeer::Await() {
  if (!loop_.RunUntil([this] { return ReadWaiting() || !received_.empty(); })) {
    ADD_FAILURE() << "the phone sent nothing more";
    return {};
  }
  return TakeFirst();
}

// Loopback puts a datagram in the phone's queue as it is sent, and the phone answers on this
// thread: once it has read all it was sent and has nothing left to run, no answer is coming.
SIPText ScriptedSIPPeer::AwaitAnswer() {
  const auto heard = [this] { return ReadWaiting() || !received_.empty(); };
  bool silent = false;
  const bool ended = loop_.RunUntil([&] {
    // The order matters: first take what has come, then see that the phone has nothing to run and
    // nothing unread. The second heard() catches an answer that arrived during those checks, which
    // would otherwise pass for silence.
    silent = !heard() && loop_.RunPending() == 0 && UnreadByThePhone() == 0 && !heard();
    return silent || !received_.empty();
  });
  if (!ended || silent) {
    ADD_FAILURE() << (silent ? "the phone read all it was sent and answered none of it"
                             : "the phone sent nothing more");
    return {};
  }
  return TakeFirst();
}

SIPText ScriptedSIPPeer::TakeFirst() {
  SIPText first = std::move(received_.front());
  received_.erase(received_.begin());
  return first;
}

// Datagrams stay in order on loopback. So when the phone has refused a request that was sent last,
// it has read all the others, and when it is idle after that, it has said all it had to say.
std::vector<SIPText> ScriptedSIPPeer::Take() {
  const SIPText marker = PeerRequest("OPTIONS")
                             .With("Call-ID", kMarkerCallId)
                             .With("Via", Format("SIP/2.0/UDP 127.0.0.1:%u", port_));
  // What the phone sends in the first round's RunPending arrives behind the first marker's answer,
  // where ReadWaiting has already stopped. The second round reads past it on the way to the second
  // answer.
  for (int round = 0; round < 2; ++round) {
    Post(marker);
    EXPECT_TRUE(loop_.RunUntil([this] { return ReadWaiting(); }));
    loop_.RunPending();
  }
  return std::exchange(received_, {});
}

std::vector<SIPText> ScriptedSIPPeer::TakeArrived() {
  ReadWaiting();
  return std::exchange(received_, {});
}

// Returns true at a marker's answer and leaves later datagrams in the socket; returns false once a
// receive fails, as it does when nothing is waiting.
bool ScriptedSIPPeer::ReadWaiting() {
  std::array<uint8_t, 8192> buffer;
  sockaddr_in sender{};
  for (TransferResult result; (result = socket_.ReceiveFrom(buffer, sender)).error == 0;) {
    SIPText message{std::string(AsText(ByteView(buffer).first(result.size)))};
    if (message.Header("Call-ID") == kMarkerCallId) {
      return true;
    }
    received_.push_back(std::move(message));
  }
  return false;
}

SIPText ScriptedSIPPeer::TakeOne() {
  const std::vector<SIPText> messages = Take();
  EXPECT_EQ(messages.size(), 1U) << testing::PrintToString(messages);
  return messages.empty() ? SIPText() : messages.back();
}

std::string ScriptedSIPPeer::TakeKinds() {
  std::vector<std::string> kinds;
  for (const SIPText& message : Take()) {
    kinds.push_back(message.Kind());
  }
  return Join(kinds, " ");
}

SIPText ScriptedSIPPeer::Ask(const SIPText& message) {
  Post(message);
  return TakeOne();
}

std::string ScriptedSIPPeer::Tell(const SIPText& message) {
  Post(message);
  return TakeKinds();
}

std::vector<uint32_t> ScriptedSIPPeer::TimeMessages(uint32_t milliseconds) {
  constexpr uint32_t kStepMs = 100;
  std::vector<uint32_t> times;
  for (uint32_t now = kStepMs; now <= milliseconds; now += kStepMs) {
    loop_.Advance(kStepMs);
    // Adds `now` once for each message taken: two that come in the third step add 300 twice. Times
    // are thus rounded up to a step, and 250 milliseconds are run as 100 and 200 only.
    times.resize(times.size() + Take().size(), now);
  }
  return times;
}

}  // namespace velafon::test
