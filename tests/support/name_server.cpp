/*
 * Plays a DNS server by pointing the host's resolver at a local socket and keeping the queries
 * that arrive in a queue. CountQueries drains the socket into that queue; GetQueriedName and Reply
 * call it first, so they see the latest arrivals, and both work on the oldest query. Answer and
 * AnswerNoSuchName differ only in the code and record they hand to Reply.
 */
#include "tests/support/name_server.h"

#include <sys/mount.h>

#include <array>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "core/ip_address_port.h"
#include "tests/support/sandbox.h"

namespace velafon::test {
namespace {

constexpr uint32_t kAddress = 0x7F000035;  // 127.0.0.53
constexpr uint32_t kPort = 53;
constexpr size_t kHeaderSize = 12;
constexpr uint8_t kNoError = 0;
constexpr uint8_t kNoSuchName = 3;

void BindOver(const char* target, std::string_view name, std::string_view text) {
  const auto file = ScratchPath(name);
  std::ofstream(file) << text;
  // The bind mount covers the target without changing it, so unmounting brings the old content
  // back.
  EXPECT_EQ(mount(file.c_str(), target, nullptr, MS_BIND, nullptr), 0) << target;
}

/// The question's name, label by label.
std::string ReadName(const Bytes& message) {
  std::string name;
  for (size_t at = kHeaderSize; at < message.size() && message[at] != 0; at += message[at] + 1) {
    if (!name.empty()) {
      name += '.';
    }
    name.append(reinterpret_cast<const char*>(&message[at + 1]),
                std::min<size_t>(message[at], message.size() - at - 1));
  }
  return name;
}

}  // namespace

NameServer::NameServer() {
  EXPECT_EQ(socket_.Open(SocketType::kDatagram), 0);
  EXPECT_EQ(socket_.Bind(IPAddressPortToSockaddr({kAddress, kPort})), 0);
  // The sandbox's own file stands there, which may be rewritten.
  std::ostringstream before;
  // Must be read before the file is overwritten below, as the destructor writes this text back.
  before << std::ifstream("/etc/nsswitch.conf").rdbuf();
  sources_ = before.str();
  std::ofstream("/etc/nsswitch.conf") << "hosts: files dns\n";
  // The resolver waits far longer than any test holds a query, however loaded the machine.
  BindOver("/etc/resolv.conf", "resolv.conf",
           "nameserver 127.0.0.53\noptions timeout:30 attempts:1\n");
}

NameServer::~NameServer() {
  umount("/etc/resolv.conf");
  std::ofstream("/etc/nsswitch.conf") << sources_;
}

size_t NameServer::CountQueries() {
  while (true) {
    Query query{.message = Bytes(512), .sender = {}};
    const TransferResult result = socket_.ReceiveFrom(query.message, query.sender);
    if (result.error != 0) {
      return count_;
    }
    query.message.resize(result.size);
    // A datagram without anything after the header asks nothing; skipping it also lets Reply index
    // the header freely.
    if (query.message.size() > kHeaderSize) {
      waiting_.push_back(std::move(query));
      ++count_;
    }
  }
}

std::string NameServer::GetQueriedName() {
  CountQueries();
  return waiting_.empty() ? "" : ReadName(waiting_.front().message);
}

void NameServer::Answer(uint32_t address) {
  // A pointer to the question's name, type A, class IN, a minute to live, four octets.
  Bytes record = {0xC0, kHeaderSize, 0, 1, 0, 1, 0, 0, 0, 60, 0, 4};
  // Highest octet first, as DNS wants it: 0x7F000001 becomes 7F 00 00 01.
  for (const int shift : {24, 16, 8, 0}) {
    record.push_back(static_cast<uint8_t>(address >> shift));
  }
  Reply(kNoError, record);
}

void NameServer::AnswerNoSuchName() {
  Reply(kNoSuchName, {});
}

void NameServer::Reply(uint8_t code, const Bytes& record) {
  CountQueries();
  ASSERT_FALSE(waiting_.empty()) << "No query to answer";
  Query query = std::move(waiting_.front());
  waiting_.pop_front();
  // The query itself becomes the reply, which keeps its ID and question, so the resolver can match
  // it and the record's name pointer finds its target.
  Bytes& reply = query.message;
  constexpr uint8_t kResponse = 0x80;
  constexpr uint8_t kRecursionAvailable = 0x80;
  reply[2] |= kResponse;
  // Replaces the whole octet: an unknown name gives 0x83.
  reply[3] = kRecursionAvailable | code;
  reply[7] = record.empty() ? 0 : 1;  // The count of answers; the question stays.
  reply.insert(reply.end(), record.begin(), record.end());
  EXPECT_EQ(socket_.SendTo(reply, query.sender).error, 0);
}

}  // namespace velafon::test
