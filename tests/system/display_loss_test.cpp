/*
 * Makes the display vanish under the running phone program and then reads back what it left in its
 * folders. Both tests add a person to the address book and dial before the loss; one has no call
 * left by then, the other has a SIP and an H.323 call up. The fixture holds the steps they share,
 * and the files are read after the phone has exited.
 */
#include <string>
#include <string_view>
#include <vector>

#include <gmock/gmock.h>

#include "app/address_book/address_book.h"
#include "app/address_book/dlg_address_book.h"
#include "app/address_book/respondent_pages.h"
#include "app/main_window/control_ids.h"
#include "app/main_window/window_state.h"
#include "tests/sip/support/sipp.h"
#include "tests/system/support/phone_program.h"

namespace velafon::test {
namespace {

using testing::HasSubstr;
using testing::IsSupersetOf;
using testing::Not;

// Matches a call's row in the main window; the tests use it to tell whether a phone has a call.
const Target kRow{.id = IDC_RESPONDENTS, .kind = "Row", .window = "Velafon"};
constexpr char kAdded[] = "Carol Added";

// As when the ssh connection that carries the display drops, or the display server restarts:
// what the user did since the start is kept, with or without calls.
class DisplayLoss : public testing::Test {
 protected:
  void AddToAddressBook() {
    phone.Click({.id = IDC_ADDRESSBOOK});
    phone.Click({.id = CDlgAddressBook::kAdd, .window = "Address Book"});
    phone.Type({.id = CPropPageRespondentGeneral::kFullName, .window = "Respondent"}, kAdded);
    phone.Type({.id = CPropPageRespondentGeneral::kNickName, .window = "Respondent"}, "carol");
    phone.Click({.text = "OK", .window = "Respondent"});
    // Waiting for the row makes sure the entry was taken before the test goes on.
    ASSERT_TRUE(phone.Shows({.containing = kAdded, .kind = "Row", .window = "Address Book"}));
  }

  void LoseTheDisplay(std::string_view screenshot) {
    // The screenshot needs the display, so it comes first.
    phone.SaveScreenshot(kMainWindow, screenshot);
    phone.Desktop().Vanish();
    // The phone must end by itself with status 1; a crash would give another status.
    EXPECT_EQ(phone.Process().WaitForExit(), 1);
    EXPECT_THAT(phone.Process().GetErrors(), HasSubstr("The X11 connection broke"));
    EXPECT_THAT(phone.Process().GetErrors(), Not(HasSubstr("Sanitizer")));
  }

  void ExpectKept(const std::vector<std::string>& dialled) const {
    phone.InItsFolders([&] {
      // The history may hold more than the dialled addresses, and their order does not matter.
      EXPECT_THAT(WindowState::Load().history, IsSupersetOf(dialled));
      CAddressBook book;
      ASSERT_TRUE(book.Load());
      EXPECT_NE(book.FindRecordByName(kAdded, true), nullptr);
    });
  }

  PhoneProgram phone;
};

TEST_F(DisplayLoss, WithNoCallUpKeepsTheAddressBookAndTheHistory) {
  Sipp sipPeer(SippScenario().Answer().Bye());
  phone.Start();
  AddToAddressBook();
  phone.Dial(sipPeer.GetURL());
  EXPECT_TRUE(sipPeer.Succeeds()) << "The call came and was ended";
  // The call's row must be gone first, or the display would be lost with a call still up.
  ASSERT_TRUE(phone.DoesNotShow(kRow));

  LoseTheDisplay("display_loss_idle");
  ExpectKept({sipPeer.GetURL()});
}

TEST_F(DisplayLoss, EndsTheCallsAndKeepsWhatTheWindowKeeps) {
  Sipp sipPeer(SippScenario().Answer().ExpectBye());
  // The H.323 peer is a second phone program, so it runs on a host with its own ports and
  // addresses.
  const TestHost host;
  PhoneProgram h323Peer({.host = &host});
  h323Peer.Configure([](Options& options) { options.AutoAcceptCalls = true; });
  h323Peer.Start();
  phone.Start();
  AddToAddressBook();
  phone.Dial(sipPeer.GetURL());
  phone.Dial(host.GetAddress());
  // Both calls must be up before the loss, since the test then looks for the end of each at its
  // peer.
  ASSERT_TRUE(WaitUntil(
      [&] { return phone.FindAll({.containing = "Operational", .kind = "Row"}).size() == 2; }));
  ASSERT_TRUE(h323Peer.Shows(kRow));

  LoseTheDisplay("display_loss_in_calls");
  EXPECT_TRUE(sipPeer.Succeeds()) << "The BYE came";
  EXPECT_TRUE(h323Peer.DoesNotShow(kRow));
  EXPECT_TRUE(h323Peer.Logs("RELEASE COMPLETE received."));
  ExpectKept({sipPeer.GetURL(), host.GetAddress()});
}

}  // namespace
}  // namespace velafon::test
