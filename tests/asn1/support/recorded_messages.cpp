/*
 * Reads a table of recorded messages, one tab-separated row each, and serves it whole, by scenario
 * or by name. The table is parsed on first use and then kept, so the accessors share one list.
 * UserInformationOf stands apart: it finds the H.225 part inside a Q.931 message.
 */
#include "tests/asn1/support/recorded_messages.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "platform/text.h"
#include "tests/support/paths.h"
#include "tests/support/scratch_files.h"

namespace velafon::test {
namespace {

// Must follow the order of the columns in the table, as these values index the split row.
enum Column { kName, kLayer, kHex, kScenario, kDirection, kFields };

RecordedMessage ParseRow(std::string_view line) {
  static const std::map<std::string_view, H323Layer> kLayers = {
      {"q931", H323Layer::kQ931}, {"h245", H323Layer::kH245}, {"ras", H323Layer::kRAS}};
  const std::vector<std::string_view> row = Split(line, '\t');
  RecordedMessage message{std::string(row.at(kName)), kLayers.at(row.at(kLayer)),
                          FromHex(row.at(kHex)).value(), std::string(row.at(kScenario)),
                          std::string(row.at(kDirection))};
  for (const std::string_view field : Split(row.at(kFields), ';')) {
    // Splits at the first equals sign, so a value may contain more of them.
    const size_t equals = field.find('=');
    message.fields.emplace(field.substr(0, equals), field.substr(equals + 1));
  }
  return message;
}

std::vector<RecordedMessage> ReadTable() {
  const std::string table = ReadTestFile(SourcePath("tests/asn1/support/h323_messages.tsv"));
  const std::vector<std::string_view> lines = Split(Trim(table), '\n');
  std::vector<RecordedMessage> messages;
  std::transform(lines.begin() + 1, lines.end(), std::back_inserter(messages), ParseRow);
  return messages;
}

}  // namespace

const std::vector<RecordedMessage>& RecordedMessages() {
  static const std::vector<RecordedMessage> kMessages = ReadTable();
  return kMessages;
}

std::vector<RecordedMessage> RecordedScenario(std::string_view scenario) {
  // A copy, because the shared list is const and must stay whole.
  std::vector<RecordedMessage> messages = RecordedMessages();
  std::erase_if(messages, [&](const auto& message) { return message.scenario != scenario; });
  return messages;
}

const RecordedMessage& Recorded(std::string_view name) {
  const auto found = std::ranges::find(RecordedMessages(), name, &RecordedMessage::name);
  if (found == RecordedMessages().end()) {
    std::cerr << "No message is recorded as " << name << '\n';
    // There is no message to return a reference to, so an unknown name ends the test program.
    std::abort();
  }
  return *found;
}

ByteView UserInformationOf(ByteView q931Message) {
  constexpr size_t kHeaderSize = 5;
  constexpr uint8_t kSingleOctetElement = 0x80;
  constexpr uint8_t kUserUserElement = 0x7E;
  // Its identifier, two length octets and a protocol discriminator.
  constexpr size_t kUserUserHeaderSize = 4;

  size_t at = kHeaderSize;
  while (at + kUserUserHeaderSize < q931Message.size()) {
    if (q931Message[at] == kUserUserElement) {
      return q931Message.subspan(at + kUserUserHeaderSize);
    }
    // Identifiers from 0x80 on are a single octet; others have a length octet, so 04 03 and its
    // three octets advance by 2 + 3 = 5. The loop goes on only while a User-user header and one
    // more octet would fit; otherwise the result is empty.
    at += q931Message[at] >= kSingleOctetElement ? 1 : 2 + q931Message[at + 1];
  }
  return {};
}

}  // namespace velafon::test
