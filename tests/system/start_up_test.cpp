/*
 * Runs the real phone as its own process and checks how it starts, refuses to start, hands over to
 * a running phone and ends. Failures before any window are judged by RunOffscreen from the exit
 * status and standard error; the rest is worked on a screen through PhoneProgram, whose waiting
 * checks set the pace of each scenario. Settings must be written before the start that is to read
 * them, and peers must hold their port before the phone calls them. Ports are fixed, 5060 for the
 * phone's SIP, 5070 for its peer and 1720 for H.323, so two tests on one network would collide.
 */
#include <array>
#include <csignal>

#include <gmock/gmock.h>

#include "app/address_book/address_book.h"
#include "app/main_window/control_ids.h"
#include "core/profile.h"
#include "platform/phone_messages.h"
#include "platform/socket.h"
#include "tests/app/skin/skin_library.h"
#include "tests/sip/support/scripted_sip_peer.h"
#include "tests/support/paths.h"
#include "tests/support/scratch_files.h"
#include "tests/system/support/answered_registrar.h"
#include "tests/system/support/phone_program.h"

namespace velafon::test {
namespace {

using testing::HasSubstr;
using Press = PhoneProgram::Press;

const Target kRow{.kind = "Row"};

// Waits for the program to end, so it suits only arguments with which the phone ends by itself.
// The "dummy" sound driver keeps a machine without sound hardware from failing earlier than the
// case under test.
ProgramResult RunOffscreen(std::vector<std::string> arguments, const std::string& sound = "dummy") {
  arguments.insert(arguments.begin(), BuildPath("velafon"));
  return RunProgram(arguments,
                    {.environment = {"QT_QPA_PLATFORM=offscreen", "SDL_AUDIODRIVER=" + sound}});
}

// Arguments for sipp's built-in answering scenario. With -m it exits by itself after that many
// calls, so a test can wait for its exit and take status 0 as proof that the calls ran through to
// their end.
std::vector<std::string> Sipp(int calls) {
  return {"sipp",    "-sn", "uas", "-i", "127.0.0.1", "-p", "5070", "-m", std::to_string(calls),
          "-nostdin"};
}

TEST(StartUp, WhatPreventsItIsSaidOnStandardError) {
  // Holds H.323's port through the whole test. The case without arguments fails because of it,
  // while the others must still name their own cause.
  Socket otherClient;
  ASSERT_EQ(otherClient.Open(SocketType::kStream), 0);
  ASSERT_EQ(otherClient.Bind(IPAddressPortToSockaddr({.port = 1720})), 0);
  ASSERT_EQ(otherClient.Listen(1), 0);
  // Each case pairs arguments with a piece of the expected message. 70000 is above 65535, the
  // highest port. The long address has 15 characters of prefix and 241 letters, 256 in all, just
  // one over the limit of 255.
  const std::pair<std::vector<std::string>, std::string> kCases[] = {
      {{"-platform", "xcb"},
       "Invalid key platform specified.\nDo you want to open Velafon command"},
      {{"-p", "70000"}, "Invalid parameter /p specified."},
      {{"-callto", "a+secure=true"}, "Invalid /callto parameter specified\nError(8): "},
      {{"nonsense"}, "Address \"nonsense\" supplied in the command line is invalid."},
      {{"H323:GK:H323ID:" + std::string(241, 'a')}, "more than 255 characters"},
      {{}, "Another H.323 client is already running"},
  };
  for (const auto& [arguments, message] : kCases) {
    const ProgramResult result = RunOffscreen(arguments);
    EXPECT_EQ(result.status, 1) << message;
    EXPECT_THAT(result.errors, HasSubstr(message));
  }
  // Port 1720 is still taken here, and the missing sound device must be reported all the same.
  EXPECT_THAT(RunOffscreen({}, "pulseaudio").errors, HasSubstr("No Input sound device!"));
  EXPECT_EQ(RunOffscreen({"-h"}).status, 0);
}

/// Asks the phone for its options until it answers them, as a proxy that checks on it does.
testing::AssertionResult AnswersOptions() {
  Socket peer;
  EXPECT_EQ(peer.Open(SocketType::kDatagram), 0);
  EXPECT_EQ(peer.Bind(IPAddressPortToSockaddr({INADDR_LOOPBACK, 5070})), 0);
  const SIPText options = PeerRequest("OPTIONS");
  std::array<uint8_t, 4096> buffer{};
  const bool answered = WaitUntil([&] {
    // The request is sent anew at each try, since a datagram that arrives before the phone has
    // opened its port is lost.
    peer.SendTo(AsBytes(options.text), IPAddressPortToSockaddr({INADDR_LOOPBACK, 5060}));
    sockaddr_in sender{};
    const TransferResult got = peer.ReceiveFrom(buffer, sender);
    // A SIP response begins with the version and a request with its method, so this prefix lets
    // nothing but a response count as the answer.
    return got.error == 0 && AsText(ByteView(buffer).first(got.size)).starts_with("SIP/2.0 ");
  });
  return answered ? testing::AssertionSuccess()
                  : testing::AssertionFailure() << "No OPTIONS was answered";
}

// A sound server that hangs holds up neither the window nor the answers to peers.
TEST(StartUp, GoesOnWhileTheSoundServerIsStopped) {
  // Declared before the phone, so that it outlives the phone that refers to it.
  SoundRoom room;
  room.Freeze(true);
  PhoneProgram phone({.room = &room});
  // Launch does not wait for the window, so the answer to OPTIONS is checked on its own before the
  // window is.
  phone.Launch({});
  EXPECT_TRUE(AnswersOptions());
  EXPECT_TRUE(phone.Shows(kMainWindow));
  room.Freeze(false);
  EXPECT_EQ(phone.Process().Stop(), 0);
}

// The devices that the stopped server names at last are checked as at any start.
TEST(StartUp, AMissingMicrophoneIsToldWhenTheSoundServerGoesOn) {
  SoundRoom room;
  room.RemoveMicrophone();
  room.Freeze(true);
  PhoneProgram phone({.room = &room});
  // Start returns once the main window shows, while the server is still stopped. The box can
  // therefore come only after the server goes on, and closing it ends the program with status 1.
  phone.Start();
  room.Freeze(false);
  phone.AnswerBox("No Input sound device!");
  EXPECT_EQ(phone.Process().WaitForExit(), 1);
}

TEST(StartUp, AnErrorIsShownInABox) {
  PhoneProgram phone;
  // This run is expected to end at the box, so Launch is used, which does not wait for a main
  // window.
  phone.Launch({"nonsense"});
  phone.AnswerBox("supplied in the command line is invalid", "No");
  EXPECT_EQ(phone.Process().WaitForExit(), 1);
}

TEST(StartUp, TheAddressIsDialledAndASignalHangsUp) {
  PeerProgram sipp(Sipp(1));
  ASSERT_TRUE(sipp.WaitForUdpPort(5070));
  PhoneProgram phone;
  phone.Start({"sip:service@127.0.0.1:5070"});
  EXPECT_TRUE(phone.Shows({.containing = "Operational", .kind = "Row"}));
  // The call is seen to be up before the signal is sent. sipp waits for the BYE that ends its one
  // call, so its status 0 below shows that the phone hung up before it left.
  phone.Process().Signal(SIGINT);
  EXPECT_EQ(phone.Process().WaitForExit(), 0);
  EXPECT_EQ(sipp.WaitForExit(), 0);
}

TEST(StartUp, ASecondStartHandsItsAddressOver) {
  PeerProgram sipp(Sipp(1));
  ASSERT_TRUE(sipp.WaitForUdpPort(5070));
  const TestHost host;
  // Bob runs on a host of his own, so his ports do not clash with those of the phone that calls
  // him.
  PhoneProgram bob({.host = &host});
  bob.Configure([](Options& options) { options.AutoAcceptCalls = true; });
  bob.Start();
  PhoneProgram phone;
  phone.Start();

  // Status 0 means that the second start passed the address on and ended; the row then appears in
  // the phone that was already running.
  EXPECT_EQ(phone.RunAgain({"sip:service@127.0.0.1:5070"}).status, 0);
  EXPECT_TRUE(phone.Shows({.containing = "Operational", .kind = "Row"}));
  EXPECT_EQ(phone.RunAgain({"-callto", "callto:" + host.GetAddress(), "-d"}).status, 0);
  EXPECT_TRUE(bob.Shows(kRow));
  // sipp ends only when its call is hung up, so the hand-over with -d must have ended the first
  // call. One row came with each call and one went, which leaves the single row checked next.
  EXPECT_EQ(sipp.WaitForExit(), 0);
  EXPECT_EQ(phone.FindAll(kRow).size(), 1);
}

// A second start while the first phone waits for its last answers, on its way out, is not handed
// to it: the running phone would drop it.
TEST(StartUp, ASecondStartBesideAnExitingPhoneSaysThatOneRuns) {
  // Must hold its port before the phone starts, as the phone registers by itself.
  AnsweredRegistrar registrar;
  PhoneProgram phone;
  phone.Configure([](Options& options) { RegisterWithProxy(options); });
  phone.Start();
  registrar.Answer(registrar.Await(), "200 OK");  // the removal of the bindings
  registrar.Answer(registrar.Await(), "200 OK");
  ASSERT_TRUE(phone.Logs("Proxy registration succeeded"));
  phone.Process().Signal(SIGINT);
  // A Contact of "*" removes all bindings. The request is left unanswered until the second start
  // has been judged, which keeps the first phone on its way out for that long.
  const SIPText removal = registrar.Await();
  ASSERT_EQ(removal.Header("Contact"), "*");

  const ProgramResult second = phone.RunAgain({});
  EXPECT_EQ(second.status, 1);
  EXPECT_THAT(second.errors, HasSubstr("Another H.323 client is already running"));
  registrar.Answer(removal, "200 OK");
  EXPECT_EQ(phone.Process().WaitForExit(), 0);
}

// SIP's ports are the first phone's; the second goes on with H.323 alone.
TEST(StartUp, ASecondPhoneSaysThatItHasNoSIP) {
  PhoneProgram first;
  first.Start();
  PhoneProgram second;
  // Both phones share one network, so the second needs another H.323 port than 1720. It has its
  // own folders, message socket included, and so runs beside the first without handing over to it.
  second.Start({"-p", "1721"});
  constexpr std::string_view kNoSIP = "SIP is off: TCP port 5060 and UDP port 5060 are taken";
  EXPECT_TRUE(second.Process().WaitForOutput(kNoSIP));
  EXPECT_TRUE(second.Logs(kNoSIP));
  EXPECT_THAT(first.Process().GetErrors(), testing::Not(HasSubstr(" is off: ")));

  // A SIP dial is refused at once with its cause, and nothing claims to have been sent.
  const std::pair<std::string, std::string> kDials[] = {
      {"sip:bob@127.0.0.1:5070", "Dial failed: SIP over UDP is off: port 5060 is taken"},
      {"sip:bob@127.0.0.1:5070;transport=tcp",
       "Dial failed: SIP over TCP is off: port 5060 is taken"},
  };
  for (const auto& [address, refusal] : kDials) {
    second.Dial(address);
    ASSERT_TRUE(second.Shows({.containing = refusal, .kind = "QLabel"})) << address;
    if (address == kDials[0].first) {
      second.SaveScreenshot({.containing = refusal, .kind = "QLabel"}, "sip_off_dial");
    }
    // The refusal is closed before the next address is dialled, and a refused dial must leave no
    // row behind.
    second.AnswerBox(refusal);
    EXPECT_TRUE(second.DoesNotShow(kRow));
  }
  // Waiting for this line first makes sure that the log already covers the dials; otherwise the
  // check for absent text below could pass too early.
  ASSERT_TRUE(second.Logs("SIP session creation failed"));
  EXPECT_THAT(second.GetLog(), testing::Not(HasSubstr("CreateBinData() confirmed")));
}

// As on a bare X session: a sanitizer build reports only the phone's own leaks.
TEST(StartUp, EndsCleanlyWithoutASessionBus) {
  // A name without a value takes the variable away, including the "disabled:" that PhoneProgram
  // sets by default.
  PhoneProgram phone({.environment = {"DBUS_SESSION_BUS_ADDRESS"}});
  phone.Start();
  phone.Click({.id = IDC_EXIT});
  EXPECT_EQ(phone.Process().WaitForExit(), 0);
}

TEST(StartUp, WhatTheUserLeftComesBackAfterARestart) {
  PhoneProgram phone;
  // The profile and the address book are written before the first start. A failed ASSERT in here
  // leaves only this function, and the test goes on.
  phone.InItsFolders([] {
    WriteProfileString("SpeedDial", "Key-1", "Bob");
    CRespondent bob;
    bob.FullName = "Bob";
    CAddressBook book;
    ASSERT_TRUE(book.AddRecord(bob, nullptr) && book.Save());
  });
  phone.Start();
  phone.SaveScreenshot(kMainWindow, "main_window");
  phone.Dial("sip:nobody@127.0.0.1:9");
  EXPECT_TRUE(phone.Shows(kRow));
  // Clicks reach the window later than the probe answers, so each must be seen to have taken
  // effect before the next step, and before the exit that saves them.
  phone.Click({.id = IDC_MODE_NEXT});
  ASSERT_TRUE(phone.Shows({.id = IDC_MODE_PREV}));
  const QRect before = phone.Find(kMainWindow).rect;
  // The window is dragged by (150, 70), so from (100, 50), for example, it must come to (250, 120)
  // with its size unchanged, and be there again after the restart.
  const QRect place = before.translated(150, 70);
  phone.Drag(kMainWindow, {200, 190}, {150, 70});
  ASSERT_TRUE(WaitUntil([&] { return phone.Find(kMainWindow).rect == place; }));
  EXPECT_EQ(phone.Process().Stop(), 0);

  // The same object starts again in the same folders, which is how the mode, the address and the
  // place can come back.
  phone.Start();
  EXPECT_TRUE(phone.Shows({.id = IDC_MODE_PREV}));
  EXPECT_TRUE(phone.Shows({.id = IDC_ADDRESS, .text = "sip:nobody@127.0.0.1:9"}));
  EXPECT_TRUE(WaitUntil([&] { return phone.Find(kMainWindow).rect == place; }));
  phone.SaveScreenshot(kMainWindow, "dial_pad");
  // With ctrl held, the digit puts its stored speed dial in the address box. Bob's record has a
  // name but no address, hence the box that follows.
  phone.Click({.id = IDC_DIGIT_1}, Press::kLeft, "ctrl");
  EXPECT_TRUE(phone.Shows({.id = IDC_ADDRESS, .text = "Bob"}));
  phone.AnswerBox("invalid address", "No");
  phone.Click({.id = IDC_ADDRESSBOOK});
  EXPECT_TRUE(phone.Shows({.containing = "Bob", .kind = "Row"}));

  // The request goes through the phone's message socket, which is found only while its folders are
  // the test's.
  phone.InItsFolders([] { EXPECT_TRUE(SendCloseRequest()); });
  EXPECT_EQ(phone.Process().WaitForExit(), 0);
}

TEST(StartUp, WithoutATrayTheWindowIsOnlyMinimised) {
  PhoneProgram phone;
  phone.Start();
  // The id is taken while the window still shows, since a hidden window can no longer be found by
  // its target.
  const std::string window = std::to_string(phone.Find(kMainWindow).windowId);
  phone.Key(kMainWindow, "Escape");
  EXPECT_TRUE(phone.DoesNotShow(kMainWindow));
  phone.Desktop().Input({"windowactivate", window});
  phone.Key(kMainWindow, "alt+F4");
  EXPECT_EQ(phone.Process().WaitForExit(), 0);
}

TEST(Tray, BringsTheWindowBackAndHasAMenu) {
  const Target icon{.kind = "QSystemTrayIconSys"};
  PhoneProgram phone;
  // The tray has to be there before the phone starts.
  phone.Desktop().StartTray();
  phone.Start();
  phone.Key(kMainWindow, "Escape");
  EXPECT_TRUE(phone.DoesNotShow(kMainWindow));
  phone.Click(icon, Press::kDouble);
  EXPECT_TRUE(phone.Shows(kMainWindow));

  phone.Click(icon, Press::kRight);
  phone.Click({.text = "Do Not Disturb"});
  // Choosing the entry closed the menu, so it is opened again to see the tick, this time with the
  // left button.
  phone.Click(icon);
  EXPECT_TRUE(phone.Shows({.text = "Do Not Disturb", .checked = true}));
  phone.SaveScreenshot({.kind = "QMenu"}, "tray_menu");
  phone.Click({.text = "Exit", .kind = "MenuItem"});
  EXPECT_EQ(phone.Process().WaitForExit(), 0);
}

TEST(PictureSkin, LoadsSwitchesModesAndDrags) {
  PhoneProgram phone;
  const std::string skin = MakePictureSkin();
  phone.Configure([&](Options& options) {
    options.UseSkin = true;
    options.SkinDllFileName = skin;
  });
  // Looks at the pixel at (3, 3) of the element and grabs anew until the colour is about right,
  // because painting follows a click with some delay.
  const auto showsColor = [&](const Target& target, const QColor& color) {
    return WaitUntil([&] { return IsAbout(phone.Grab(target).pixelColor(3, 3), color); });
  };
  phone.Start();
  EXPECT_TRUE(showsColor(kMainWindow, Qt::blue));
  phone.Click({.id = IDC_MUTE});
  EXPECT_TRUE(showsColor({.id = IDC_SPEAK}, Qt::red));
  phone.Drag(kMainWindow, {150, 100}, {200, 100});
  phone.Click({.id = IDC_MODE_NEXT});
  EXPECT_TRUE(showsColor(kMainWindow, Qt::green));
  phone.SaveScreenshot(kMainWindow, "picture_skin_mode_1");
  // The drag went by (200, 100), which fits a window that began at (0, 0) and kept its top left
  // corner through the change of mode.
  EXPECT_EQ(phone.Find(kMainWindow).rect, QRect(200, 100, 200, 80));
  EXPECT_EQ(phone.Process().Stop(), 0);

  // Only the first 700 bytes are kept, which the phone must refuse as a wrong version. After the
  // box it goes on with the window at its size without a skin.
  WriteTestFile(skin, ReadTestFile(skin).substr(0, 700));
  phone.Start();
  phone.SaveScreenshot({.containing = "Skin version is invalid.", .kind = "QLabel"}, "old_skin");
  phone.AnswerBox("Skin version is invalid.");
  EXPECT_EQ(phone.Find(kMainWindow).rect.size(), QSize(430, 203));
}

}  // namespace
}  // namespace velafon::test
