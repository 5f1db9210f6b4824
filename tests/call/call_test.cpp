/*
 * Checks three separate things around a call: the texts that SessionInfo gives for the remote
 * side, what CProtocolCall does for a protocol that adds nothing of its own, and how
 * AddressStringParsingManager picks a parser by scheme and reports errors. A parser reads its text
 * through AddressFields and sets the error that the manager then gives as its last error text. The
 * media engine outlives a single call, so its sessions are compared with the count taken at the
 * start.
 */
#include <gmock/gmock.h>

#include "call/address_fields.h"
#include "call/address_string_parsing_manager.h"
#include "call/protocol_call.h"
#include "call/session_info.h"
#include "core/colon_text.h"
#include "media/multimedia_engine.h"
#include "platform/text.h"

namespace velafon {
namespace {

TEST(SessionInfo, DisplayNameIsTheBestThatIsKnown) {
  // The fields are set from the weakest to the strongest and the earlier ones stay, so a changed
  // name shows which field wins.
  SessionInfo session;
  EXPECT_EQ(session.GetDisplayName(), "<unknown>");
  session.remoteAddress = {0xC0000207, 1720};
  EXPECT_EQ(session.GetDisplayName(), "192.0.2.7");
  session.e164Numbers = {"555"};
  EXPECT_EQ(session.GetDisplayName(), "555");
  // An alias list that holds only an empty name still outranks the number, so the result is not
  // 555.
  session.h323Aliases = {""};
  EXPECT_EQ(session.GetDisplayName(), "<unknown>");
  session.remoteName = "Ann";
  EXPECT_EQ(session.GetDisplayName(), "Ann");
  session.displayName = "Ann Lee";
  EXPECT_EQ(session.GetDisplayName(), "Ann Lee");
}

TEST(SessionInfo, ProgramTextHasTheVersionOnlyBesideAName) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"SIPp", "3", "SIPp version 3"}, {"SIPp", "", "SIPp"}, {"", "3", ""}};
  for (const auto& [program, version, text] : cases) {
    SessionInfo session;
    session.program = program;
    session.programVersion = version;
    EXPECT_EQ(session.GetProgramText(), text) << program << '/' << version;
  }
}

// The overrides here just say yes. Hold and Resume are not overridden, so the test sees the base
// class refuse them.
class PlainCall final : public CProtocolCall {
 public:
  PlainCall() : CProtocolCall(0, "x:a", "PlainCall") { MarkCreated(); }

  bool Hangup() override { return true; }
  bool Accept() override { return true; }
  bool Reject() override { return true; }
  bool EnableIncomingAudio(bool /*enable*/) override { return true; }
  bool EnableOutgoingAudio(bool /*enable*/) override { return true; }
};

TEST(ProtocolCall, HasAMediaSessionAndKeepsTheFirstEndReason) {
  const size_t sessions = GetMultimediaEngine().GetSessionCount();
  {
    PlainCall call;
    EXPECT_EQ(CProtocolCall::FindCall(call.GetId()), &call);
    EXPECT_EQ(call.GetSessionInfo().sessionId, call.GetId());
    EXPECT_EQ(GetMultimediaEngine().GetSessionCount(), sessions + 1);
    EXPECT_FALSE(call.CanHold() || call.CanResume() || call.Hold() || call.Resume());

    // A reason of kind kNone is provisional and gives way to the next one. After kNormal the
    // reason is fixed: neither Timeout nor another kNone replaces Busy.
    EXPECT_TRUE(call.SetEndReason(EndReason::kNone, "Ringing", "Ringing"));
    EXPECT_TRUE(call.SetEndReason(EndReason::kNormal, "Busy", "486"));
    EXPECT_FALSE(call.SetEndReason(EndReason::kNormal, "Timeout", "Timeout"));
    EXPECT_FALSE(call.SetEndReason(EndReason::kNone, "Ringing", "Ringing"));
    EXPECT_EQ(call.GetSessionInfo().endReason.text, "Busy");
    EXPECT_EQ(call.GetSessionInfo().endReason.details, "486");
  }
  EXPECT_EQ(GetMultimediaEngine().GetSessionCount(), sessions);
}

