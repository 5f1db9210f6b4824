#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/bytes.h"

namespace velafon::test {

/// Recorded packets, judged by tshark. Filters are display filters. Each question runs tshark once,
/// which takes about a third of a second, so ask for several fields together.
class CaptureFile {
 public:
  using Row = std::vector<std::string>;

  /// Packets made by text2pcap, one for each payload, without any network.
  static CaptureFile FromUdp(const std::vector<Bytes>& payloads, uint16_t port);
  static CaptureFile FromTcp(const std::vector<Bytes>& payloads, uint16_t port);

  explicit CaptureFile(std::string path) : path_(std::move(path)) {}

  const std::string& GetPath() const { return path_; }

  /// For a protocol off its usual port, such as "tcp.port==1234,h245".
  CaptureFile& DecodeAs(std::string rule);
  /// Such as "radius.shared_secret:secret".
  CaptureFile& SetPreference(std::string preference);

  /// A row for each matching packet. A field that occurs several times is joined with commas.
  std::vector<Row> Fields(const std::string& filter, const std::vector<std::string>& fields) const;
  /// One field of each matching packet.
  std::vector<std::string> Values(const std::string& filter, const std::string& field) const;
  size_t Count(const std::string& filter) const;
  /// The full dissection of the matching packets.
  std::string Describe(const std::string& filter) const;

  /// Succeeds when `expected` matches some packet, which shows that the right dissector ran, and
  /// tshark finds no packet at all malformed or in error.
  testing::AssertionResult NothingMalformed(const std::string& expected) const;

 private:
  std::string Ask(const std::string& filter, const std::vector<std::string>& arguments) const;

  std::string path_;
  // IRC claims port 57000 among the ephemeral ones, so a call that happens to leave from it would
  // not be read as H.225.0.
  std::vector<std::string> options_ = {"--disable-protocol", "irc"};
};

}  // namespace velafon::test
