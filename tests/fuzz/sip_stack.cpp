// Feeds a live stack that is registering and calling out. The input is a script: pieces that are
// separated by NUL, each a letter for an action and, for some, a message. In a message "$I", "$T",
// "$R" and "$S" stand for what the phone chose at random, without which no dialog could be reached.

#include <algorithm>
#include <array>
#include <cstdlib>

#include "core/options.h"
#include "platform/text.h"
#include "sip/stack/packet/stream_parser.h"
#include "sip/stack/transaction/transaction_manager.h"
#include "sip/stack/transport/udp_handler.h"
#include "tests/sip/support/bare_sip_phone.h"
#include "tests/sip/support/scripted_sip_peer.h"

namespace velafon {
namespace {

// The player's socket is bound to this address, the options name it as the proxy, and fed messages
// claim to come from it, so the stack and the script talk to one and the same peer.
constexpr IPAddressPort kPeer{INADDR_LOOPBACK, 5070};
// Bounds the work that one input can cause; later pieces are ignored.
constexpr size_t kMaxPieces = 40;

/// The stack's way in, without the wait for a socket.
class Inlet final : private IStreamParserSIPSink {
 public:
  explicit Inlet(bool stream) : stream_(stream) { parser_.SetSink(*this); }

  void Feed(std::string_view text) {
    BinDataEvent event(ToBytes(AsBytes(text)), kPeer);
    parser_.ProcessBinData(event);
  }

 private:
  bool OnEventInParser(bool error) override {
    // A parse error leaves the packet null, so only a complete message with an acceptable Via goes
    // on to the transactions. The packet has to be taken out before the parser is reset below.
    std::unique_ptr<CPacketSIP2> packet = error ? nullptr : parser_.MakePacket();
    if (packet && CProtocolUDPHandler::CheckVia(*packet)) {
      CProtocolSIPTransactionManager::OnPacketFromTransport(
          std::make_unique<CSIPPacketInEvent>(std::move(packet)));
    }
    parser_.Reset(error);
    return !error;
  }

  std::optional<IPAddressPort> GetPeerAddress() const override {
    return stream_ ? std::optional(kPeer) : std::nullopt;
  }

  bool stream_;
  CStreamParserSIP parser_;
};

class Player {
 public:
  // The socket is bound and the options are set before the phone starts, so that its first
  // REGISTER goes to the proxy address and finds a receiver there.
  Player() {
    socket_.Open(SocketType::kDatagram);
    socket_.Bind(IPAddressPortToSockaddr(kPeer));
    Options& options = GetOptions();
    options.UseOutboundProxy = options.RegisterOnProxy = true;
    options.PreferredRegistrationTCP = false;
    options.ProxyAddress = kPeer;
    options.ProxyPort = kPeer.port;
    options.ProxyDomain = "example.org";
    options.AddressOfRecord = "sip:phone@127.0.0.1";
    phone_.StartLogging();
    phone_.Start();
  }

  // After a known action the loop runs and the socket is read, so the next piece can already use
  // identifiers that this one brought about. An unknown letter does neither.
  void Play(char action, std::string_view message) {
    switch (action) {
      case 'u':
        datagrams_.Feed(FillIn(message));
        break;
      case 't':
        stream_.Feed(FillIn(message));
        break;
      case 'd':
        phone_.Dial(message);
        break;
      case 'a':
        ForEachCall(&CProtocolCall::Accept);
        break;
      case 'r':
        ForEachCall(&CProtocolCall::Reject);
        break;
      case 'h':
        ForEachCall(&CProtocolCall::Hangup);
        break;
      case 'w':
        // Only the length of the message counts: 10 characters advance the clock by 6000, 63 by
        // 37800, and 64 by nothing again.
        phone_.loop.Advance(static_cast<uint32_t>(message.size() % 64 * 600));
        break;
      case 'x':
        GetSIPRegistration()->OnExit();
        break;
      default:
        return;
    }
    phone_.loop.RunPending();
    Listen();
  }

  /// Whatever was said, every call must end when the phone closes.
  void Close() {
    phone_.host->closing = true;
    ForEachCall(&CProtocolCall::Hangup);
    phone_.loop.RunPending();
    // Calls that ended earlier stay in the list, so the totals must match: a call left without an
    // end and an end reported once too often both abort.
    if (phone_.host->endedCount != phone_.host->calls.size()) {
      std::abort();
    }
  }

 private:
  // The result is ignored, since a script may ask for an operation that does not fit the state of
  // the call.
  void ForEachCall(bool (CProtocolCall::*operation)()) {
    for (const auto& [id, record] : phone_.host->calls) {
      if (!record.end) {
        (test::BareSIPPhone::Call(id).*operation)();
      }
    }
  }

  void Listen() {
    std::array<uint8_t, 2048> buffer;
    sockaddr_in sender{};
    for (TransferResult got; (got = socket_.ReceiveFrom(buffer, sender)).error == 0;) {
      const test::SIPText message{std::string(AsText(ByteView(buffer).first(got.size)))};
      if (message.Kind() == "REGISTER") {
        registerId_ = message.Header("Call-ID");
        registerTag_ = message.Tag("From");
      } else {
        callId_ = message.Header("Call-ID");
        // The phone's own tag is wanted. It stands in From when the phone sends a request, and in
        // To when it answers one.
        tag_ = message.Tag(message.text.starts_with("SIP/") ? "To" : "From");
      }
    }
  }

  // Until the phone has sent a message of the right sort, its marks are replaced by empty text.
  std::string FillIn(std::string_view message) const {
    return test::SIPText{std::string(message)}
        .Replacing("$I", callId_)
        .Replacing("$T", tag_)
        .Replacing("$R", registerId_)
        .Replacing("$S", registerTag_)
        .text;
  }

  test::BareSIPPhone phone_;
  Socket socket_;
  Inlet datagrams_{false};
  Inlet stream_{true};
  std::string callId_;
  std::string tag_;
  std::string registerId_;
  std::string registerTag_;
};

// Each input gets a phone of its own. A piece such as "wabcde" is the action 'w' with a message of
// five characters, which advances the clock by 3000.
void FuzzStack(std::string_view script) {
  Player player;
  std::vector<std::string_view> pieces = Split(script, '\0');
  pieces.resize(std::min(pieces.size(), kMaxPieces));
  // Advances the clock by 0, but runs the loop and reads the socket, so "$R" and "$S" can be
  // filled in from the first piece on.
  player.Play('w', {});
  for (const std::string_view piece : pieces) {
    // Two NULs in a row give an empty piece, which has no first character to read.
    if (!piece.empty()) {
      player.Play(piece.front(), piece.substr(1));
    }
  }
  player.Close();
}

}  // namespace
}  // namespace velafon

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  velafon::FuzzStack(velafon::AsText({data, size}));
  return 0;
}
