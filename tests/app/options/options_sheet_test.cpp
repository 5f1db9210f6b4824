/*
 * Drives the options sheet and its dialogs through their widgets, as a user would. A test changes
 * the stored options, opens a page, clicks and types, then compares the edited options, the
 * enabled controls and the messages collected on the way. The edited copy belongs to the sheet,
 * whereas the codec dialog changes the shared codec list at once and the sheet's Cancel has to
 * undo that. Sound device names arrive later from a worker, so tests of the audio page wait for
 * them or hold them back.
 */
#include <limits>

#include <gmock/gmock.h>

#include "app/options/dlg_advanced_h323.h"
#include "app/options/dlg_codec_properties.h"
#include "app/options/dlg_codecs.h"
#include "app/options/page_audio.h"
#include "app/options/page_calling.h"
#include "app/options/page_h323.h"
#include "app/options/page_ils.h"
#include "app/options/page_sip.h"
#include "app/options/prop_sheet_options.h"
#include "media/codec_list.h"
#include "platform/sound_worker.h"
#include "tests/app/support/fake_phone.h"
#include "tests/app/support/forms.h"
#include "tests/sound/hand_clocked_sound.h"
#include "tests/support/manual_loop.h"

namespace velafon::test {
namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;
using Advanced = CDlgAdvancedH323;
using Audio = CPropPageOptionsAudio;
using Calling = CPropPageOptionsCalling;
using H323 = CPropPageOptionsH323;
using ILS = CPropPageOptionsILS;
using SIP = CPropPageOptionsSIP2;

// The sheet is declared last and so destroyed first, while the loop and the sound hardware still
// exist.
struct OptionsSheet : testing::Test, Widgets {
  QWidget& Open(std::string_view page) {
    // Destroys the sheet of an earlier Open, so references to its pages must not be used after
    // this.
    sheet.emplace(nullptr);
    sheet->show();
    return OpenPage(*sheet, page);
  }

  const Options& Edited() const { return sheet->GetEditedOptions(); }

  /// Once the sound system has named its devices to the page.
  QWidget& AwaitDevices(QWidget& page) {
    // The version text stays empty until the names have come. Even without a usable device it is
    // then filled, with "not detected".
    EXPECT_TRUE(
        loop.RunUntil([&page] { return !GetText(page, Audio::kDirectSoundVersion).empty(); }));
    return page;
  }

