#pragma once

#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "asn1/view.h"
#include "core/ip_address_port.h"
#include "h323/h245/primitive.h"
#include "h323/q931/message.h"
#include "platform/socket.h"

namespace velafon::test {

/// The test's end of a TCP connection that carries TPKT frames. Its waits run the message loop.
class TpktLink {
 public:
  /// Returns the port. A `receiveBuffer` other than 0 narrows the window that the phone is given.
  uint32_t Listen(IPAddressPort address, int receiveBuffer = 0);
  /// From `local` if it is given.
  void Connect(IPAddressPort address, IPAddressPort local = {});
  void Send(ByteView payload);
  /// Frames that leave in one segment.
  void SendTogether(const std::vector<Bytes>& payloads);
  void SendRaw(ByteView octets);
  /// Sends what the connection takes at once, and reads nothing. Removes what went from the front
  /// of `octets`; false once the phone has ended the connection.
  bool SendWithoutReading(ByteView& octets);
  /// The next frame's payload; nothing once the phone has closed the connection.
  std::optional<Bytes> Receive();
  bool HasFrame();
  /// Makes the window that the phone is given as small as the kernel allows, from now on.
  void NarrowReceiveWindow();
  /// Reads what has come and forgets it; gives the number of frames.
  size_t DiscardFrames();
  void Drop() { connection_.Close(); }

 private:
  void Poll();
  void ReadInput();
  /// Gives `take` each whole frame's payload, and forgets it.
  template <typename Take>
  void TakeFrames(Take take);

  Socket listener_;
  Socket connection_;
  Bytes input_;
  std::deque<Bytes> frames_;
  bool ended_ = false;
};

/// The other party of a call, which says what independent endpoints of newer protocol versions
/// were recorded saying, with the call's own references put in.
class ScriptedPeer {
 public:
  /// Where the recorded CONNECT expects H.245.
  static constexpr uint32_t kRecordedControlPort = 51795;

  /// The recorded message of that name, on whichever connection it belongs to.
  void Say(std::string_view name);
  /// A recorded Q.931 message with this call's reference.
  Bytes InThisCall(std::string_view name) const;
  void SendH245(std::string_view kind, std::string_view name, ASN1ValuePtr body);
  /// ALERTING or CALL PROCEEDING with an h245Address.
  void OfferEarlyH245(uint8_t messageType, IPAddressPort address);

  /// These pass over other messages. They fail the test, and give an empty one, if none comes.
  Q931MessagePtr ExpectQ931(uint8_t type);
  ASN1ValuePtr ExpectH245(std::string_view name);

  /// Exchanges capabilities and gives the phone its role. The peer's TerminalCapabilitySet is the
  /// recorded one unless the test gives one.
  void StartUp(MasterSlaveStatus phoneStatus, ASN1ValuePtr capabilities = nullptr);
  /// Waits for the phone's OpenLogicalChannel and sends the recorded acknowledgement.
  void AcceptChannel(std::string_view acknowledgement = "slow.13.openLogicalChannelAck");
  /// The same with the peer's RTP address, and its RTCP address if there is one. Returns the
  /// request.
  ASN1ValuePtr AcceptChannelAt(IPAddressPort media, std::optional<IPAddressPort> mediaControl = {});
  /// Returns the request.
  ASN1ValuePtr RejectChannel();
  /// Takes part in the phone's orderly end of the H.245 session.
  void FollowShutdown();

  TpktLink signalling;
  TpktLink control;

 private:
  /// The next message's name and body; the name is empty at the connection's end.
  std::pair<std::string, ASN1ValuePtr> ReceiveH245();
  void SendForChannel(std::string_view name, ASN1View request);

  std::optional<uint32_t> callReference_;
};

}  // namespace velafon::test
