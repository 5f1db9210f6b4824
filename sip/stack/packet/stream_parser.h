#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/bin_data_event.h"
#include "sip/stack/packet/packet_in.h"

namespace velafon {

/// The owner of a CStreamParserSIP.
class IStreamParserSIPSink {
 public:
  /// A message is ready for MakePacket, or with `error` has failed. The parser goes on only if it
  /// is reset from here.
  virtual bool OnEventInParser(bool error) = 0;

  /// The far end of a connection; nothing if the input is datagrams.
  virtual std::optional<IPAddressPort> GetPeerAddress() const = 0;

  /// The same as dotted text and port.
  std::optional<std::pair<std::string, uint32_t>> GetPeerAddressText() const {
    const auto peer = GetPeerAddress();
    return peer ? std::optional(std::pair(peer->ToText(), peer->port)) : std::nullopt;
  }

 protected:
  ~IStreamParserSIPSink() = default;
};

/// Cuts received octets into messages (RFC 3261, 7 and 18.3). A stream may bring them in any
/// pieces; a datagram must hold one whole message.
class CStreamParserSIP {
 public:
  /// With the start line, the headers and the body.
  static constexpr size_t kMaxMessageSize = 64 * 1024;

  enum class State {
    kNoise,
    kFirstLine,
    kFirstLineCR,
    kHeaderLine,
    kHeaderLineCR,
    kHeaderLineFolding,
    kHeaderCR,
    kBody,
    kPacketAssembled,
    kError,
  };

  static std::string GetStateName(State state);

  void SetSink(IStreamParserSIPSink& sink);

  /// Takes the event's octets and tells the sink of each message in them. False if one failed.
  bool ProcessBinData(BinDataEvent& event);

  /// Hands over the message of which the sink was told.
  std::unique_ptr<CPacketSIP2> MakePacket();

  /// Prepares for the next message, which begins in the octets not yet read unless they are
  /// cleared.
  void Reset(bool clearStreamBuffer);

  State GetState() const { return state_; }
  const std::string& GetErrorText() const { return errorText_; }

  /// After a failure: the datagram's request whose Content-Length is unreadable or runs past the
  /// datagram, to be answered with 400 (RFC 3261, 18.3). Null for any other failure, and for an
  /// ACK, which is never answered.
  std::unique_ptr<CPacketSIP2> TakeBadlyFramedRequest();

 private:
  bool DoStep();
  bool ProcessState();
  bool ReadLine(State next);
  bool ReadLineFeed(State next, std::string_view error);
  bool BeginHeaderLine();
  bool ParseFirstLine();
  bool EndHeaders();
  bool BuildHeaders();
  void AddHeader(ESIPHeaderType type, std::string_view name, std::string_view value);
  bool CheckMandatoryHeaders();
  bool ReadBody();
  bool ParseBody();
  bool Fail(std::string_view text);
  bool FailFraming(std::string_view text);

  IStreamParserSIPSink* sink_ = nullptr;
  bool datagramMode_ = true;
  IPAddressPort peer_;
  Bytes streamBuffer_;
  std::string_view unread_;

  State state_ = State::kNoise;
  /// The first line; later the unfolded header lines, with a line feed behind each.
  std::string lines_;
  size_t headSize_ = 0;
  size_t bodyLength_ = 0;
  std::unique_ptr<CPacketSIP2> packet_;
  bool badContentLength_ = false;
  bool badlyFramed_ = false;
  std::string errorText_;
};

}  // namespace velafon