  ManualLoop loop;
  HandClockedSound sound;
  // Refers to the shared options, not a copy. Tests set them before Open, so that the new sheet
  // starts from them.
  Options& stored = GetOptions();
  std::optional<CPropSheetOptions> sheet;
};

TEST_F(OptionsSheet, LeavesOutWhatIsSwitchedOff) {
  stored.H323 = false;
  const QWidget& page = Open("Call Options");
  // Switching H.323 off removes the ILS Directory page along with its own.
  EXPECT_THAT(GetPageCaptions(*sheet),
              ElementsAre("User Information", "Call Options", "SIP", "Audio", "Skins"));
  EXPECT_THAT(GetEnabled(page, {Calling::kPreferH323, Calling::kPreferSIP}),
              ElementsAre(Calling::kPreferSIP));
}

TEST_F(OptionsSheet, TheChoicesForIncomingCallsExcludeEachOther) {
  stored.AutoAcceptCalls = stored.DoNotDisturb = stored.UseSelectedHostAddress = true;
  stored.HostAddress.Parse("203.0.113.1", 0);
  const QWidget& page = Open("Call Options");
  // The stored address is from a range reserved for documentation, so no interface should have it.
  // The page unticks the choice and falls back to the loopback address.
  EXPECT_FALSE(IsChecked(page, Calling::kUseHostAddress));
  EXPECT_EQ(Edited().HostAddress.ToText(), "127.0.0.1");
  const auto enabled = [&page] {
    return GetEnabled(page, {Calling::kAutoAccept, Calling::kAutoIgnore,
                             Calling::kAutoIgnoreTimeout, Calling::kDoNotDisturb});
  };
  // Both choices were stored as on. Clearing this one leaves auto-accept ticked, which keeps the
  // others disabled until it is cleared too.
  Click(page, Calling::kDoNotDisturb);
  EXPECT_THAT(enabled(), ElementsAre(Calling::kAutoAccept));
  Click(page, Calling::kAutoAccept);
  Click(page, Calling::kAutoIgnore);
  EXPECT_THAT(enabled(), ElementsAre(Calling::kAutoIgnore, Calling::kAutoIgnoreTimeout));

  // One above the upper limit, so the first OK is refused.
  Type(page, Calling::kAutoIgnoreTimeout, "301");
  Click(*sheet, FormDialog::kOk);
  EXPECT_THAT(TakeMessages(), ElementsAre("Please enter an integer between 1 and 300."));
  // A number that can no longer be corrected does not hold the sheet open.
  Click(page, Calling::kAutoIgnore);
  Click(*sheet, FormDialog::kOk);
  EXPECT_FALSE(sheet->isVisible());
  // The refused 301 has not reached the options.
  EXPECT_EQ(Edited().AutoIgnoreTimeout, 15);
}

TEST_F(OptionsSheet, NumbersTakeOneRoute) {
  stored.UseGatekeeperAccount = stored.UseGatekeeperPhone = true;
  stored.GatekeeperPhone = "555";
  const QWidget& page = Open("H.323");
  Click(page, H323::kUseGateway);
  Type(page, H323::kGatewayAddress, "10.0.");
  Click(page, H323::kUseGatekeeper);
  EXPECT_FALSE(IsChecked(page, H323::kUseGateway));
  // The unfinished address stays in its disabled field and raises no message.
  EXPECT_EQ(GetText(page, H323::kGatewayAddress), "10.0.");
  EXPECT_THAT(
      GetEnabled(page, {H323::kGatewayAddress, H323::kAccount, H323::kPhone, H323::kPassword}),
      ElementsAre(H323::kPhone, H323::kPassword));

  // The handler must be set before the click, because the click opens the modal dialog and returns
  // only after it has closed.
  WhenModalOpens([](QWidget& manager) { Click(manager, FormDialog::kCancel); });
  Click(page, H323::kUseProfile);
  EXPECT_THAT(TakeMessages(), ElementsAre(EndsWith("Gateway profile usage disabled.")));
  // Cancelling the manager does not bring back the gatekeeper that was ticked before.
  EXPECT_FALSE(Edited().UseGatewayProfile || Edited().UseGatekeeper);
}

TEST_F(OptionsSheet, TheProxyAndTheDirectoryCheckTheirPorts) {
  FakePhone phone;
  stored.UserCategory = 0x8;
  const QWidget& sip = Open("SIP");
  EXPECT_THAT(GetEnabled(sip, {SIP::kProxyAddress, SIP::kRegister, SIP::kPassword, SIP::kUDP}),
              IsEmpty());
  Click(sip, SIP::kUseProxy);
  Type(sip, SIP::kProxyPort, "65536");
  // The wrong port keeps the sheet on the SIP page, so asking for another page returns the same
  // widget. With 65535, the highest port, the change succeeds.
  EXPECT_EQ(&OpenPage(*sheet, "ILS Directory"), &sip);
  Type(sip, SIP::kProxyPort, "65535");

  const QWidget& ils = OpenPage(*sheet, "ILS Directory");
  for (const int check : {ILS::kLogOn, ILS::kPersonal, ILS::kAdult}) {
    Click(ils, check);
  }
  // The clicks add 0x4 and 0x1 to the stored 0x8, which the page has to preserve: 0x8 + 0x4 + 0x1
  // = 0xD.
  EXPECT_EQ(Edited().UserCategory, 0xDu);
  Type(ils, ILS::kServer, "dir");
  Type(ils, ILS::kPort, "-1");
  Click(ils, ILS::kOpenBrowser);
  Click(ils, ILS::kDefaultPort);
  Click(ils, ILS::kOpenBrowser);
  // The first browser click, with port -1, only gives a message. The second follows the reset to
  // the default port and reaches the phone.
  EXPECT_THAT(phone.requests, ElementsAre("directory dir:389"));
  EXPECT_THAT(TakeMessages(), ElementsAre(HasSubstr("65535"), StartsWith("In order to log on"),
                                          HasSubstr("65535")));
}

TEST_F(OptionsSheet, FindsTheStoredDevicesOnlyIfTheirPageIsOpened) {
  sound.SetDeviceNames(SoundDirection::kPlayback, {"First", "Headset 2", "Headset"});
  // An exact name wins over an earlier partial match, so "Headset" skips "Headset 2". "head"
  // matches regardless of case and takes the first name that fits, and an unknown name becomes the
  // system default.
  for (const auto& [name, shown] :
       {std::pair("Headset", "Headset"), {"head", "Headset 2"}, {"gone", "System default"}}) {
    stored.AudioPlayback = name;
    Open("Skins");
    // Without the audio page nothing looks the name up, so even a missing device stays stored.
    EXPECT_EQ(Edited().AudioPlayback, name);
    EXPECT_EQ(GetText(AwaitDevices(OpenPage(*sheet, "Audio")), Audio::kPlayback), shown);
    EXPECT_EQ(Edited().AudioPlayback, shown);
  }
  // With no recording device left, DirectSound counts as not detected and its option is cleared,
  // although playback devices remain.
  sound.SetDeviceNames(SoundDirection::kCapture, {});
  stored.UseDirectSound = true;
  EXPECT_EQ(GetText(AwaitDevices(Open("Audio")), Audio::kDirectSoundVersion), "not detected");
  EXPECT_FALSE(Edited().UseDirectSound);
}

TEST_F(OptionsSheet, ThePageGoesOnWhileTheSoundSystemNamesItsDevices) {
  stored.AudioPlayback = "Second";
  const auto enabled = [this] {
    return GetEnabled(*sheet, {Audio::kUseDirectSound, Audio::kPlayback, Audio::kRecording});
  };
  // Must come before Open, since opening the page asks for the names.
  sound.HoldListings();
  QWidget& page = Open("Audio");
  ASSERT_TRUE(sound.AwaitHeldListing());
  bool fired = false;
  // The timer fires only if the loop still runs, which shows that the page does not block on the
  // held listing.
  loop.SetTimer(1000, [&fired] { fired = true; });
  loop.Advance(1000);
  EXPECT_TRUE(fired);
  Click(page, Audio::kConferenceMode);
  EXPECT_NE(Edited().EnableConferenceMode, stored.EnableConferenceMode);
  EXPECT_THAT(enabled(), IsEmpty());
  sound.ReleaseListings();
  EXPECT_EQ(GetText(AwaitDevices(page), Audio::kPlayback), "Second");
  EXPECT_EQ(GetText(page, Audio::kDirectSoundVersion), "DADave 1.0");
  EXPECT_THAT(enabled(), ElementsAre(Audio::kUseDirectSound, Audio::kPlayback, Audio::kRecording));

  // Accepted before the names came, the sheet keeps the stored ones.
  sound.HoldListings();
  Open("Audio");
  ASSERT_TRUE(sound.AwaitHeldListing());
  Click(*sheet, FormDialog::kOk);
  EXPECT_EQ(Edited().AudioPlayback, "Second");
  // The sheet goes before the listing is released, so the answer finds no page to fill. Waiting
  // for the worker and settling the loop lets that answer run its course within this test.
  sheet.reset();
  sound.ReleaseListings();
  AwaitSoundWorker();
  loop.Settle();
}

TEST_F(OptionsSheet, OneCodecStaysEnabledAndCancelPutsAllBack) {
  const std::vector<CodecInfo*> before = GetCodecList().GetPreferences();
  ASSERT_EQ(before.size(), 2u);
  const auto willSwitch = [this](Qt::CheckState shown, int clicks) {
    // Captures by copy, because the handler runs after willSwitch has returned and its parameters
    // are gone.
    WhenModalOpens([=](QWidget& properties) {
      EXPECT_EQ(Control<QCheckBox>(properties, CDlgCodecProperties::kEnable).checkState(), shown);
      for (int click = 0; click < clicks; ++click) {
        Click(properties, CDlgCodecProperties::kEnable);
      }
      Click(properties, FormDialog::kOk);
    });
  };
  // All of this runs inside the click on the codecs button further down. The second codec moves to
  // the top and is disabled there, so both rows selected together show a partly checked box;
  // accepting that unchanged leaves each codec as it was.
  WhenModalOpens([&](QWidget& codecs) {
    SelectRows(codecs, CDlgCodecs::kList, {1});
    Click(codecs, CDlgCodecs::kUp);
    willSwitch(Qt::Checked, 1);
    DoubleClickRow(codecs, CDlgCodecs::kList, 0);
    SelectRows(codecs, CDlgCodecs::kList, {0, 1});
    willSwitch(Qt::PartiallyChecked, 0);
    Click(codecs, CDlgCodecs::kProperties);
    EXPECT_THAT(GetRows(codecs, CDlgCodecs::kList),
                ElementsAre(EndsWith("|disabled"), EndsWith("|soft")));
    // This click would leave no codec enabled. A message says so, and the first row, before[1],
    // ends up enabled.
    willSwitch(Qt::PartiallyChecked, 1);
    Click(codecs, CDlgCodecs::kProperties);
    EXPECT_THAT(TakeMessages(), ElementsAre(StartsWith("All audio capabilities has been")));
    Click(codecs, CDlgCodecs::kLocalPreferences);
    Click(codecs, FormDialog::kOk);
  });
  Click(Open("Audio"), Audio::kCodecs);
  EXPECT_FALSE(Edited().UseRemotePreferences);
  // The shared list has already changed although the sheet is still open, so Cancel must restore
  // both the order and the enabled states.
  EXPECT_THAT(GetCodecList().GetPreferences(), ElementsAre(before[1], before[0]));
  EXPECT_TRUE(before[1]->IsEnabled() && !before[0]->IsEnabled());

  Click(*sheet, FormDialog::kCancel);
  EXPECT_EQ(GetCodecList().GetPreferences(), before);
  EXPECT_TRUE(before[0]->IsEnabled());
}

TEST_F(OptionsSheet, TheAdvancedOptionsAreRoundedCheckedAndWrittenOnlyOnOK) {
  stored.DTMFType = 3;
  stored.ForceOLCTimeout = 2500;
  stored.OLCFlags = 0x46;
  Advanced dialog(stored, nullptr);
  dialog.show();
  EXPECT_THAT(GetEnabled(dialog, {Advanced::kOnlyWhenSlave, Advanced::kEnforceTime,
                                  Advanced::kIncomingAudioTime, Advanced::kFailureAction}),
              IsEmpty());
  Click(dialog, Advanced::kOpenAfterRemote);
  Click(dialog, Advanced::kReregister);
  Type(dialog, Advanced::kReregistrationInterval, "5");
  Type(dialog, Advanced::kCallingNumber, std::string(81, '1'));
  // Each OK reports only the first bad entry: the interval 5 now, and the number of 81 digits once
  // the interval is 10. Neither attempt writes anything.
  Click(dialog, FormDialog::kOk);
  Type(dialog, Advanced::kReregistrationInterval, "10");
  Click(dialog, FormDialog::kOk);
  EXPECT_THAT(TakeMessages(), ElementsAre(HasSubstr("10 and 65535"), HasSubstr("80 characters")));
  EXPECT_FALSE(stored.UseRegTTL);
  Type(dialog, Advanced::kCallingNumber, "555");
  Click(dialog, FormDialog::kOk);
  const auto written = [this] {
    return std::tuple(stored.DTMFType, stored.ForceOLCTimeout, stored.OLCFlags, stored.UseRegTTL,
                      stored.RegTTL, stored.CallingPartyNumber);
  };
  // 2500 ms is shown as 3 seconds and written back as 3000. Of the flags 0x40 + 0x4 + 0x2, only
  // 0x4 stays and 0x1 is added, giving 0x05.
  EXPECT_THAT(written(), testing::FieldsAre(0, 3000, 0x05, true, 10, "555"));

  dialog.show();
  // Resets the flags and the registration interval but leaves the calling number alone.
  Click(dialog, Advanced::kUseDefault);
  Click(dialog, FormDialog::kOk);
  EXPECT_THAT(written(), testing::FieldsAre(0, 3000, 0x3F, false, 120, "555"));
}

// A time that a hand-edited settings file makes negative or huge is shown as it is, so that OK
// refuses it as any number out of the range, and the options keep it; it never wraps into one that
// looks right. Behind a disabled field it stays as it was.
TEST_F(OptionsSheet, AnAdvancedTimeOutOfRangeInTheSettingsIsShownAndRefused) {
  constexpr int32_t kLeast = std::numeric_limits<int32_t>::min();
  constexpr int32_t kMost = std::numeric_limits<int32_t>::max();
  const struct {
    // The field shows seconds. -1 ms must appear as -1, since 0 would lie within the accepted
    // range and hide the bad value.
    int32_t milliseconds;
    std::string_view shown;
  } cases[] = {{-5000, "-5"}, {-1, "-1"}, {kLeast, "-2147484"}, {kMost, "2147484"}};
  for (const auto& [milliseconds, shown] : cases) {
    SCOPED_TRACE(milliseconds);
    for (const bool enabled : {true, false}) {
      // With these two flags the time field is enabled and therefore checked; without them OK
      // ignores it.
      stored.OLCFlags = enabled ? kOLCAfterRemote | kOLCForceAfterTimeout : 0;
      stored.ForceOLCTimeout = milliseconds;
      Advanced dialog(stored, nullptr);
      dialog.show();
      EXPECT_EQ(GetText(dialog, Advanced::kEnforceTime), shown);
      Click(dialog, FormDialog::kOk);
      if (enabled) {
        EXPECT_THAT(TakeMessages(), ElementsAre("Please enter an integer between 0 and 65535."));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(stored.ForceOLCTimeout, milliseconds);
      } else {
        EXPECT_THAT(TakeMessages(), IsEmpty());
        // Comparing the sign is enough to notice a wrap: 2147484 seconds are 2147484000 ms, more
        // than an int32_t holds, and would come out negative.
        EXPECT_EQ(stored.ForceOLCTimeout < 0, milliseconds < 0) << stored.ForceOLCTimeout;
      }
    }
  }
}

}  // namespace
}  // namespace velafon::test
