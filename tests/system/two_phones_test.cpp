/*
 * Runs two or three real phone programs against each other and checks both what their windows show
 * and what is heard in their rooms. Each phone has a SoundRoom, where a test speaks at a known
 * pitch and listens for the pitches of the others. The TwoPhones tests run once for H.323 and once
 * for SIP, with the address dialled choosing the protocol. Options are set before a phone starts,
 * so a test that changes them restarts the phone.
 */
#include <QRegularExpression>
#include <gmock/gmock.h>

#include "app/main_window/control_ids.h"
#include "app/main_window/dlg_incoming_call.h"
#include "tests/system/support/phone_program.h"

namespace velafon::test {
namespace {

using testing::HasSubstr;
using Press = PhoneProgram::Press;

constexpr char kIncoming[] = "Velafon - Incoming Call";
// The pitches differ so that what a room hears tells who is speaking.
constexpr int kAnnsVoice = 440;
constexpr int kBobsVoice = 700;

// The kind is needed: the id alone would pick the list and not its rows.
const Target kRow{.id = IDC_RESPONDENTS, .kind = "Row"};
/// With both marks: sound goes each way.
const Target kTalkingRow{.id = IDC_RESPONDENTS, .containing = "|*|*", .kind = "Row"};

// Waits until a pixel inside the first bar turns from its resting colour to pure green, with no
// red in it.
bool MeterMoves(PhoneProgram& phone, int id) {
  return WaitUntil([&] {
    const QColor firstBar = phone.Grab({.id = id}).pixelColor(1, 6);
    return firstBar.red() == 0 && firstBar.green() > 0;
  });
}

void SetName(PhoneProgram& phone, const std::string& first, const std::string& last) {
  phone.Configure([&](Options& options) {
    options.NameFirst = first;
    options.NameLast = last;
  });
}

struct Signalling {
  const char* name;
  const char* bobsAddress;
};

class TwoPhones : public testing::TestWithParam<Signalling> {
 protected:
  TwoPhones() {
    SetName(ann, "Ann", "Archer");
    SetName(bob, "Bob", "Baker");
  }

  void Start() {
    ann.Launch({});
    bob.Start();
  }

  void CallBob() { ann.Dial(GetParam().bobsAddress); }

  /// Of Ann's call of that number. Only H.323 counts a refusal as a failure, which gets a box.
  void ExpectRefusal(int number) {
    // The whole log is counted, so the number includes each earlier call of Ann's that has ended,
    // refused or not.
    const QRegularExpression ended("Call \\d+ ended");
    EXPECT_TRUE(
        WaitUntil([&] { return QString::fromStdString(ann.GetLog()).count(ended) == number; }));
    if (GetParam().name == kSessionTypeH323) {
      ann.Click({.text = "OK"});
    }
    EXPECT_TRUE(ann.DoesNotShow(kRow));
  }

