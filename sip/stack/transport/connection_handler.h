#pragma once

#include <memory>
#include <string>

#include "core/log.h"
#include "core/protocol_tcp.h"
#include "sip/stack/packet/packet_events.h"
#include "sip/stack/packet/stream_parser.h"
#include "sip/stack/transport/socket_owner.h"

namespace velafon {

class CEntityConnectionHandler;

/// One SIP connection over TCP, whichever side opened it. It ends when the peer drops it, when its
/// stream cannot be parsed, when it has been idle for long, and once the peer has closed its side
/// and has been given what it is owed.
class CProtocolConnectionHandler final : public SIPSocketOwner<ProtocolTCP>,
                                         private IStreamParserSIPSink {
 public:
  /// Where the connection leads, as it was when it was made.
  const IPAddressPort& GetRemoteAddress() const { return addresses_.remote; }

  /// How long a connection that a peer opened may go without its first request: 64*T1, the
  /// longest that a client waits for the answer to one (RFC 3261, 17.1.1.2 and 17.1.2.2). A client
  /// that connects for a request sends it at once; one silent for so long is not using SIP.
  static constexpr uint32_t kFirstRequestTimeoutMs = 64 * 500;

  /// `accepted` for a connection that the peer opened.
  CProtocolConnectionHandler(std::unique_ptr<ProtocolTCP> tcp, bool accepted, std::string name);

  /// Null if there is no such connection, or if it is closed.
  static CProtocolConnectionHandler* Find(ProtocolId connectionId);

  void OnData(BinDataEvent& piece);
  /// Reads and parses now what the peer has sent so far.
  void TakeInArrived();
  void OnDropped();
  /// The peer has closed its sending side. The answers to what it sent still go to it; once none is
  /// due, the connection closes.
  void OnPeerClosed();
  /// Nothing more is read: the peer has closed its sending side, or its stream cannot be read on.
  bool IsReadingDone() const { return readingDone_; }
  bool IsPeerClosed() const { return peerClosed_; }
  /// The peer opened the connection and has sent no request over it yet.
  bool IsAwaitingFirstRequest() const { return accepted_ && !carriedRequest_; }

  /// False for a response that is not meant for this phone. Notes the source in a request.
  bool CheckVia(CPacketSIP2& packet) const;

  bool MatchesDestination(CPacketOutSIP2& packet) const;
  /// The phone's own address as the peer reaches it over this connection.
  IPAddressPort GetAnnouncedAddress() const;

  /// These count the calls that use the connection. The second gives how many are left.
  void AddCall() { ++callCount_; }
  size_t RemoveCall() { return --callCount_; }
  bool IsUsedByCall() const { return callCount_ != 0; }
  /// These count the transactions and the messages that go over the connection.
  void AddUse();
  void RemoveUse();
  /// A call or a transaction still has something to say over the connection.
  bool IsInUse() const { return callCount_ != 0 || useCount_ != 0; }
  /// The peer opened the connection, so it is the peer's to close (RFC 3261, 18).
  bool IsAccepted() const { return accepted_; }
  /// No call uses the connection any longer. It stays for the peer's next requests, unless the
  /// peer has closed its side.
  void OnCallsDone();

  /// What has been written still reaches the peer.
  void Close();

  /// Hands all that waits from above to the socket, then takes one event from below.
  void Step() override;

 private:
  bool OnEventInParser(bool error) override;
  /// A record about this connection, open only while logging is on and the connection is not one
  /// of a churn. Where its text is costly to make, ask first.
  LogStream LogConnection(LogLevel level = LogLevel::kDebug) const;
  /// Neither a call nor a transaction uses the connection any longer.
  void OnUsesDone();
  std::optional<IPAddressPort> GetPeerAddress() const override { return addresses_.remote; }

  SIPAddressPair addresses_;
  CStreamParserSIP parser_;
  CEntityConnectionHandler* entity_ = nullptr;
  size_t callCount_ = 0;
  size_t useCount_ = 0;
  bool accepted_;
  bool carriedRequest_ = false;
  // The two differ only after a stream that could not be read on: nothing more is read from it,
  // but its peer, which has not closed, may still read the answers to what came before, and is
  // given a linger for them rather than a close once they are sent.
  bool readingDone_ = false;
  bool peerClosed_ = false;
};

}  // namespace velafon
