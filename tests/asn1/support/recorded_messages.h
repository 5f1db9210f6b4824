#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bytes.h"

namespace velafon::test {

enum class H323Layer { kQ931, kH245, kRAS };

/// A row of h323_messages.tsv: a message recorded between independent endpoints and a gatekeeper
/// that speak H.225.0 versions 4 and 7 and H.245 version 15, so it has extensions we do not know.
struct RecordedMessage {
  /// Scenario, position and type, as in "slow.01.SETUP".
  std::string name;
  H323Layer layer;
  /// Without a TPKT header.
  Bytes octets;
  /// "slow" is a whole call with a separate H.245 connection, less messages that repeat an earlier
  /// one. The others are excerpts; "gk-" ones have a gatekeeper, and "v1-" ones are what a version
  /// 1 endpoint was sent.
  std::string scenario;
  /// As in "alice>bob"; "gk" is the gatekeeper.
  std::string direction;
  /// Some fields as tshark reads them. Lists are joined by ",", aliases are "e164:1001" or
  /// "h323-ID:bob", and "extension" stands for an alternative outside the root.
  std::map<std::string, std::string> fields;
};

/// In call order within each scenario.
const std::vector<RecordedMessage>& RecordedMessages();
std::vector<RecordedMessage> RecordedScenario(std::string_view scenario);
/// Ends the program when there is no such row.
const RecordedMessage& Recorded(std::string_view name);

/// The encoded H323-UserInformation in a Q.931 message; empty when it has none.
ByteView UserInformationOf(ByteView q931Message);

}  // namespace velafon::test