/// X:name:host[:port]
class ExampleParser : public AddressStringParser {
 public:
  explicit ExampleParser(std::string_view scheme = "X")
      : AddressStringParser("Example", scheme), scheme_(scheme) {}

  std::unique_ptr<ParsedAddress> Parse(std::string_view text) override {
    AddressFields fields(text, scheme_, "wrong scheme");
    // The reads go on after an error, so AddressFields has to keep the first one: x:é:1h:0 has a
    // bad host and a bad port, and the host is reported.
    fields.Read();
    fields.ReadHost("bad host");
    fields.ReadFinalPort(1, "bad port");
    if (fields.GetError()) {
      return SetError(*fields.GetError());
    }
    return std::make_unique<ParsedAddress>(ToUpper(*SplitScheme(text)), text);
  }

 private:
  std::string scheme_;
};

TEST(AddressStringParsingManager, ReportsTheFirstErrorAtItsCharacter) {
  AddressStringParsingManager manager;
  manager.AddParser(std::make_unique<ExampleParser>());
  // Positions count characters from 1, not octets: é takes two octets in UTF-8, yet the port of
  // x:é:h:0 is at 7. The lower-case x also shows that the scheme X matches in either case.
  const std::pair<const char*, const char*> cases[] = {
      {"x:é", "error at 4: ':' expected"},  {"x:é:1h:0", "error at 5: bad host"},
      {"x:é:h:0", "error at 7: bad port"},  {"x:é:h:65536", "error at 7: bad port"},
      {"x:é:h:-1", "error at 7: bad port"}, {"x:é:h:1:", "error at 8: unexpected character"},
  };
  for (const auto& [text, error] : cases) {
    EXPECT_EQ(manager.Parse(text), nullptr) << text;
    EXPECT_EQ(manager.GetLastErrorText(), error) << text;
  }
  EXPECT_NE(manager.Parse("X:é:h:65535"), nullptr);
  for (const char* unknown : {"x", ":x:h", "y:a:h"}) {
    EXPECT_FALSE(manager.CanParse(unknown)) << unknown;
  }
}

TEST(AddressStringParsingManager, AsksOnlyTheParsersOfTheSchemeAndKeepsTheirLastError) {
  AddressStringParsingManager manager;
  manager.AddParser(std::make_unique<ExampleParser>("SIP"));
  manager.AddParser(std::make_unique<ExampleParser>("Y"));
  // A null parser is ignored, hence the size of 2 below.
  manager.AddParser(nullptr);
  ASSERT_EQ(manager.GetParsers().size(), 2U);

  EXPECT_EQ(manager.Parse("sip:a:"), nullptr);
  EXPECT_EQ(manager.GetLastErrorText(), "error at 7: bad host");
  const auto parsed = manager.Parse("sip:a:h");
  ASSERT_NE(parsed, nullptr);
  EXPECT_EQ(parsed->protocolType, "SIP");
  EXPECT_EQ(parsed->addressString, "sip:a:h");
  // Success does not clear the earlier text, so a caller must go by the null result and read the
  // error only after a failure.
  EXPECT_EQ(manager.GetLastErrorText(), "error at 7: bad host");
  EXPECT_EQ(manager.FindParser("y:b:h"), manager.GetParsers().back().get());

  const AddressStringParser* sip = manager.GetParsers().front().get();
  // The parser is handed back to the caller, so a second removal finds nothing and its scheme is
  // no longer known.
  EXPECT_EQ(manager.RemoveParser(sip).get(), sip);
  EXPECT_EQ(manager.RemoveParser(sip), nullptr);
  EXPECT_FALSE(manager.CanParse("sip:a:h"));
}

}  // namespace
}  // namespace velafon
