#include <gmock/gmock.h>

#include "call/address_fields.h"
#include "call/address_string_parsing_manager.h"
#include "call/session_info.h"

namespace velafon {
namespace {

TEST(SessionInfo, DisplayNameIsTheBestThatIsKnown) {
  SessionInfo session;
  EXPECT_EQ(session.GetDisplayName(), "<unknown>");
  session.remoteAddress = {0xC0000207, 1720};
  EXPECT_EQ(session.GetDisplayName(), "192.0.2.7");
  session.e164Numbers = {"555"};
  EXPECT_EQ(session.GetDisplayName(), "555");
  session.h323Aliases = {""};
  EXPECT_EQ(session.GetDisplayName(), "<unknown>");
  session.remoteName = "Ann";
  EXPECT_EQ(session.GetDisplayName(), "Ann");
  session.displayName = "Ann Lee";
  EXPECT_EQ(session.GetDisplayName(), "Ann Lee");
}

/// X:name:host[:port]
class ExampleParser : public AddressStringParser {
 public:
  ExampleParser() : AddressStringParser("Example", "X") {}

  std::unique_ptr<ParsedAddress> Parse(std::string_view text) override {
    AddressFields fields(text, "X", "wrong scheme");
    fields.Read();
    fields.ReadHost("bad host");
    fields.ReadFinalPort(1, "bad port");
    if (fields.GetError()) {
      return SetError(*fields.GetError());
    }
    return std::make_unique<ParsedAddress>("X", text);
  }
};

TEST(AddressStringParsingManager, ReportsTheFirstErrorAtItsCharacter) {
  AddressStringParsingManager manager;
  manager.AddParser(std::make_unique<ExampleParser>());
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

}  // namespace
}  // namespace velafon
