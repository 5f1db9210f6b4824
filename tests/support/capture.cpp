#include "tests/support/capture.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <csignal>
#include <cstring>

#include "core/format.h"
#include "platform/random.h"
#include "tests/support/scratch_files.h"

namespace velafon::test {
namespace {

constexpr std::string_view kMarkPrefix = "capture mark ";
constexpr uint16_t kDiscardPort = 9;

// Sent to a socket of its own, so that no ICMP error follows it into the capture.
void SendMark(std::string_view mark) {
  const Descriptor sender(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  const sockaddr_in self{AF_INET, htons(kDiscardPort), {htonl(INADDR_LOOPBACK)}};
  const auto* address = reinterpret_cast<const sockaddr*>(&self);
  if (bind(sender.Get(), address, sizeof(self)) == 0) {
    sendto(sender.Get(), mark.data(), mark.size(), 0, address, sizeof(self));
  }
}

// A pcap file in the host's byte order: a header, then packets, each behind a header of its own.
std::string WithoutMarks(std::string_view pcap) {
  constexpr size_t kFileHeaderSize = 24;
  struct PacketHeader {
    uint32_t seconds, microseconds, storedLength, length;
  };

  std::string kept(pcap.substr(0, kFileHeaderSize));
  pcap.remove_prefix(kept.size());
  while (pcap.size() >= sizeof(PacketHeader)) {
    PacketHeader header{};
    std::memcpy(&header, pcap.data(), sizeof(header));
    const size_t size = sizeof(header) + header.storedLength;
    if (size > pcap.size()) {
      break;  // Sent after the last mark and still being written.
    }
    if (const auto packet = pcap.substr(0, size); packet.find(kMarkPrefix) == std::string::npos) {
      kept += packet;
    }
    pcap.remove_prefix(size);
  }
  return kept;
}

}  // namespace

Capture::Capture()
    : recorder_({"dumpcap", "-q", "-P", "-i", "any", "-f", "ip", "-B", "32", "-w", "-"}) {
  EXPECT_TRUE(recorder_.WaitForOutput("File: -")) << "The capture does not start";
  Flush();
}

CaptureFile Capture::Stop() {
  Flush();
  const std::string path = NewScratchPath("capture.pcap");
  WriteTestFile(path, WithoutMarks(recorder_.GetOutput()));
  recorder_.Signal(SIGKILL);
  return CaptureFile(path);
}

void Capture::Flush() {
  const std::string mark = Format("%s%08x", kMarkPrefix, RandomNumber());
  SendMark(mark);
  EXPECT_TRUE(recorder_.WaitForOutput(mark)) << "The capture misses packets";
}

}  // namespace velafon::test
