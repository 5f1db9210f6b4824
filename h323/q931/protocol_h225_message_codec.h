#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "asn1/wire/bit_input_stream.h"
#include "core/protocol.h"

namespace velafon {

struct BinDataEvent;
class Q931Message;

/// The layer between ProtocolQ931 and the signalling connection: one TPKT frame for each Q.931
/// message. It handles each event as it is posted, so it needs no driver. TPKT cannot find its way
/// back after a bad header, so that goes up as a TCPErrorEvent and ends the reading.
class ProtocolH225MessageCodec : public Protocol {
 public:
  ProtocolH225MessageCodec(std::string_view logSource, uint32_t logContext,
                           std::string name = "H.225 MessageCodec");

  /// Has every message dumped to the log.
  void EnableMessageLog(std::string_view category) { logCategory_ = category; }

 private:
  void OnQueueChanged(EventQueue& /*queue*/) override { Step(); }
  EventPtr FilterEvent(EventPtr event, bool fromAbove) override;

  EventPtr Encode(const Q931Message& message) const;
  void Decode(const BinDataEvent& packet);
  void SendUpTagged(EventPtr event, uint32_t tag);
  void LogMessage(std::string_view heading, const Q931Message& message) const;

  ASN1BitInputStream reassembly_;
  bool framingLost_ = false;
  std::string logCategory_;  // Empty while messages are not logged.
  std::string logSource_;
  uint32_t logContext_;
};

}  // namespace velafon
