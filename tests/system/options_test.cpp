// The options sheet of the real program, worked page by page: what it changes takes effect at once
// and is still there after a restart, and Cancel changes nothing.

#include <algorithm>

#include <gmock/gmock.h>

#include "app/main_window/control_ids.h"
#include "app/options/page_audio.h"
#include "app/options/page_calling.h"
#include "app/options/page_general.h"
#include "app/options/page_h323.h"
#include "app/options/page_ils.h"
#include "app/options/page_sip.h"
#include "app/options/page_skins.h"
#include "asn1/built_in_modules.h"
#include "tests/app/skin/skin_library.h"
#include "tests/directory/support/slapd.h"
#include "tests/h323/ras/support/scripted_gatekeeper.h"
#include "tests/sip/support/kamailio.h"
#include "tests/sip/support/sipp.h"
#include "tests/support/core_services.h"
#include "tests/system/support/answered_registrar.h"
#include "tests/system/support/phone_program.h"

namespace velafon::test {
namespace {

// The options sheet is worked by clicks and typing, and the result is judged from outside it: by
// what the servers receive, what the window shows, what the room hears and what the saved options
// hold. The fixture owns a server of each kind and the phone, and its helpers open the sheet, turn
// to a page, fill in controls and close it, mostly waiting to see the effect of a click before
// they return. The tests of the deferred registration and of the playback device use no fixture,
// since they need registrars or a sound room of their own.
constexpr char kSheet[] = "Velafon Options";
constexpr char kServers[] = "127.0.0.1";

class OptionsSheet : public testing::Test, protected CoreServices {
 protected:
  OptionsSheet() { LoadBuiltInASN1Modules(); }

  void OpenSheet() {
    phone.Click({.id = IDC_OPTIONS, .window = "Velafon"});
    ASSERT_TRUE(phone.Shows({.window = kSheet}));
  }

  void OpenPage(const std::string& caption) {
    phone.Click({.text = caption, .kind = "Tab", .window = kSheet});
    // The page must be in front before the caller types into its controls.
    EXPECT_TRUE(phone.Shows({.text = caption, .kind = "Tab", .window = kSheet, .checked = true}));
    std::string name = "options_" + caption;
    // Spaces are replaced for the file name: "Call Options" is saved as "options_Call_Options".
    std::ranges::replace(name, ' ', '_');
    phone.SaveScreenshot({.window = kSheet}, name);
  }

  void Type(int id, const std::string& text) { phone.Type({.id = id, .window = kSheet}, text); }
  void Check(int id) {
    // Looks for the box in its cleared state, so that one already ticked is not cleared by the
    // click but fails the test.
    phone.Click({.id = id, .window = kSheet, .checked = false});
    EXPECT_TRUE(phone.Shows({.id = id, .window = kSheet, .checked = true}));
  }

  void Close(const std::string& button) {
    phone.Click({.text = button, .window = kSheet});
    EXPECT_TRUE(phone.DoesNotShow({.window = kSheet}));
  }

  /// What the servers have seen so far.
  struct Registrations {
    int proxy;
    size_t gatekeeper;
  };
  // Take this before the step that should make the phone register; RegistersEverywhere() then asks
  // for more than was counted here.
  Registrations CountRegistrations() const {
    return {proxy.Count("bound ann"), gatekeeper.Count(RASMessageType::kRegistrationRequest)};
  }

  /// Since `before`, with every server.
  bool RegistersEverywhere(Registrations before) {
    // The two counts must grow, as a registration from before proves nothing. The directory has no
    // count in the snapshot, so there a request that adds or modifies an entry is looked for, once
    // the other conditions hold.
    return WaitUntil([&] {
      return proxy.Count("bound ann") > before.proxy &&
             gatekeeper.Count(RASMessageType::kRegistrationRequest) > before.gatekeeper &&
             gatekeeper.Knows("E:1001") &&
             std::ranges::any_of(directory.TakeRequests(), [](const std::string& request) {
               return request.starts_with("ADD") || request.starts_with("MODIFY");
             });
    });
  }

  bool ShowsTheSkin() {
    // The skin is told by its picture, which is blue near the top left corner. The window is
    // grabbed again and again, as it may be painted some time after the sheet has closed.
    return WaitUntil([&] { return IsAbout(phone.Grab(kMainWindow).pixelColor(3, 3), Qt::blue); });
  }

