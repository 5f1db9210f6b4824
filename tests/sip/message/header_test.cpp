/*
 * Checks the typed SIP headers. The registry turns a name or a type number into an empty header,
 * Parse fills it, and ToString writes it in a normal form. Also covered are the raw text a header
 * may carry, the rules of comparison, and values set by the program, which must not start a new
 * header line. Type numbers and compact letters are compared with fixed lists, so a change to the
 * registry has to be matched here.
 */
#include <gtest/gtest.h>

#include "platform/text.h"
#include "sip/message/headers/addresses.h"
#include "sip/message/headers/cseq.h"
#include "sip/message/headers/date.h"
#include "sip/message/headers/lists.h"
#include "sip/message/headers/products.h"
#include "sip/message/headers/registry.h"
#include "sip/message/headers/texts.h"
#include "sip/message/headers/via.h"
#include "sip/message/http_parameters.h"

namespace velafon {
namespace {

// Returns the element even after a failed parse, which is reported with its text.
template <class Element>
Element Parsed(std::string_view text) {
  Element element;
  EXPECT_EQ(element.Parse(text), kParseOk) << text;
  return element;
}

TEST(SIPHeaderRegistry, CreatesEveryClassByItsLongAndCompactName) {
  std::string compactLetters;
  std::map<EHeaderCategory, std::vector<int>> typesByCategory;
  // Goes through the numbers without a class too: a lookup by name must succeed exactly where
  // creation by type does.
  for (int type = 0; type < kHeaderTypeCount; ++type) {
    for (const std::string& name : {GetHeaderName(type), GetCompactHeaderName(type)}) {
      // The lookup wants upper case and no colon; the next test shows that "Via" and "VIA:" find
      // nothing.
      const auto header = CreateHeaderByName(ToUpper(TrimRight(name, ":")));
      ASSERT_EQ(header != nullptr, CreateHeader(static_cast<ESIPHeaderType>(type)) != nullptr)
          << name;
      if (header) {
        EXPECT_EQ(header->GetType(), type);
        EXPECT_EQ(header->CreateEmpty()->m_bKeepRaw, type == HDR_DATE || type == HDR_TIMESTAMP);
        // Two characters are a letter and its colon. A type without a compact form gives its long
        // name here, which adds nothing.
        compactLetters += name.size() == 2 ? name.substr(0, 1) : "";
      }
    }
    if (const auto header = CreateHeader(static_cast<ESIPHeaderType>(type))) {
      typesByCategory[header->GetCategory()].push_back(type);
    }
  }
  EXPECT_EQ(compactLetters, "imelcfsktv");
  EXPECT_EQ(typesByCategory[HDRCAT_REQUEST], std::vector({4, 22, 26, 29, 34, 36}));
  EXPECT_EQ(typesByCategory[HDRCAT_RESPONSE], std::vector({18, 35, 40, 43}));
}

TEST(SIPHeaderRegistry, NamesWithoutAClass) {
  for (const char* name : {"WWW-AUTHENTICATE", "ENCRYPTION", "X-FOO", "v", "Via", "VIA:", ""}) {
    EXPECT_EQ(CreateHeaderByName(name), nullptr) << name;
  }
  // A type can be known by name although no class exists for it.
  EXPECT_EQ(FindHeaderType("www-authenticate"), HDR_WWW_AUTHENTICATE);
  EXPECT_EQ(GetCompactHeaderName(HDR_WWW_AUTHENTICATE), "WWW-Authenticate:");
  // 6 lies within the range but has no name, which differs from a number outside it.
  EXPECT_EQ(GetHeaderName(6), "");
  EXPECT_EQ(GetHeaderName(-1), "XXX");
  EXPECT_EQ(GetCompactHeaderName(kHeaderTypeCount), "x");
}

TEST(SIPElement, RawTextFollowsAMoveButNotACopy) {
  CHeaderCSeq header(1, SIP_BYE);
  header.SetRaw("raw text", "escaped");
  EXPECT_EQ(header.ToEscapedString(), "escaped");
  // The copy is written from its parsed fields, while the original keeps giving its raw text.
  EXPECT_EQ(CHeaderCSeq(header).ToString(), "1 BYE");

  CViaParmList list;
  list.m_items.emplace_back().SetRaw("first");
  // Growing the list moves the first item to new storage. Were it copied, its raw text would be
  // lost.
  list.m_items.resize(100);
  list.m_items.resize(1);
  EXPECT_EQ(list.ToEscapedString(), "first");
}

TEST(SIPHeader, TextGivenByTheProgramCannotEndTheLine) {
  // CR and LF each become a space, so the forged header stays part of the value.
  EXPECT_EQ(MakeRawHeader<CHeaderUserAgent>("a\r\nX: 1")->ToString(), "a  X: 1");
  EXPECT_EQ(CHeaderCallID("a\nb").ToString(), "a b");

  auto address = Parsed<CTaggedNameAddr>("<sip:h>");
  address.m_pDisplayName = "\"A\" <b>\n";
  address.m_strTag = "1\r";
  // Quotes within the name turn into apostrophes, and a tag that is no plain token is put in
  // quotes.
  EXPECT_EQ(CHeaderFrom(address).ToString(), "\"'A' <b> \"<sip:h>;tag=\"1 \"");
}

TEST(SIPHeader, FromGivesNameAndTag) {
  const auto from =
      Parsed<CHeaderFrom>("\"Bob \\\"B\\\"\" <sip:bob@h;tag=url>;TAG=x.y!z;p=1").m_value;
  EXPECT_EQ(from.GetDisplayName(), "Bob \"B\"");
  EXPECT_EQ(from.m_strTag, "x.y!z");
  // Port 5060 is the default and may be left out, but the URL's parameters have to match.
  EXPECT_TRUE(from.IsSameURL("sip:bob@h:5060;tag=url"));
  EXPECT_FALSE(from.IsSameURL("sip:bob@h"));
  EXPECT_EQ(Parsed<CHeaderTo>("sip:bob@h").m_value.GetDisplayName(), "sip:bob@h");

  // Only parameters that both sides carry are compared, so a missing tag or an extra q=2 does no
  // harm. The URL's tag=url, which IsSameURL minds, is passed over, and a quoted "1" differs from
  // a plain 1.
  const std::pair<const char*, bool> others[] = {{"<sip:bob@h>", true},
                                                 {"Al <sip:bob@h>;tag=x.y!z;P=1;q=2", true},
                                                 {"<sip:bob@h>;tag=1", false},
                                                 {"<sip:bob@h>;p=\"1\"", false},
                                                 {"<sip:al@h>", false}};
  for (const auto& [text, equal] : others) {
    EXPECT_EQ(from.IsEqualWithParams(Parsed<CHeaderTo>(text).m_value), equal) << text;
  }
}

TEST(SIPHeader, ContactGivesItsParameters) {
  const auto contact = Parsed<CHeaderContact>("<sip:h>;q=0.7;expires=3600, <sip:h>");
  ASSERT_EQ(contact.m_value.m_items.size(), 2);
  const CContactItem& first = contact.m_value.m_items[0];
  EXPECT_DOUBLE_EQ(first.m_q.GetValue(), 0.7);
  EXPECT_EQ(first.m_eExpiresKind, CContactItem::ExpiresKind::kSeconds);
  EXPECT_EQ(first.m_nExpiresSeconds, 3600);
  // q and expires have fields of their own and do not count as parameters, nor does Equals look at
  // them.
  EXPECT_FALSE(first.HasParameters());
  EXPECT_TRUE(first.Equals(contact.m_value.m_items[1]));
  EXPECT_TRUE(Parsed<CHeaderContact>("*").m_bWildcard);
}

TEST(SIPHeader, ViaIsBuiltAndStamped) {
  CHeaderVia via("2.0", "TCP", "10.0.0.1", 5062);
  via.m_value.m_items[0].m_received.SetIPAddress({0x0A000002, 1});
  via.m_value.m_items[0].m_strBranch = "z9hG4bK1";
  EXPECT_EQ(via.ToString(), "SIP/2.0/TCP 10.0.0.1:5062;received=10.0.0.2;branch=z9hG4bK1");

  const CHeader* header = &via;
  EXPECT_EQ(HeaderCast<CHeaderVia>(header), &via);
  EXPECT_EQ(HeaderCast<CHeaderTo>(header), nullptr);
}

TEST(SIPHeader, DateIsUniversalTime) {
  // 2^31 is the first second that a signed 32-bit time cannot hold.
  EXPECT_EQ(Parsed<CHeaderDate>("Tue, 19 Jan 2038 03:14:08 GMT").m_date.GetTime(), 2147483648);
  EXPECT_TRUE(CSIPDate::FormatNow().ends_with(" GMT"));
}

TEST(SIPHeader, AcceptSeparatesItsQValuesOnDemand) {
  // What stands before q belongs to the media type and what follows it to the Accept item. So m=1
  // stays with a/b, and e=2 becomes an accept parameter. A q of 1 is the default and is written
  // only when a parameter follows, to keep the two kinds apart: c/d;q=1;e but f/g.
  auto accept = Parsed<CHeaderAccept>("a/b;m=1;Q=0.80;e=2,c/d;q=1;e,f/g;q=1");
  accept.m_value.TakeQValues();
  EXPECT_EQ(accept.m_value.m_items[0].m_acceptParams.ToString(), ";e=2");
  EXPECT_EQ(accept.ToString(), "a/b;m=1;q=0.8;e=2,c/d;q=1;e,f/g");
}

TEST(SIPHeader, ItemsCompareByTheirOwnCaseRules) {
  EXPECT_TRUE(Parsed<CProduct>("Phone/1a").Equals(Parsed<CProduct>("phone/1A")));
  EXPECT_FALSE(Parsed<CProduct>("Phone/1").Equals(Parsed<CProduct>("Phone")));
  // A missing q counts as 1.
  EXPECT_TRUE(Parsed<CEncoding>("GZIP;q=1").EqualsWithQ(Parsed<CEncoding>("gzip")));
  EXPECT_FALSE(Parsed<CLanguage>("en-US;q=0.5").EqualsWithQ(Parsed<CLanguage>("en-US")));
  // Language tags are compared with regard to case, unlike the products and encodings above.
  EXPECT_FALSE(Parsed<CLanguageTag>("en-US").Equals(Parsed<CLanguageTag>("en-us")));
  EXPECT_TRUE(Parsed<CMediaType>("Application/SDP").IsApplicationSDP());
  EXPECT_FALSE(Parsed<CMediaType>("application/sdp+x").IsApplicationSDP());
}

TEST(SIPAuthParameters, KeepWhatCameBeforeAFailure) {
  std::string_view text = " realm=\"a, \\\"b\\\"\" , qop=\"auth,auth-int\",algorithm=MD5, stale";
  CAuthParameters parameters;
  EXPECT_EQ(parameters.Parse(text), SIP_PARSE_ERROR);
  // The parser moves the caller's view along, so it stops at the word that has no value. The three
  // parameters before it stay usable.
  EXPECT_EQ(text, "stale");
  EXPECT_EQ(parameters.Find("REALM")->GetValue(), "a, \"b\"");
  EXPECT_EQ(parameters.Find("nonce"), nullptr);
  EXPECT_EQ(parameters.ToString(), "realm=\"a, \\\"b\\\"\",qop=\"auth,auth-int\",algorithm=MD5");
}

}  // namespace
}  // namespace velafon
