/*
 * Plays a SIP registrar by hand: Await takes the next new REGISTER and notes the phone's address,
 * to which Answer then sends, so Await has to come first.
 */
#include "tests/system/support/answered_registrar.h"

#include <array>

#include <gtest/gtest.h>

#include "tests/support/wait.h"

namespace velafon::test {

AnsweredRegistrar::AnsweredRegistrar(uint16_t port) {
  EXPECT_EQ(socket_.Open(SocketType::kDatagram), 0);
  EXPECT_EQ(socket_.Bind(IPAddressPortToSockaddr({INADDR_LOOPBACK, port})), 0);
}

SIPText AnsweredRegistrar::Await() {
  SIPText request;
  std::array<uint8_t, 4096> buffer{};
  EXPECT_TRUE(WaitUntil([&] {
    const TransferResult got = socket_.ReceiveFrom(buffer, phone_);
    // A failed receive leaves an empty text, so an earlier datagram is never taken for a new one.
    request.text = got.error == 0 ? AsText(ByteView(buffer).first(got.size)) : "";
    return request.Kind() == "REGISTER" && request.Header("CSeq") != lastCSeq_;
  })) << "No REGISTER came";
  lastCSeq_ = request.Header("CSeq");
  return request;
}

void AnsweredRegistrar::Answer(const SIPText& request, std::string_view status,
                               std::string_view retryAfter) {
  socket_.SendTo(AsBytes(request.Response(status).With("Retry-After", retryAfter).text), phone_);
}

}  // namespace velafon::test