  // Before the phone, which leaves them as it ends.
  Kamailio proxy{{.address = kServers}};
  ScriptedGatekeeper gatekeeper;
  ILSServer directory;
  PhoneProgram phone;
};

TEST_F(OptionsSheet, WhatOKStoresTakesEffectAtOnceAndSurvivesARestart) {
  using H323 = CPropPageOptionsH323;
  using SIP = CPropPageOptionsSIP2;
  using ILS = CPropPageOptionsILS;
  const std::string skin = MakePictureSkin();
  // xdotool cannot type the "ä" of the proxy's password.
  phone.Configure([](Options& options) { options.ProxyUserPassword = Kamailio::kPassword; });
  phone.Start();
  OpenSheet();
  OpenPage("User Information");
  Type(CPropPageOptionsGeneral::kFirstName, "Ann Archer");
  Type(CPropPageOptionsGeneral::kEmail, "ann@example.org");

  OpenPage("H.323");
  Check(H323::kUseGatekeeper);
  Type(H323::kGatekeeperAddress, kServers);
  Check(H323::kUsePhone);
  Type(H323::kPhone, "1001");
  Type(H323::kPassword, "secret");

  OpenPage("SIP");
  Check(SIP::kUseProxy);
  Type(SIP::kProxyAddress, kServers);
  Type(SIP::kProxyPort, "5080");
  Check(SIP::kRegister);
  Type(SIP::kAddressOfRecord, "sip:ann@example.org");
  Type(SIP::kDomain, std::string(Kamailio::kDomain));
  Type(SIP::kAccount, "ann");
  // A choice, so a click that a busy desktop lost is simply given again.
  phone.ClickUntilShows({.id = SIP::kUDP, .window = kSheet},
                        {.id = SIP::kUDP, .window = kSheet, .checked = true});

  OpenPage("ILS Directory");
  Type(ILS::kServer, kServers);
  Check(ILS::kLogOn);

  // Counted before OK, because the phone may register while the sheet is still closing.
  const Registrations before = CountRegistrations();
  Close("OK");
  EXPECT_TRUE(RegistersEverywhere(before));

  const auto chooseSkin = [&] {
    OpenSheet();
    OpenPage("Skins");
    // Runs twice. Check() needs a cleared box, so the second run also shows that Cancel did not
    // keep the tick of the first.
    Check(CPropPageOptionsSkins::kUseSkin);
    Type(CPropPageOptionsSkins::kFileName, skin);
  };
  chooseSkin();
  OpenPage("User Information");
  // Must be lost with Cancel: the saved first name is compared with "Ann Archer" at the end.
  Type(CPropPageOptionsGeneral::kFirstName, "Somebody Else");
  Close("Cancel");
  // The window still has the size it has without a skin, so Cancel did not put on the one chosen.
  EXPECT_EQ(phone.Find(kMainWindow).rect.size(), QSize(430, 203));
  // The picture skin has no Options button, so it comes last.
  chooseSkin();
  Close("OK");
  EXPECT_TRUE(ShowsTheSkin());

  // The program has ended before its options are read, so they are what a next start will find.
  EXPECT_EQ(phone.Process().Stop(), 0);
  const Options saved = phone.LoadOptions();
  EXPECT_EQ(saved.NameFirst, "Ann Archer");
  EXPECT_EQ(saved.Email, "ann@example.org");
  EXPECT_EQ(saved.GatekeeperPassword, "secret");
  EXPECT_TRUE(saved.PreferredRegistrationUDP);
  EXPECT_EQ(saved.SkinDllFileName, skin);
  // The count goes on from the first run, so it is taken anew: only what comes after the restart
  // may satisfy the check.
  const Registrations restart = CountRegistrations();
  phone.Start();
  EXPECT_TRUE(ShowsTheSkin());
  EXPECT_TRUE(RegistersEverywhere(restart));
}

TEST_F(OptionsSheet, BadValuesAreRefusedOrSwitchedOffWithTheirMessages) {
  phone.Start();
  OpenSheet();
  OpenPage("Call Options");
  Check(CPropPageOptionsCalling::kAutoIgnore);
  // One below the least value allowed. The refusal leaves the sheet open, so the same field can
  // then be put right with 20.
  Type(CPropPageOptionsCalling::kAutoIgnoreTimeout, "0");
  phone.Click({.text = "OK", .window = kSheet});
  phone.AnswerBox("Please enter an integer between 1 and 300.");
  Type(CPropPageOptionsCalling::kAutoIgnoreTimeout, "20");

  OpenPage("SIP");
  Check(CPropPageOptionsSIP2::kUseProxy);
  // One above 65535, the largest port that 16 bits can hold.
  Type(CPropPageOptionsSIP2::kProxyPort, "65536");
  phone.Click({.text = "OK", .window = kSheet});
  phone.AnswerBox("Please enter an integer between 0 and 65535.");
  Type(CPropPageOptionsSIP2::kProxyPort, "5080");
  // Three parts where an IPv4 address has four. Unlike a number out of range this does not hold up
  // OK: the sheet closes, and the use of the proxy is switched off.
  Type(CPropPageOptionsSIP2::kProxyAddress, "192.0.2");

  OpenPage("ILS Directory");
  Check(CPropPageOptionsILS::kLogOn);
  // This complaint comes with the tick, while the page is still open, and not with OK.
  phone.AnswerBox("you must specify your e-mail address");
  Close("OK");
  phone.AnswerBox("Proxy usage disabled: specified Proxy address is not a valid IP address");
  phone.AnswerBox("ILS usage disabled: ILS directory server address is not specified");

  EXPECT_EQ(phone.Process().Stop(), 0);
  const Options saved = phone.LoadOptions();
  EXPECT_TRUE(saved.AutoIgnoreCalls);
  EXPECT_EQ(saved.AutoIgnoreTimeout, 20);
  // Only what could not work is switched off; the valid settings of the Call Options page are
  // stored by the same OK.
  EXPECT_FALSE(saved.UseOutboundProxy);
  EXPECT_FALSE(saved.UseILS);
}

// A registrar that the user gives while the last one has the phone wait is a spell of its own:
// its refusal with Retry-After is told in a box as the first one's was.
TEST(SIPPage, AnotherRegistrarGivenDuringAWaitIsToldOfInItsTurn) {
  using SIP = CPropPageOptionsSIP2;
  const std::string kDeferral =
      "Proxy registration refused for now. Trying again when the proxy asks";
  AnsweredRegistrar first(5070);
  AnsweredRegistrar second(5071);
  PhoneProgram phone;
  phone.Configure([](Options& options) { RegisterWithProxy(options, 5070); });
  phone.Start();
  first.Answer(first.Await(), "200 OK");  // the removal of the bindings
  // Refuses the registration but names a time to wait, which puts the phone into the wait that
  // must still be running when the user gives the other registrar.
  first.Answer(first.Await(), "503 Service Unavailable", "60");
  phone.AnswerBox(kDeferral);

  phone.Click({.id = IDC_OPTIONS, .window = "Velafon"});
  ASSERT_TRUE(phone.Shows({.window = kSheet}));
  phone.Click({.text = "SIP", .kind = "Tab", .window = kSheet});
  // The port is all that changes, and it alone decides which of the two registrars gets the next
  // request.
  phone.Type({.id = SIP::kProxyPort, .window = kSheet}, "5071");
  phone.Click({.text = "OK", .window = kSheet});
  EXPECT_TRUE(phone.DoesNotShow({.window = kSheet}));
  // Refused in the same words as the first, so only a box shown anew can satisfy the next check;
  // the earlier one has been answered.
  second.Answer(second.Await(), "503 Service Unavailable", "60");
  ASSERT_TRUE(phone.Shows({.containing = kDeferral, .kind = "QLabel"}));
  phone.SaveScreenshot({.containing = kDeferral, .kind = "QLabel"}, "another_registrar_waits");
  phone.AnswerBox(kDeferral);
  // A refusal for now leaves the proxy in use, where an invalid address would have switched it
  // off.
  EXPECT_TRUE(phone.LoadOptions().UseOutboundProxy);
}

TEST(AudioPage, ThePlaybackDeviceChangesAtOnce) {
  constexpr int kVoice = 440;
  SoundRoom room;
  PhoneProgram phone({.room = &room});
  room.Speak(kVoice);
  phone.Start();
  // The other end sends back what it gets.
  const auto callAnEcho = [&](const std::function<void()>& check) {
    // Lives until the end of the lambda and expects a BYE, so the call must be hung up in here.
    const Sipp echo(SippScenario().Answer().ExpectBye());
    phone.Dial(echo.GetURL());
    check();
    phone.Click({.id = IDC_HANGUP, .enabled = true});
    EXPECT_TRUE(phone.DoesNotShow({.id = IDC_RESPONDENTS, .kind = "Row", .window = "Velafon"}));
  };
  // Shows that the echo is heard before the change; without this the silence below could have any
  // cause.
  callAnEcho([&] { EXPECT_TRUE(room.Hears(kVoice)); });

  phone.Click({.id = IDC_OPTIONS, .window = "Velafon"});
  phone.Click({.text = "Audio", .kind = "Tab", .window = kSheet});
  phone.Click({.id = CPropPageOptionsAudio::kPlayback, .window = kSheet});
  // The list of a combo box drops down in a window of its own, so the row is looked for without
  // naming the sheet.
  phone.Click({.text = std::string(SoundRoom::kMouth), .kind = "Row"});
  EXPECT_TRUE(phone.Shows(
      {.id = CPropPageOptionsAudio::kPlayback, .text = std::string(SoundRoom::kMouth)}));
  phone.SaveScreenshot({.window = kSheet}, "options_Audio");
  phone.Click({.text = "OK", .window = kSheet});
  EXPECT_TRUE(phone.DoesNotShow({.window = kSheet}));
  // The phone now plays into the other device, so the echo no longer comes out where the room
  // listens.
  callAnEcho([&] { EXPECT_TRUE(room.HearsSilence()); });
  EXPECT_EQ(phone.LoadOptions().AudioPlayback, SoundRoom::kMouth);
}

}  // namespace
}  // namespace velafon::test
