/*
 * Checks how a session description is parsed, written back, searched for a codec that both sides
 * can use, and built as an offer or an answer. Session() puts a fixed valid opening before the
 * lines of a case and expects success, so that a case shows just the lines it is about. Comparing
 * ToString with the input reveals what the parser kept, dropped or rewrote, while texts that may
 * be refused go through ParseAs.
 */
#include <gmock/gmock.h>

#include "core/options.h"
#include "media/codec_list.h"
#include "sip/message/sdp/session.h"

namespace velafon {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;

// Written just as ToString writes it, with CRLF endings, so that it can stand before both the
// input and the expected output.
const std::string kOpening = "v=0\r\no=- 1 1 IN IP4 10.0.0.1\r\ns=-\r\n";

// A failed parse is reported together with the lines but does not stop the test, and the session
// is returned all the same.
CSDP_Session Session(const std::string& lines) {
  CSDP_Session session;
  EXPECT_EQ(session.Parse(kOpening + lines), kParseOk) << lines;
  return session;
}

TEST(SDP, EveryKindOfLineIsWrittenBack) {
  // The value 4294967296 is 2 to the power of 32, so a time held in 32 bits would come back as 0.
  const std::string lines =
      "i=Grüße\r\nu=http://h/\r\ne=a@h\r\np=+1 555\r\nc=IN IP4 224.2.1.1/127 more\r\nb=CT:1000\r\n"
      "t=0 0\r\nt=4294967296 4294970896\r\nr=7d 1h 0\r\nz=1 "
      "-1h\r\nk=prompt\r\na=recvonly\r\na=x:\r\n"
      "m=audio 49170 RTP/AVP 0 8 101\r\ni=Voice\r\nc=IN IP4 10.0.0.2\r\nb=AS:64\r\nk=prompt\r\n"
      "a=rtpmap:101 telephone-event/8000\r\na=fmtp:101 0-16\r\n"
      "m=video 51372/2 RTP/AVP 99\r\na=rtpmap:99 H264/90000\r\n"
      "m=application 9 UDP/BFCP *\r\n";
  const CSDP_Session session = Session(lines);
  EXPECT_EQ(session.ToString(), kOpening + lines);
  EXPECT_EQ(CSDP_Session(session).ToString(), kOpening + lines);
  ASSERT_EQ(session.m_media.size(), 3);
  // The audio line's formats are read as numbers, while those of the video line are kept as text,
  // although both lines say RTP/AVP.
  EXPECT_THAT(session.m_media[0].m_payloadTypes, ElementsAre(0, 8, 101));
  EXPECT_THAT(session.m_media[1].m_formats, ElementsAre("99"));

  std::string dump;
  session.Dump(dump, ">");
  EXPECT_THAT(dump, HasSubstr("\r\n> Session Information=Grüße\r\n"));
  // The "/2" of "51372/2" is not part of the port.
  EXPECT_THAT(dump, HasSubstr("\r\n>  Port             =51372\r\n> end CSDP_Media"));
}

TEST(SDP, WhatCannotBeUsedIsLeftOut) {
  // Lines may end in LF, CR or CRLF, and blank ones are skipped. A payload type has seven bits, so
  // 128 is dropped and 8 stays. An m= line that cannot be read takes the lines up to the next m=
  // with it: in the fourth case "c=IN IP4 b" goes with the bare "m=audio" and does not count as a
  // second session address, which would be refused.
  const std::pair<const char*, const char*> cases[] = {
      {"\n  t=1  2\n\na=x\ry", "t=1 2\r\na=x\r\n"},
      {"b=TIAS:1\nb=AS:0\nb=AS:-5\nb=AS\nb=AS:64k", "b=AS:64\r\n"},
      {"m=audio 1 RTP/AVP x 128 65536 0x 8\nb=RS:1\na=:x\n", "m=audio 1 RTP/AVP 8\r\n"},
      {"c=IN IP4 a\nm=audio\nc=IN IP4 b\na=x\nm=audio 1 RTP/AVP\n",
       "c=IN IP4 a\r\nm=audio 1 RTP/AVP\r\n"},
      {"m=audio 65536 RTP/AVP 0\nc=IN IP4 b\n", ""},
  };
  for (const auto& [lines, written] : cases) {
    EXPECT_EQ(Session(lines).ToString(), kOpening + written);
  }
}

TEST(SDP, MalformedDescriptionsAreRefused) {
  // The empty entry shows that the opening alone is not enough. "a=:x" is refused here at session
  // level, whereas the same line after an m= line is merely left out.
  for (const char* lines :
       {"", "x=1", "v=0", "a\nt=0 0", "ab", "a=:x", "t=0", "t=0 x", "c=IN IP4",
        "c=IN IP4 a\nc=IN IP4 b", "m=audio 1 RTP/AVP 0\nc=IN", "m=audio 1 RTP/AVP 0\ni="}) {
    EXPECT_FALSE(ParseAs<CSDP_Session>(kOpening + lines)) << lines;
  }
  // These bring their own opening because the error lies in it: the version, a missing address, a
  // space before the origin's user name, and no s= line.
  for (const char* body :
       {"v=1\no=- 1 1 IN IP4 a\ns=\nt=0 0", "v=0\no=- 1 1 IN IP4\ns=\nt=0 0",
        "v=0\no= - 1 1 IN IP4 a\ns=\nt=0 0", "v=0\no=- 1 1 IN IP4 a\nt=0 0\na=x"}) {
    EXPECT_FALSE(ParseAs<CSDP_Session>(body)) << body;
  }
}

TEST(SDP, ABadRtpmapIsKeptUndecoded) {
  const auto opus = ParseAs<CSDP_Attribute>("rtpmap:111 opus/48000/2");
  ASSERT_TRUE(opus && opus->m_bRtpmapDecoded);
  EXPECT_EQ(std::tie(opus->m_nPayloadType, opus->m_strEncodingName, opus->m_nClockRate,
                     opus->m_strEncodingParameters),
            std::tuple(111, "opus", 48000, "2"));
  // An rtpmap that cannot be decoded does not fail the attribute. The text is kept for writing
  // back, and m_bRtpmapDecoded stays false to tell that the decoded fields hold nothing from it.
  for (const char* text : {"rtpmap: 8 PCMA/8000", "rtpmap:300 PCMA/8000", "rtpmap:8 PCMA",
                           "rtpmap:8 PCMA/", "rtpmap:8 PCMA/x"}) {
    const auto attribute = ParseAs<CSDP_Attribute>(text);
    ASSERT_TRUE(attribute);
    EXPECT_FALSE(attribute->m_bRtpmapDecoded) << text;
    EXPECT_EQ(attribute->ToString(), text);
  }
}

TEST(SDP, TheFirstLocalCodecOfTheFirstUsableMediaIsChosen) {
  // The local codec order decides, so "0 8" still gives PCMA. A media address replaces the
  // session's, and port 0, an IPv6 address or RTP/SAVP rules a media out. Type 97 needs an rtpmap
  // in its own media, of which the first counts: G729 followed by PCMU gives nothing. An rtpmap
  // cannot turn type 18 into PCMU.
  const std::pair<const char*, const char*> cases[] = {
      {"m=audio 4000 RTP/AVP 0 8", "PCMA as 8 to 10.0.0.1:4000"},
      {"m=video 1 RTP/AVP 8\nm=audio 2 RTP/AVP 18 0\nc=IN IP4 10.0.0.2\nm=audio 3 RTP/AVP 8",
       "PCMU as 0 to 10.0.0.2:2"},
      {"m=audio 0 RTP/AVP 8\nm=audio 2 RTP/AVP 0", "PCMU as 0 to 10.0.0.1:2"},
      {"m=audio 1 RTP/AVP 8\nc=IN IP6 ::1\nm=audio 2 RTP/AVP 0", "PCMU as 0 to 10.0.0.1:2"},
      {"m=audio 1 RTP/AVP 97\na=rtpmap:97 PCMU/8000", "PCMU as 97 to 10.0.0.1:1"},
      {"m=audio 1 RTP/AVP 97\na=rtpmap:97 G729/8000\na=rtpmap:97 PCMU/8000", ""},
      {"m=audio 1 RTP/AVP 97\na=rtpmap:97 pcmu/8000", "PCMU as 97 to 10.0.0.1:1"},
      {"a=rtpmap:97 PCMU/8000\nm=audio 1 RTP/AVP 97", ""},
      {"m=audio 1 RTP/AVP 18\na=rtpmap:18 PCMU/8000", ""},
      {"m=audio 1 RTP/AVP x 65536", ""},
      {"m=audio 1 RTP/SAVP 0", ""},
  };
  for (const auto& [lines, expected] : cases) {
    const CSDP_Session session = Session(std::string("c=IN IP4 10.0.0.1\n") + lines);
    std::string choice;
    // With no usable media the choice stays empty, which is what the cases with "" expect.
    if (const auto usable = session.FindUsableMedia()) {
      choice = usable->codec->encodingName;
      choice += " as " + std::to_string(usable->payloadType) + " to " +
                usable->remote.ToShortTextWithPort();
    }
    EXPECT_EQ(choice, expected) << lines;
  }
  EXPECT_FALSE(Session("m=audio 1 RTP/AVP 0").FindUsableMedia()) << "it has no address";
}

TEST(SDP, OfferAndAnswerNameTheSelectedAddress) {
  GetOptions().UseSelectedHostAddress = true;
  // The address is in host order: C0, 00, 02 and 07 are 192.0.2.7.
  GetOptions().HostAddress = {0xC0000207, 0};
  // The two numbers in the o= line vary, so they are matched by pattern, while the rest of the
  // text must match in full.
  const std::string opening =
      "v=0\r\no=- [0-9]+ [0-9]+ IN IP4 192.0.2.7\r\ns=-\r\nc=IN IP4 192.0.2.7\r\nt=0 0\r\n";

  // The user's order and switches do not count here.
  const std::vector<CodecInfo*> preferences = GetCodecList().GetPreferences();
  preferences.front()->SetEnabled(false);
  GetCodecList().SetPreferences({preferences.rbegin(), preferences.rend()});

  CSDP_Session session;
  session.BuildOffer(50000);
  EXPECT_THAT(session.ToString(), MatchesRegex(opening + "m=audio 50000 RTP/AVP 8 0\r\n"));
  // The same session is built again, so the full match also proves that nothing of the offer is
  // left. Type 0 needs no rtpmap, but 97 has no fixed meaning and gets one.
  session.BuildAnswer(50002, 0, "PCMU");
  EXPECT_THAT(session.ToString(), MatchesRegex(opening + "m=audio 50002 RTP/AVP 0\r\n"));
  session.BuildAnswer(50002, 97, "PCMU");
  EXPECT_THAT(session.ToString(),
              MatchesRegex(opening + "m=audio 50002 RTP/AVP 97\r\na=rtpmap:97 PCMU/8000\r\n"));
}

}  // namespace
}  // namespace velafon
