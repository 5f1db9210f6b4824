#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/options.h"
#include "platform/socket.h"
#include "tests/support/manual_loop.h"

namespace velafon::test {

/// The text of a SIP message, read and changed without the phone's own parser.
struct SIPText {
  std::string StartLine() const;

  /// The method or the status code.
  std::string Kind() const;

  /// The value of the first such header; empty if there is none.
  std::string Header(std::string_view name) const;
  std::string Tag(std::string_view header) const;
  std::string Body() const;

  /// These give changed copies. An empty value removes the header.
  SIPText With(std::string_view name, std::string_view value) const;
  SIPText WithBody(std::string_view sdp) const;
  SIPText Replacing(std::string_view from, std::string_view to) const;

  /// The peer's response to this request, with the tag "peer".
  SIPText Response(std::string_view status, std::string_view sdp = {}) const;

  friend std::ostream& operator<<(std::ostream& out, const SIPText& message) {
    return out << message.text;
  }

  std::string text;
};

/// A description of one audio stream.
std::string AudioSDP(std::string_view formats = "0", uint32_t port = 40000,
                     std::string_view address = "127.0.0.1");

/// A request from the scripted peer, in the call "call-1" and with the tag "peer". An INVITE
/// carries an offer. The branch is that of the CSeq number.
SIPText PeerRequest(std::string_view method, int cseq = 1, std::string_view toTag = {});

/// Has the phone register sip:alice@example.org over UDP with the proxy at 127.0.0.1:`port`.
void RegisterWithProxy(Options& options, uint32_t port = 5070);

/// A UDP port from which the test speaks to the phone's, word by word.
class ScriptedSIPPeer {
 public:
  static constexpr std::string_view kURL = "sip:bob@127.0.0.1:5070";

  explicit ScriptedSIPPeer(ManualLoop& loop, uint32_t port = 5070);

  /// Sends without letting the phone run.
  void Post(const SIPText& message);

  /// Lets the phone run just until its next message has come.
  SIPText Await();
  /// The same for an answer that the phone gives as it reads, with no other thread's help: fails
  /// as soon as the phone has read all it was sent and has nothing left to do.
  SIPText AwaitAnswer();

  /// Lets the phone deal with all that it was sent, and gives what it has sent since the last time.
  std::vector<SIPText> Take();

  /// What has come so far, without letting the phone run.
  std::vector<SIPText> TakeArrived();

  /// The same as Take, for when there must be exactly one message.
  SIPText TakeOne();

  /// The same as text, such as "200 487".
  std::string TakeKinds();

  /// Post, then TakeOne or TakeKinds.
  SIPText Ask(const SIPText& message);
  std::string Tell(const SIPText& message);

  /// Moves the clock, and gives after how many milliseconds each message came.
  std::vector<uint32_t> TimeMessages(uint32_t milliseconds);

 private:
  bool ReadWaiting();
  SIPText TakeFirst();

  ManualLoop& loop_;
  uint32_t port_;
  Socket socket_;
  std::vector<SIPText> received_;
};

}  // namespace velafon::test
