/*
 * Turns payloads into a pcap file with text2pcap, and answers questions about a pcap file by
 * running tshark on it. Fields, Describe and the summary in a failure message go through Ask,
 * which adds the options gathered by DecodeAs and SetPreference; Values and Count build on Fields.
 * Set those options before asking, since a question uses only what has been gathered by then.
 */
#include "tests/support/capture_file.h"

#include "core/format.h"
#include "platform/text.h"
#include "tests/support/peer_program.h"
#include "tests/support/scratch_files.h"

namespace velafon::test {
namespace {

constexpr uint16_t kSourcePort = 40000;
constexpr std::string_view kFaulty =
    R"(_ws.malformed || _ws.expert.group == "Malformed" || _ws.expert.severity == "Error")";

CaptureFile FromPayloads(const std::vector<Bytes>& payloads, const char* transport, uint16_t port) {
  std::string dump;
  for (const Bytes& payload : payloads) {
    // Offset zero starts a new packet for text2pcap, so each payload stays on one line: octets 01
    // and AB become "000000 01 ab".
    dump += "000000";
    for (const uint8_t octet : payload) {
      dump += Format(" %02x", octet);
    }
    dump += '\n';
  }
  const std::string path = NewScratchPath("packets.pcap");
  // The dump goes in through standard input, which "-" names; `port` is the destination.
  OutputOf({"text2pcap", "-q", transport, Format("%u,%u", kSourcePort, port), "-", path},
           {.input = dump});
  return CaptureFile(path);
}

}  // namespace

CaptureFile CaptureFile::FromUdp(const std::vector<Bytes>& payloads, uint16_t port) {
  return FromPayloads(payloads, "-u", port);
}

CaptureFile CaptureFile::FromTcp(const std::vector<Bytes>& payloads, uint16_t port) {
  return FromPayloads(payloads, "-T", port);
}

CaptureFile& CaptureFile::DecodeAs(std::string rule) {
  options_.insert(options_.end(), {"-d", std::move(rule)});
  return *this;
}

CaptureFile& CaptureFile::SetPreference(std::string preference) {
  options_.insert(options_.end(), {"-o", std::move(preference)});
  return *this;
}

std::vector<CaptureFile::Row> CaptureFile::Fields(const std::string& filter,
                                                  const std::vector<std::string>& fields) const {
  std::vector<std::string> arguments = {"-T", "fields"};
  for (const std::string& field : fields) {
    arguments.insert(arguments.end(), {"-e", field});
  }
  const std::string output = Ask(filter, arguments);
  std::vector<std::string_view> lines = Split(output, '\n');
  // Relies on Split giving an empty piece after the final newline, which would otherwise become a
  // row of its own.
  lines.pop_back();  // What follows the last line's end.
  std::vector<Row> rows;
  for (const std::string_view line : lines) {
    const std::vector<std::string_view> values = Split(line, '\t');
    // The values are views into `output`, so the row copies them into strings that outlive it.
    rows.emplace_back(values.begin(), values.end());
  }
  return rows;
}

std::vector<std::string> CaptureFile::Values(const std::string& filter,
                                             const std::string& field) const {
  std::vector<std::string> values;
  for (Row& row : Fields(filter, {field})) {
    values.push_back(std::move(row.front()));
  }
  return values;
}

size_t CaptureFile::Count(const std::string& filter) const {
  // Each packet has a frame number, so there is one row for each match.
  return Fields(filter, {"frame.number"}).size();
}

std::string CaptureFile::Describe(const std::string& filter) const {
  return Ask(filter, {"-V"});
}

testing::AssertionResult CaptureFile::NothingMalformed(const std::string& expected) const {
  // Looks at all packets, not just the expected ones, and comes first, so that a fault is shown in
  // full even when nothing matches `expected`.
  if (const std::string faults = Describe(std::string(kFaulty)); !faults.empty()) {
    return testing::AssertionFailure() << "tshark finds fault with\n" << faults;
  }
  if (Count(expected) == 0) {
    // With an empty filter tshark lists the whole file, which shows what was there instead.
    return testing::AssertionFailure() << "no packet matches " << expected << " in\n"
                                       << Ask("", {});
  }
  return testing::AssertionSuccess();
}

std::string CaptureFile::Ask(const std::string& filter,
                             const std::vector<std::string>& arguments) const {
  std::vector<std::string> command = {"tshark", "-n", "-r", path_, "-Y", filter};
  command.insert(command.end(), options_.begin(), options_.end());
  command.insert(command.end(), arguments.begin(), arguments.end());
  return OutputOf(std::move(command));
}

}  // namespace velafon::test
