// The windows' texts in the real program on a desktop with a window manager, at the default font
// and a quarter larger.

#include <algorithm>
#include <climits>
#include <string>

#include <QFont>
#include <QFontMetrics>
#include <gtest/gtest.h>

#include "app/address_book/dlg_address_book.h"
#include "app/address_book/respondent_pages.h"
#include "app/directory/dlg_ils_directory.h"
#include "app/main_window/control_ids.h"
#include "app/options/page_h323.h"
#include "asn1/built_in_modules.h"
#include "directory/ldap/ldap_port.h"
#include "tests/app/support/widgets.h"
#include "tests/directory/support/slapd.h"
#include "tests/h323/ras/support/scripted_gatekeeper.h"
#include "tests/sip/support/sipp.h"
#include "tests/support/core_services.h"
#include "tests/system/support/phone_program.h"

namespace velafon::test {
namespace {

/// The window manager's bar above a window. It begins with the window's icon and ends with three
/// buttons, each about as wide as the bar is high.
constexpr int kTitleBarHeight = 20;
constexpr int kButtons = 3;
/// The theme draws the letters of the active window's title in white on blue.
constexpr int kLeastTitleInk = 0xE0;

struct FontSize {
  const char* name;
  /// The text scaling of the desktop, as dots per inch.
  int dpi;
  /// Of the screenshots.
  const char* suffix;
};

/// Fonts are measured here too.
class WindowTexts : public testing::TestWithParam<FontSize>,
                    public Widgets,
                    protected CoreServices {
 protected:
  WindowTexts() : phone({.environment = {"QT_FONT_DPI=" + std::to_string(GetParam().dpi)}}) {}

  static std::string Named(const std::string& picture) {
    return "window_texts_" + picture + GetParam().suffix;
  }

  /// How wide the title of that window is drawn, once it is the active one and painted; its
  /// screenshot is saved under that name.
  int MeasureTitle(const Target& window, const std::string& picture) {
    EXPECT_TRUE(WaitUntil([&] {
      const std::vector<ScreenElement> found = phone.FindAll(window);
      return !found.empty() && found.front().focused;
    })) << window;
    phone.SaveScreenshot(window, Named(picture));
    const QRect frame = phone.Find(window).rect;
    const QImage screen = phone.Desktop().Grab();
    int left = INT_MAX;
    int right = INT_MIN;
    for (int y = frame.top() - kTitleBarHeight; y < frame.top(); ++y) {
      for (int x = frame.left() + kTitleBarHeight; x <= frame.right() - kButtons * kTitleBarHeight;
           ++x) {
        if (qGray(screen.pixel(x, y)) >= kLeastTitleInk) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
      }
    }
    return std::max(0, right - left + 1);
  }

  /// Where the window of that title is on the screen, without its frame.
  QRect WindowRect(const std::string& title) {
    for (const ScreenElement& element : phone.FindAll({.window = title})) {
      if (element.isWindow) {
        return element.rect;
      }
    }
    ADD_FAILURE() << "no window \"" << title << '"';
    return {};
  }

  PhoneProgram phone;
};

// A box with a short text has its title whole: as wide, for its letters, as the main window's
// title is for its own, which has all the room it needs.
TEST_P(WindowTexts, ABoxShowsItsTitleWhole) {
  LoadBuiltInASN1Modules();
  ScriptedGatekeeper gatekeeper;
  phone.Configure([&](Options& options) {
    options.UseGatekeeper = options.UseGatekeeperPhone = true;
    options.GatekeeperAddress = {.address = gatekeeper.GetAddress().address};
    options.GatekeeperPhone = "1001";
  });
  phone.Start();
  const int programName = MeasureTitle(kMainWindow, "main_window");
  ASSERT_GT(programName, 20) << "the main window's title is not where it was looked for";
  ASSERT_TRUE(WaitUntil([&] { return gatekeeper.Knows("E:1001"); }));
  gatekeeper.Send(RecordedRASMessage("gk-drop.02.unregistrationRequest", 2),
                  gatekeeper.Last(RASMessageType::kRegistrationRequest).sender);
  ASSERT_TRUE(phone.Shows({.text = "Unregistered", .kind = "QLabel"}));
  constexpr char kCaption[] = "Gatekeeper Registration";
  const int caption = MeasureTitle({.kind = "QMessageBox", .window = kCaption}, "box");
  // The window manager's letters, in proportion to those of a bold face.
  QFont bold;
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  const double expected =
      programName * metrics.horizontalAdvance(kCaption) / metrics.horizontalAdvance("Velafon");
  EXPECT_GE(caption, 0.9 * expected) << "the box's title is cut; \"Velafon\" took " << programName;
  phone.AnswerBox("Unregistered");
}

// A call's address and status, a person's pages, and the address book's names and addresses, shown
// in the real windows for the screenshots.
TEST_P(WindowTexts, ACallAndThePeopleAreListed) {
  Sipp peer(SippScenario().Answer().ExpectBye());
  phone.Start();
  phone.Dial(peer.GetURL());
  ASSERT_TRUE(phone.Shows({.id = IDC_RESPONDENTS, .containing = "Operational", .kind = "Row"}));
  phone.SaveScreenshot(kMainWindow, Named("call"));
  phone.Click({.id = IDC_HANGUP, .enabled = true});
  EXPECT_TRUE(peer.Succeeds());

  phone.Click({.id = IDC_ADDRESSBOOK});
  phone.Click({.id = CDlgAddressBook::kAdd, .window = "Address Book"});
  phone.Type({.id = CPropPageRespondentGeneral::kFullName, .window = "Respondent"},
             "Family009998 Given009998");
  phone.Type({.id = CPropPageRespondentGeneral::kNickName, .window = "Respondent"}, "person009998");
  for (const char* page : {"General", "H.323", "SIP", "ILS"}) {
    phone.Click({.text = page, .kind = "Tab", .window = "Respondent"});
    EXPECT_TRUE(
        phone.Shows({.text = page, .kind = "Tab", .window = "Respondent", .checked = true}));
    std::string name = std::string("respondent_") + page;
    std::ranges::replace(name, '.', '_');
    phone.SaveScreenshot({.window = "Respondent"}, Named(name));
  }
  phone.Click({.text = "OK", .window = "Respondent"});
  ASSERT_TRUE(phone.Shows({.containing = "person009998", .kind = "Row", .window = "Address Book"}));
  phone.SaveScreenshot({.window = "Address Book"}, Named("address_book"));
}

// A call's row while it rings and while it talks, for a long address and a short one, in the real
// window for the screenshots.
TEST_P(WindowTexts, ACallsRowRingsAndTalks) {
  const SippScenario ringsUntilCancelled = SippScenario()
                                               .ExpectInvite()
                                               .RespondToInvite("180 Ringing")
                                               .Expect("CANCEL")
                                               .Respond()
                                               .RespondToInvite("487 Request Terminated")
                                               .Expect("ACK");
  const SippScenario talks = SippScenario().Answer().ExpectBye();
  const Target row{.id = IDC_RESPONDENTS, .kind = "Row"};
  phone.Start();
  const struct {
    const SippScenario& peer;
    const char* status;
    const char* picture;
  } kStages[] = {{ringsUntilCancelled, "Ringing", "ringing"}, {talks, "Operational", "talking"}};
  for (const std::string user : {"someone.with.a.long.name", "ann"}) {
    for (const auto& [scenario, status, picture] : kStages) {
      Sipp peer(scenario);
      phone.Dial("sip:" + user + "@127.0.0.1:5070");
      ASSERT_TRUE(phone.Shows({.id = IDC_RESPONDENTS, .containing = status, .kind = "Row"}));
      phone.SaveScreenshot(kMainWindow, Named((user == "ann" ? "short_call_" : "long_call_") +
                                              std::string(picture)));
      phone.Click({.id = IDC_HANGUP, .enabled = true});
      EXPECT_TRUE(peer.Succeeds()) << user << ' ' << status;
      EXPECT_TRUE(phone.DoesNotShow(row));
    }
  }
}

// The boxes that tell of a failed listing and of a failed call from the directory browser stand
// over the browser, and a person's dial strings are shown whole.
TEST_P(WindowTexts, TheBrowsersBoxesStandOverItAndAPersonIsShownWhole) {
  using Browser = CDlgILSDirectory;
  constexpr char kBrowser[] = "ILS Directory Browser";
  constexpr char kPerson[] = "Person properties";
  ILSServer directory;
  // Nothing answers H.323 calls at that address.
  directory.AddPerson("someone.with.a.long.name@host.example.org", "10.0.0.1",
                      "sappid: ms-netmeeting\nsprotid: h323\ngivenname: Someone\nsurname: Long\n");
  phone.Start();
  phone.Click({.id = IDC_ADDRESSBOOK});
  phone.Click({.id = CDlgAddressBook::kDirectory, .window = "Address Book"});
  const auto expectOverTheBrowser = [&](const std::string& containing, const std::string& picture) {
    const Target box{.kind = "QMessageBox", .window = "Velafon"};
    ASSERT_TRUE(phone.Shows({.containing = containing, .kind = "QLabel"}));
    phone.SaveScreenshot({.window = kBrowser}, Named(picture));
    const QPoint offCentre = phone.Find(box).rect.center() - WindowRect(kBrowser).center();
    // Qt centres the box's frame, whose title bar the window manager adds, on the browser's.
    EXPECT_LE(offCentre.manhattanLength(), 2 * kTitleBarHeight)
        << "\"" << containing << "\" is not centred on the browser";
    phone.AnswerBox(containing);
  };
  // Nothing listens there.
  phone.Type({.id = Browser::kServer, .window = kBrowser}, "localhost");
  phone.Type({.id = Browser::kPort, .window = kBrowser}, "9");
  phone.Click({.id = Browser::kRefresh, .window = kBrowser});
  expectOverTheBrowser("Directory refresh failed", "directory_refresh_failed");

  phone.ClickUntilShows(
      {.id = Browser::kUseDefault, .window = kBrowser},
      {.id = Browser::kPort, .text = std::to_string(kLDAPPort), .window = kBrowser});
  phone.Click({.id = Browser::kRefresh, .window = kBrowser});
  const Target entry{.containing = "|Someone|Long|", .kind = "Row", .window = kBrowser};
  phone.Click(entry, PhoneProgram::Press::kDouble);
  ASSERT_TRUE(phone.Shows(
      {.text = "ils:someone.with.a.long.name@host.example.org:localhost:389", .window = kPerson}));
  phone.SaveScreenshot({.window = kPerson}, Named("person_properties"));
  phone.ClickUntil({.text = "OK", .window = kPerson},
                   [&] { return phone.FindAll({.window = kPerson}).empty(); });

  phone.Click(entry);
  phone.Click({.id = Browser::kCall, .window = kBrowser});
  expectOverTheBrowser("Call failed", "directory_call_failed");
}

// The options pages of the protocols and the directory, and the advanced H.323 options, for the
// screenshots.
TEST_P(WindowTexts, TheAdvancedH323OptionsAreShown) {
  constexpr char kSheet[] = "Velafon Options";
  constexpr char kAdvanced[] = "Advanced H.323 Options";
  phone.Start();
  phone.Click({.id = IDC_OPTIONS, .window = "Velafon"});
  for (const char* page : {"SIP", "ILS Directory", "H.323"}) {
    phone.Click({.text = page, .kind = "Tab", .window = kSheet});
    EXPECT_TRUE(phone.Shows({.text = page, .kind = "Tab", .window = kSheet, .checked = true}));
    std::string name = std::string("options_") + page;
    std::ranges::replace_if(
        name, [](char c) { return c == ' ' || c == '.'; }, '_');
    phone.SaveScreenshot({.window = kSheet}, Named(name));
  }
  phone.Click({.id = CPropPageOptionsH323::kAdvanced, .window = kSheet});
  ASSERT_TRUE(phone.Shows({.text = "Enforce audio open in", .window = kAdvanced}));
  phone.SaveScreenshot({.window = kAdvanced}, Named("advanced_h323"));
  phone.Click({.text = "Cancel", .window = kAdvanced});
  EXPECT_TRUE(phone.DoesNotShow({.window = kAdvanced}));
}

INSTANTIATE_TEST_SUITE_P(Fonts, WindowTexts,
                         testing::Values(FontSize{"Default", 96, ""},
                                         FontSize{"AQuarterLarger", 120, "_125"}),
                         [](const testing::TestParamInfo<FontSize>& font) {
                           return std::string(font.param.name);
                         });

}  // namespace
}  // namespace velafon::test
