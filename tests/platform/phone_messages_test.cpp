/*
 * Runs the phone's message server and its clients in one process, over a socket in the runtime
 * folder. The handler's record of requests shows what arrived, and the clients' results show what
 * was answered. Clients wait for an answer that the loop has to produce, so they are called
 * through CallBesideLoop.
 */
#include "platform/phone_messages.h"

#include <sys/socket.h>
#include <sys/un.h>

#include <gmock/gmock.h>

#include "platform/folders.h"
#include "platform/standalone_message_loop.h"
#include "tests/support/recording_phone.h"

namespace velafon::test {
namespace {

using testing::ElementsAre;

// Takes bind or connect, which share a signature. The caller decides by the descriptor's life how
// long the socket stays open.
Descriptor RawSocket(decltype(connect) operation) {
  // The initializer zeroes the rest, which ends the path that copy() leaves without a terminator.
  sockaddr_un address{.sun_family = AF_UNIX};
  (RuntimeFolder().value() + "/phone.socket").copy(address.sun_path, sizeof(address.sun_path));
  Descriptor raw(socket(AF_UNIX, SOCK_SEQPACKET, 0));
  EXPECT_EQ(operation(raw.Get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  return raw;
}

class PhoneMessagesTest : public testing::Test {
 protected:
  StandaloneMessageLoop loop_;
  RecordingPhone phone_;
};

TEST_F(PhoneMessagesTest, CarriesEachRequestAndItsAnswer) {
  EXPECT_FALSE(SendActivationMessage("nobody listens"));
  ASSERT_TRUE(phone_.server->Listen());
  CallBesideLoop([] {
    EXPECT_EQ(SendCopyData(7, Bytes{1, 0, 2}), RecordingPhone::kAnswer);
    EXPECT_EQ(SendActivationMessage("sip:a@b"), RecordingPhone::kAnswer);
    EXPECT_TRUE(SendCloseRequest()) << "answered although the handler destroys the server";
    // The first request ended the server, so nobody is left to answer.
    EXPECT_FALSE(SendCloseRequest());
  });
  EXPECT_THAT(phone_.requests, ElementsAre("data 7 010002", "activate sip:a@b", "close"));
}

TEST_F(PhoneMessagesTest, SocketOfACrashedPhoneIsTakenOverButNotOneInUse) {
  // The descriptor closes at the end of this line, but the socket's file stays behind, as after a
  // crash.
  RawSocket(bind);
  ASSERT_TRUE(phone_.server->Listen());
  EXPECT_FALSE(RecordingPhone().server->Listen());
  EXPECT_TRUE(IsPhoneListening());
}

TEST_F(PhoneMessagesTest, SilentAndFaultyClientsDisturbNobody) {
  ASSERT_TRUE(phone_.server->Listen());
  CallBesideLoop([] {
    // These stay connected and silent while the requests below are served.
    std::vector<Descriptor> silent(40);
    std::ranges::generate(silent, [] { return RawSocket(connect); });
    for (const Bytes& packet : {Bytes{3}, Bytes(8, 0xFF)}) {
      // MSG_NOSIGNAL turns a closed connection into an error, where SIGPIPE would end the test
      // program.
      send(RawSocket(connect).Get(), packet.data(), packet.size(), MSG_NOSIGNAL);
    }
    EXPECT_FALSE(SendCopyData(0, Bytes(kMaxPhoneMessageData + 1)));
    EXPECT_TRUE(SendCopyData(0, Bytes(kMaxPhoneMessageData)));
  });
  EXPECT_EQ(phone_.requests.size(), 1U);
}

}  // namespace
}  // namespace velafon::test
