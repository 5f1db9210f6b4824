/*
 * Checks which codecs a new list holds, how it finds them, and how their order and on/off state
 * pass through the profile. LoadedOrder stands for a restart: it builds a fresh list, loads what
 * the profile holds and returns it as a string. The second test saves one list, spoils a profile
 * entry and loads again, so its steps build on each other and their order matters.
 */
#include "media/codec_list.h"

#include <gmock/gmock.h>

#include "core/profile.h"

namespace velafon::test {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;
using testing::IsEmpty;

constexpr std::string_view kALaw = "Microsoft CCITT G.711 A-Law CODEC";
constexpr std::string_view kULaw = "Microsoft CCITT G.711 u-Law CODEC";
constexpr std::string_view kSection = "AudioPreferences";

/// What a new list loads, such as "PCMU(off) PCMA ".
std::string LoadedOrder() {
  CCodecList list;
  list.LoadPreferences();
  std::string order;
  for (const CodecInfo* codec : list.GetPreferences()) {
    order += codec->encodingName + (codec->IsEnabled() ? " " : "(off) ");
  }
  return order;
}

TEST(CodecList, HoldsTheTwoG711Codecs) {
  CCodecList list;
  EXPECT_THAT(
      list.GetCodecs(),
      ElementsAre(
          FieldsAre(WaveFormat{6, 1, 8000, 8000, 1, 8}, kALaw, 0x30, 160, 8, 1, 20, true, "PCMA"),
          FieldsAre(WaveFormat{7, 1, 8000, 8000, 1, 8}, kULaw, 0x30, 160, 0, 3, 20, true, "PCMU")));

  CodecInfo* uLaw = list.FindByName(kULaw);
  // The u-law entry above carries capability 3 and A-law 1. A match also needs a direction and an
  // enabled codec.
  EXPECT_THAT(list.FindByCapability(3, kCodecCapture), ElementsAre(uLaw));
  EXPECT_THAT(list.FindByCapability(3, 0), IsEmpty());
  uLaw->SetEnabled(false);
  EXPECT_THAT(list.FindByCapability(3, kCodecCapture), IsEmpty());
}

TEST(CodecList, PreferencesSurviveARestartUnlessTheyDoNotFit) {
  EXPECT_EQ(LoadedOrder(), "PCMA PCMU ");

  CCodecList list;
  list.SetPreferences({list.FindByName(kULaw), list.FindByName(kALaw)});
  list.FindByName(kULaw)->SetEnabled(false);
  ASSERT_TRUE(list.SavePreferences());
  EXPECT_EQ(GetProfileString(kSection, "CodecName0"), kULaw);
  EXPECT_EQ(GetProfileString(kSection, "CodecStatus1"), "enabled");
  EXPECT_EQ(LoadedOrder(), "PCMU(off) PCMA ");

  // "Disabled" with a capital D does not count as off, so PCMU loads as enabled.
  WriteProfileString(kSection, "CodecStatus0", "Disabled");
  EXPECT_EQ(LoadedOrder(), "PCMU PCMA ");

  // Saving again repairs the entry spoiled above. The unknown name then costs only the saved
  // order, as entry 0 still turns PCMU off.
  list.SavePreferences();
  WriteProfileString(kSection, "CodecName1", "Unknown");
  EXPECT_EQ(LoadedOrder(), "PCMA PCMU(off) ");

  list.SavePreferences();
  // A count other than two discards order and status alike, so PCMU is on again.
  WriteProfileInt(kSection, "Items", 3);
  EXPECT_EQ(LoadedOrder(), "PCMA PCMU ");
}

}  // namespace
}  // namespace velafon::test