  // The host and the rooms are declared before the phones that point to them, and so are destroyed
  // after them.
  TestHost host;
  SoundRoom annsRoom;
  SoundRoom bobsRoom;
  PhoneProgram ann{{.room = &annsRoom}};
  PhoneProgram bob{{.host = &host, .room = &bobsRoom}};
};

// Follows one call from ringing to hanging up. Bob does not accept calls by himself here, which
// leaves time to check the box and the ring before he is made to answer.
TEST_P(TwoPhones, TalkToEachOther) {
  const std::string protocol = GetParam().name;
  Start();
  CallBob();
  EXPECT_THAT(bob.Find({.id = CDlgIncomingCall::kCaller}).text, HasSubstr("Ann Archer"));
  EXPECT_THAT(bob.Find({.id = CDlgIncomingCall::kOrigin}).text, HasSubstr("192.0.2.1 : "));
  EXPECT_THAT(bob.Find({.id = CDlgIncomingCall::kProgram}).text,
              testing::MatchesRegex(protocol + " session using .*Velafon.*"));
  EXPECT_TRUE(WaitUntil([&] { return MeasurePitch(bobsRoom.GetHeard(0)) > 0; })) << "No ring.";
  bob.SaveScreenshot({.window = kIncoming}, "incoming_" + protocol);
  bob.Click({.id = IDC_ACCEPT, .window = kIncoming});
  // The rest needs a call with sound both ways, so the test stops here without one.
  ASSERT_TRUE(ann.Shows(kTalkingRow));
  EXPECT_THAT(bob.Find(kTalkingRow).text, HasSubstr("Ann Archer"));
  EXPECT_TRUE(ann.Shows({.id = IDC_OPTIONS, .enabled = false}));

  annsRoom.Speak(kAnnsVoice);
  bobsRoom.Speak(kBobsVoice);
  EXPECT_TRUE(bobsRoom.Hears(kAnnsVoice));
  EXPECT_TRUE(annsRoom.Hears(kBobsVoice));
  EXPECT_TRUE(MeterMoves(ann, IDC_WAVEIN) && MeterMoves(ann, IDC_WAVEOUT));
  ann.SaveScreenshot(kMainWindow, "call_" + protocol);

  // Ann's voice still sounds in her room, so silence at Bob's comes from the muting.
  ann.Click({.id = IDC_MUTE});
  EXPECT_TRUE(bobsRoom.HearsSilence());
  // Her voice stops before the digit is pressed, so that its tones are not mixed with 440.
  annsRoom.Speak(0);
  ann.Click({.id = IDC_SPEAK});
  ann.Click({.id = IDC_MODE_NEXT});
  // The digit 1 is sent as the DTMF pair of 697 and 1209 Hz.
  EXPECT_TRUE(bobsRoom.HearsAfter([&] { ann.Click({.id = IDC_DIGIT_1}); }, {697, 1209},
                                  std::chrono::milliseconds(50)));

  bob.Click(kRow, Press::kRight);
  bob.Click({.text = "Properties"});
  EXPECT_TRUE(bob.Shows({.containing = "Session Type: " + protocol}));
  bob.SaveScreenshot({.window = "Session properties"}, "properties_" + protocol);
  bob.AnswerBox("Direction: Incoming");

  ann.Click({.id = IDC_HANGUP});
  EXPECT_TRUE(bob.DoesNotShow(kRow));
  EXPECT_TRUE(ann.Shows({.id = IDC_OPTIONS, .enabled = true}));
}

TEST_P(TwoPhones, CallsAreRefusedWithdrawnAndEndedByExit) {
  // Only Bob restarts. Ann's program runs through the whole test, so the count of ended calls in
  // her log goes on.
  const auto restartBob = [this](const std::function<void(Options&)>& change) {
    EXPECT_EQ(bob.Process().Stop(), 0);
    bob.Configure(change);
    bob.Start();
  };
  Start();
  CallBob();
  bob.Click({.id = IDC_IGNORE, .window = kIncoming});
  ExpectRefusal(1);

  CallBob();
  EXPECT_TRUE(bob.Shows({.window = kIncoming}));
  // Ann withdraws this call herself. It is the second to end, which is why the next refusal is
  // number 3.
  ann.Key(kMainWindow, "Escape");
  EXPECT_TRUE(bob.DoesNotShow({.window = kIncoming}));
  EXPECT_TRUE(bobsRoom.HearsSilence());

  restartBob([](Options& options) {
    options.AutoIgnoreCalls = true;
    options.AutoIgnoreTimeout = 0;
  });
  CallBob();
  ExpectRefusal(3);

  restartBob([](Options& options) { options.DoNotDisturb = true; });
  CallBob();
  EXPECT_TRUE(bob.Logs("DND mode active - rejecting incoming call"));
  ExpectRefusal(4);

  restartBob([](Options& options) { options.AutoAcceptCalls = true; });
  CallBob();
  ASSERT_TRUE(ann.Shows(kTalkingRow));
  // Leaving during a call asks first: "No" must keep the call, and "Yes" must end both it and the
  // program.
  bob.Click({.id = IDC_EXIT});
  bob.AnswerBox("You are currently in a conversation.", "No");
  EXPECT_TRUE(bob.Shows(kTalkingRow));
  bob.Click({.id = IDC_EXIT});
  bob.AnswerBox("You are currently in a conversation.", "Yes");
  EXPECT_EQ(bob.Process().WaitForExit(), 0);
  EXPECT_TRUE(ann.DoesNotShow(kRow));
}

// GoogleTest allows no dot in a test's name, so the names come from the index. They depend on the
// order of the values, and a third one would need a name of its own.
INSTANTIATE_TEST_SUITE_P(, TwoPhones,
                         testing::Values(Signalling{"H.323", "192.0.2.2"},
                                         Signalling{"SIP", "sip:bob@192.0.2.2"}),
                         [](const auto& test) { return test.index == 0 ? "H323" : "SIP"; });

// The pointer rests on Ann's call until its tip shows, and Bob hangs up.
TEST(CallList, ACallsTipGoesWithItsRow) {
  const TestHost bobsHost;
  SoundRoom annsRoom;
  SoundRoom bobsRoom;
  PhoneProgram ann({.room = &annsRoom});
  PhoneProgram bob({.host = &bobsHost, .room = &bobsRoom});
  bob.Configure([](Options& options) { options.AutoAcceptCalls = true; });
  ann.Launch({});
  bob.Start();
  ann.Dial("sip:bob@192.0.2.2");
  ASSERT_TRUE(ann.Shows(kTalkingRow));
  const QRect row = ann.Find(kTalkingRow).rect;
  // On the caller's name, beside the two marks, whose line is the first if the row has two.
  ann.Desktop().MovePointer(row.topLeft() + QPoint(row.width() / 4, row.height() / 4));
  // Qt shows its tool tips in a widget of this class.
  const Target tip{.kind = "QTipLabel"};
  ASSERT_TRUE(ann.Shows(tip));
  EXPECT_THAT(ann.Find(tip).text, HasSubstr("sip:bob@192.0.2.2"));
  ann.SaveScreenshot(kMainWindow, "call_tip");

  bob.Click({.id = IDC_HANGUP});
  EXPECT_TRUE(ann.DoesNotShow(kRow));
  // The probe keeps Qt from taking the tip down on its own after some seconds: only the phone can.
  EXPECT_TRUE(ann.DoesNotShow(tip)) << "The tip outlives its row.";
  ann.SaveScreenshot(kMainWindow, "call_tip_gone");
}

// Ann calls Bob by H.323 and Carol by SIP, so the conference spans both protocols. Who takes part
// is judged by the pitches in Ann's room.
TEST(Conference, CallsAreJoinedAndExcluded) {
  constexpr int kCarolsVoice = 1100;
  const TestHost bobsHost;
  const TestHost carolsHost("198.51.100.1", "198.51.100.2");
  SoundRoom annsRoom;
  SoundRoom bobsRoom;
  SoundRoom carolsRoom;
  PhoneProgram ann({.room = &annsRoom});
  PhoneProgram bob({.host = &bobsHost, .room = &bobsRoom});
  PhoneProgram carol({.host = &carolsHost, .room = &carolsRoom});
  SetName(bob, "Bob", "Baker");
  for (PhoneProgram* phone : {&ann, &bob, &carol}) {
    phone->Configure([](Options& options) {
      options.AutoAcceptCalls = true;
      options.EnableConferenceMode = true;
    });
    phone->Start();
  }
  bobsRoom.Speak(kBobsVoice);
  carolsRoom.Speak(kCarolsVoice);
  ann.Dial("192.0.2.2");
  ASSERT_TRUE(ann.Shows(kTalkingRow));
  ann.Dial("sip:carol@198.51.100.2");
  // Hearing both pitches also shows that Carol's call is up.
  EXPECT_TRUE(annsRoom.Hears({kBobsVoice, kCarolsVoice}));
  ann.SaveScreenshot(kMainWindow, "conference");

  // With two calls in the list kRow would fit either; Bob's name, set above, tells his apart.
  const Target bobsRow{.containing = "Bob", .kind = "Row"};
  ann.Click(bobsRow, Press::kRight);
  ann.Click({.text = "Exclude from Conference"});
  EXPECT_TRUE(annsRoom.Hears(kCarolsVoice));
  // A double click on the excluded call brings it back.
  ann.Click(bobsRow, Press::kDouble);
  EXPECT_TRUE(annsRoom.Hears({kBobsVoice, kCarolsVoice}));

  const auto chooseForAll = [&](const std::string& item) {
    // The target has neither kind nor text, so the point is counted from the list and not from one
    // of its rows.
    ann.ClickAt({.id = IDC_RESPONDENTS}, {100, 90}, Press::kRight);
    ann.Click({.text = item});
  };
  chooseForAll("Exclude All from Conference");
  EXPECT_TRUE(annsRoom.HearsSilence());
  chooseForAll("Join All to Conference");
  EXPECT_TRUE(annsRoom.Hears({kBobsVoice, kCarolsVoice}));
  chooseForAll("Hangup All");
  // kRow fits any call, so this waits for both to go.
  EXPECT_TRUE(ann.DoesNotShow(kRow));
}

}  // namespace
}  // namespace velafon::test
