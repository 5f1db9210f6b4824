/*
 * Raw text goes through the SIP parser here, as single datagrams and as a TCP stream cut into
 * pieces. The messages start from a sound request or response of the scripted peer, which a test
 * then bends in one spot. A Reader collects the packets and the error of a run, while ReadDatagram
 * returns one packet for a closer look. A datagram marks its own end, whereas on a stream the
 * Content-Length alone separates one message from the next, and many of the expectations follow
 * from that difference.
 */
#include "sip/stack/packet/stream_parser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sip/message/headers/via.h"
#include "tests/sip/support/message_reader.h"
#include "tests/sip/support/scripted_sip_peer.h"

namespace velafon::test {
namespace {

TEST(SIPStreamParser, SaysWhatIsWrongWithADatagram) {
  const SIPText good = PeerRequest("INVITE");
  // Each entry breaks a good message and names the error it should give. Where two things are
  // wrong, one is reported: with both Call-ID and Via gone, the text speaks of Call-ID.
  const std::pair<SIPText, std::string_view> cases[] = {
      {{"\r\n\r\n"}, "Packet too short"},
      {{good.text.substr(0, 60)}, "Packet too short"},
      {good.With("Content-Length", "999"), "Packet is too short"},
      {good.With("Content-Length", "-999"), "Bad Content-Length"},
      {good.Replacing("\r\n", "\n"), "Bad packet: unexpected LF"},
      {good.Replacing("\r\nTo", "\r\n\nTo"), "Bad packet: unexpected LF"},
      {good.Replacing("\r\n", "\r"), "Bad packet: LF expected after first line CR"},
      {good.Replacing("\r\nTo", "\rTo"), "Bad packet: LF expected (HeaderLineCR)"},
      {good.Replacing("\r\n\r\n", "\r\n\r"), "Bad packet: LF expected (HeaderCR)"},
      {{"BYE\r\n"}, "Unable to parse first line. Bad packet"},
      {{good.StartLine() + "\r\n:x\r\nno colon\r\n\r\n"}, "Bad packet: bad header"},
      {good.With("Call-ID", "").With("Via", ""), "Missing Call-Id header"},
      {good.With("CSeq", "x"), "Missing CSeq header"},
      {good.With("Content-Type", ""), "Bad request (Content-Type is missing)"},
      {good.Response("200 OK", "v=1\r\n"), "Cannot parse this SDP message"}};
  for (const auto& [message, error] : cases) {
    EXPECT_EQ(Reader(SIPTransport::kUDP, message.text).error, error) << message;
  }
  // A request is whole without its description, and so can be refused.
  const auto request = ReadDatagram(good.WithBody("v=1\r\n"));
  EXPECT_TRUE(request->HasUnreadableSDP());
  EXPECT_FALSE(request->GetSDP());
}

TEST(SIPStreamParser, StreamMayBeCutAnywhere) {
  // Blank lines before and between messages have to be skipped. The ACK has no Content-Length,
  // which on the stream must count as an empty body, so that the 200 right behind it is read as a
  // message of its own.
  const std::string stream = "\r\n" + PeerRequest("INVITE").text + "\r\n\r\n" +
                             PeerRequest("ACK").With("Content-Length", "").text +
                             PeerRequest("BYE").Response("200 OK").text;
  // Piece sizes run from single bytes to the whole stream, so cuts also fall between a CR and its
  // LF and inside the body.
  for (size_t pieceSize = 1; pieceSize <= stream.size(); ++pieceSize) {
    const Reader reader(SIPTransport::kTCP, stream, pieceSize);
    ASSERT_EQ(reader.packets.size(), 3U) << pieceSize << reader.error;
    EXPECT_EQ(reader.packets[0]->GetSDP()->ToString(), AudioSDP());
    EXPECT_TRUE(reader.packets[1]->IsACK());
    EXPECT_TRUE(reader.packets[2]->IsSuccess());
  }
}

// Nothing tells where the next message would begin, so nothing after it is read.
TEST(SIPStreamParser, StreamEndsAtALengthThatCannotBeRead) {
  // The Call-ID marks a message that would surface if the parser tried to carry on after the bad
  // length.
  const SIPText inner = PeerRequest("OPTIONS", 3).With("Call-ID", "inner");
  // "1e3" starts with a digit, so a reader that stops at the first odd character would accept it
  // as 1.
  for (const std::string_view length : {"-1", "-200", "x1", "1e3"}) {
    const std::string stream = PeerRequest("OPTIONS", 1).text +
                               PeerRequest("OPTIONS", 2).With("Content-Length", length).text +
                               inner.text;
    const Reader reader(SIPTransport::kTCP, stream);
    // The message before the bad one was complete and still counts.
    ASSERT_EQ(reader.packets.size(), 1U) << length;
    EXPECT_EQ(reader.packets[0]->GetCSeqNumber(), 1U);
    EXPECT_EQ(reader.error, "Bad Content-Length") << length;
  }
}

TEST(SIPStreamParser, NoMessageMayExceed64KB) {
  const SIPText request = PeerRequest("INVITE");
  // The first announces 4294967295 bytes, the largest 32-bit number, to which no header size can
  // be added in 32 bits without wrapping. The second has a header of 66000 characters and is too
  // long before its body begins.
  for (const SIPText& message : {request.With("Content-Length", "4294967295"),
                                 request.With("Subject", std::string(66000, 'x'))}) {
    EXPECT_EQ(Reader(SIPTransport::kTCP, message.text, 8192).error, "Packet is too long");
  }
  const std::string large = request.With("Subject", std::string(60000, 'x')).text;
  // Together the two messages exceed 64 KB, but the limit holds for each one. With pieces of 8192
  // bytes, the second begins inside the piece that ends the first.
  EXPECT_EQ(Reader(SIPTransport::kTCP, large + large, 8192).packets.size(), 2U);
}

TEST(SIPStreamParser, DatagramEndsOrCutsTheBody) {
  // Without a length the body runs to the end of the datagram and gives "abc". A length of 2 cuts
  // it to "ab", and the byte left over is no error.
  const SIPText message = PeerRequest("BYE").WithBody("abc").With("Content-Type", "text/plain");
  EXPECT_EQ(AsText(ReadDatagram(message.With("Content-Length", ""))->GetRawBody()), "abc");
  EXPECT_EQ(AsText(ReadDatagram(message.With("Content-Length", "2"))->GetRawBody()), "ab");
  // Neither the parameter after the media type nor the spaces around its equals sign may keep the
  // body from being read as SDP.
  EXPECT_TRUE(
      ReadDatagram(PeerRequest("INVITE").With("Content-Type", "application/sdp; charset = UTF-8"))
          ->GetSDP());
}

TEST(SIPStreamParser, JoinsLinesOfOneTypeInOrderAndUnfoldsThem) {
  // The short form v and the odd spelling "VIA " both count as Via and join the request's own
  // entry in the order of their lines. A line break followed by a tab or space is a fold and reads
  // as plain white space.
  const auto packet = ReadDatagram(PeerRequest("BYE")
                                       .With("v", "SIP/2.0/UDP\r\n\tsecond")
                                       .With("VIA ", "SIP/2.0/UDP\r\n third")
                                       .With("Server", "x"));
  const auto& hops = packet->Find<CHeaderVia>()->m_value.m_items;
  ASSERT_EQ(hops.size(), 3U);
  EXPECT_EQ(hops[1].m_sentBy.m_host.GetText(), "second");
  EXPECT_EQ(hops[2].m_sentBy.m_host.GetText(), "third");
  EXPECT_EQ(packet->GetServer(), "") << "it has no place in a request";
}

TEST(SIPStreamParser, OnlyASingleChallengeOfTheRightKindIsUsable) {
  // The status code decides which header counts: 407 takes the proxy's challenge and 401 the
  // server's.
  const SIPText both = PeerRequest("INVITE")
                           .Response("407 Who")
                           .With("WWW-Authenticate", "Digest realm=server")
                           .With("Proxy-Authenticate", "Digest realm=proxy");
  EXPECT_EQ(ReadDatagram(both)->GetChallenge()->realm, "proxy");
  EXPECT_EQ(ReadDatagram(both.Replacing("407", "401"))->GetChallenge()->realm, "server");
  // A second Proxy-Authenticate, recognised despite its small letters, leaves no single challenge
  // to answer.
  EXPECT_FALSE(
      ReadDatagram(both.With("proxy-authenticate", "Digest realm=next"))->HasUsableChallenge());
}

}  // namespace

}  // namespace velafon::test
