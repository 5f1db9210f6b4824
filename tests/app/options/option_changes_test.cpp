/*
 * Checks the two steps that follow an edit of the options. CorrectOptions switches off, in place,
 * a service whose settings cannot work and returns a message for it; CompareOptions takes the old
 * and the new options and tells which services must be stopped, started or reloaded. Both tables
 * start from AllOn and change it through a small function for each case.
 */
#include "app/options/option_changes.h"

#include <gmock/gmock.h>

namespace velafon::test {
namespace {

using O = Options;

/// With every service on and in working order.
Options AllOn() {
  Options options;
  options.UseGateway = options.UseGatekeeper = options.UseGatekeeperAccount = true;
  options.UseOutboundProxy = options.UseILS = options.UseSkin = true;
  options.GatewayAddress = options.GatekeeperAddress = options.ProxyAddress = {0x0A000001};
  options.GatekeeperAccount = options.Email = options.ServerAddress = "name";
  return options;
}

TEST(OptionChanges, AServiceThatCannotWorkIsSwitchedOffWithAMessage) {
  // The member pointer names the flag that must be off afterwards. Where a case spoils two
  // settings, the message shows which is checked first: the proxy address before its port, the
  // server address before the e-mail. A server address of blanks counts as empty.
  const struct {
    void (*spoil)(O&);
    bool O::*service;
    std::string_view message;
  } cases[] = {
      {[](O& o) { o.GatewayAddress = {}; }, &O::UseGateway, "Gateway usage disabled"},
      {[](O& o) { o.GatekeeperAddress = {}; }, &O::UseGatekeeper, "Gatekeeper usage disabled"},
      {[](O& o) { o.GatekeeperAccount = ""; }, &O::UseGatekeeper, "Gatekeeper usage disabled"},
      {[](O& o) { o.UseGatekeeperAccount = false; }, &O::UseGatekeeper, "Gatekeeper usage"},
      {[](O& o) { o.ProxyAddress = {}, o.ProxyPort = 0; }, &O::UseOutboundProxy, "Proxy address"},
      {[](O& o) { o.ProxyPort = 0; }, &O::UseOutboundProxy, "Proxy port"},
      {[](O& o) { o.ServerAddress = "  ", o.Email = ""; }, &O::UseILS, "server address"},
      {[](O& o) { o.Email = ""; }, &O::UseILS, "empty e-mail address"},
  };
  for (const auto& [spoil, service, message] : cases) {
    Options options = AllOn();
    // Shows that AllOn needs no correction, so the one found below comes from spoil alone.
    EXPECT_TRUE(CorrectOptions(options).empty());
    spoil(options);
    const std::vector<OptionCorrection> corrections = CorrectOptions(options);
    // Stops before corrections[0] is read from an empty vector.
    ASSERT_EQ(corrections.size(), 1u) << message;
    EXPECT_THAT(corrections[0].message, testing::HasSubstr(message));
    EXPECT_FALSE(options.*service) << message;
  }
}

TEST(OptionChanges, OnlyWhatIsAffectedIsRedone) {
  // Work without member names is filled in the order in which OptionChanges declares its members,
  // so a member inserted among them would shift these values. The first case expects no work:
  // "NAME" differs from "name" only in case.
  const struct {
    void (*change)(O&);
    OptionChanges work;
  } cases[] = {
      {[](O& o) { o.ServerAddress = "NAME", o.RegTTL = 10, o.DoNotDisturb = true; }, {}},
      {[](O& o) { o.UseGatekeeper = false; }, {.unregisterGatekeeper = true}},
      {[](O& o) { o.GatekeeperPassword = "new"; }, {true, true}},
      {[](O& o) { o.HostAddress = {1}; }, {.directoryLogOff = true, .directoryLogOn = true}},
      {[](O& o) { o.UseSelectedHostAddress = true; },
       {true, true, false, false, false, true, true}},
      {[](O& o) { o.ServerPort = 1002; }, {.directoryLogOff = true, .directoryLogOn = true}},
      {[](O& o) { o.UseILS = false; }, {.directoryLogOff = true}},
      {[](O& o) { o.UseSkin = false, o.SkinDllFileName = "other"; }, {.skinOff = true}},
      {[](O& o) { o.SkinDllFileName = "other"; }, {.skinLoad = true}},
      {[](O& o) { o.AudioRecording = "other"; }, {.audioRestart = true}},
  };
  for (int number = 0; const auto& [change, work] : cases) {
    Options options = AllOn();
    change(options);
    // The old options come first; swapped, switching a service off would look like switching it
    // on.
    EXPECT_EQ(CompareOptions(AllOn(), options), work) << "Case " << number;
    ++number;
  }
  // Coming from default options there is nothing to stop, so only the starting half of the work is
  // due.
  EXPECT_EQ(CompareOptions({}, AllOn()),
            (OptionChanges{.registerGatekeeper = true, .skinLoad = true, .directoryLogOn = true}));
}

}  // namespace
}  // namespace velafon::test
