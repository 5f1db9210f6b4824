#include "callcontrol/callto_url.h"

#include <gtest/gtest.h>

namespace velafon {
namespace {

/// The dial string, or "error@position".
std::string Outcome(std::string_view text, const CallToDefaults& defaults = {}) {
  CCallToURL url;
  url.Parse(text);
  const std::string dialString = url.GetDialString(defaults);
  if (url.GetError() == CCallToURL::kNoError) {
    return dialString + (url.IsHangupRequest() ? " after hang-up" : "");
  }
  const std::optional<size_t> position = url.GetErrorPosition();
  return dialString + std::to_string(url.GetError()) +
         (position ? "@" + std::to_string(*position) : "");
}

TEST(CallToURL, GivesItsDialStringOrItsErrorAndPosition) {
  const std::pair<const char*, const char*> cases[] = {
      {"10.0.0.5", "H323:IP:10.0.0.5"},
      {"host:1721+TYPE=Host+av=true+data=false+h323=true+secure=false", "H323:IP:host:1721"},
      {"555+type=phone+gateway=gw", "H323:GW:gw:555"},
      {"ann@10.0.0.5:5070+type=sip+existingcalls=hangup", "SIP:ann@10.0.0.5:5070 after hang-up"},
      {"H323:GK:E164:5+type=dialstring+existingcalls=leave", "H323:GK:E164:5"},
      {"ils/ann@x+type=directory", "ILS:ann@x:ils:389"},
      {"ils:1002/ann+type=directory", "ILS:ann:ils:1002"},
      {"x+type=hangup", " after hang-up"},

      {"", "4"},
      {"+type=ip", "4@0"},
      {"é+", "1@2"},
      {"x+=1", "1@2"},
      {"x+type", "2@5"},
      {"x+h323=true+H323=true", "3@12"},
      {"x+av=maybe", "5@2"},
      {"x+data=1", "5@2"},
      {"x+av=false+password=p", "6@11"},
      {"x+h323=false", "7@2"},
      {"x+secure=true", "8@2"},
      {"x+conference=", "9@2"},
      {"x+av=false", "10@2"},
      {"x+type=fax", "11@2"},
      {"x+type=ip+gateway=gw", "13@10"},
      {"ann+type=directory", "14"},
      {"/ann+type=directory", "14"},
      {":1/ann+type=directory", "15@0"},
      {"ils:/ann+type=directory", "16"},
      {"ils:0/ann+type=directory", "17"},
      {"ils:65536/ann+type=directory", "17"},
      {"ils/+type=directory", "18"},
      {"555+type=phone", "33"},
      {"555+type=phone+gateway=", "33@15"},
      {"x+existingcalls=all", "50@2"},

      // A colon would move the fields that follow it. Without a gateway, that is said first.
      {"555:1721+type=phone+gateway=gw", "4@0"},
      {"555:1+type=phone", "33"},
      {"555+type=phone+gateway=gw2:1730", "33@15"},
      {"1720+type=phone+gateway=:900", "33@16"},
      {"ils/ann:other+type=directory", "18"},
  };
  for (const auto& [text, outcome] : cases) {
    EXPECT_EQ(Outcome(text), outcome) << text;
  }
}

TEST(CallToURL, SettingsFillWhatTheURLLeavesOut) {
  EXPECT_EQ(Outcome("555+type=phone", {.gateway = "gw"}), "H323:GW:gw:555");
  const CallToDefaults all{.gateway = "gw", .useGatekeeper = true, .ilsServer = "ils:1002"};
  EXPECT_EQ(Outcome("555+type=phone", all), "H323:GK:E164:555");
  EXPECT_EQ(Outcome("555+type=phone+gateway=own", all), "H323:GW:own:555");
  EXPECT_EQ(Outcome("555:1+type=phone", all), "4@0");
  EXPECT_EQ(Outcome("ann+type=directory", all), "ILS:ann:ils:1002");
}

}  // namespace
}  // namespace velafon
