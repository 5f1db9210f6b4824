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
#include "app/main_window/control_ids.h"
#include "asn1/built_in_modules.h"
#include "tests/app/support/widgets.h"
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

// A call's address and status, and the address book's names and addresses, shown in the real
// windows for the screenshots.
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
  phone.Click({.text = "OK", .window = "Respondent"});
  ASSERT_TRUE(phone.Shows({.containing = "person009998", .kind = "Row", .window = "Address Book"}));
  phone.SaveScreenshot({.window = "Address Book"}, Named("address_book"));
}

INSTANTIATE_TEST_SUITE_P(Fonts, WindowTexts,
                         testing::Values(FontSize{"Default", 96, ""},
                                         FontSize{"AQuarterLarger", 120, "_125"}),
                         [](const testing::TestParamInfo<FontSize>& font) {
                           return std::string(font.param.name);
                         });

}  // namespace
}  // namespace velafon::test
