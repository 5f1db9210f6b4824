// The address book and the directory browser of the real program, worked by mouse and keyboard,
// with a real phone at the other end.

#include <algorithm>

#include <gmock/gmock.h>

#include "app/address_book/dlg_address_book.h"
#include "app/address_book/respondent_pages.h"
#include "app/directory/dlg_ils_directory.h"
#include "app/main_window/control_ids.h"
#include "directory/ldap/ldap_port.h"
#include "tests/directory/support/slapd.h"
#include "tests/system/support/phone_program.h"

namespace velafon::test {
namespace {

using Book = CDlgAddressBook;
using Browser = CDlgILSDirectory;

// Ann enters Bob in her address book by hand and calls him by his nickname, then finds him in the
// directory, saves him from there and calls him again. Bob's phone runs on a host of its own,
// answers by itself and lists itself in the directory on Ann's host. It is one chain of steps: the
// browser is opened from the address book, and what it saves is looked for in the book's rows.
constexpr char kBook[] = "Address Book";
constexpr char kSheet[] = "Respondent";
constexpr char kBrowser[] = "ILS Directory Browser";

const Target kCallRow{.id = IDC_RESPONDENTS, .kind = "Row", .window = "Velafon"};

/// Bob answers by himself and is listed in Ann's directory.
class People : public testing::Test {
 protected:
  People() {
    bob.Configure([](Options& options) {
      options.AutoAcceptCalls = true;
      options.NameFirst = "Bob";
      options.NameLast = "Baker";
      options.UseILS = true;
      options.ServerAddress = "192.0.2.1";
      options.Email = "bob@example.org";
    });
    ann.Start();
    bob.Start();
    // No test starts before Bob's entry has been sent to the directory, or a refresh could come
    // too early to find him. The check is an EXPECT because a constructor cannot use ASSERT.
    EXPECT_TRUE(WaitUntil([this] {
      return std::ranges::any_of(directory.TakeRequests(), [](const std::string& request) {
        return request.starts_with("ADD") || request.starts_with("MODIFY");
      });
    }));
  }

  void HangUp() {
    ann.Click({.id = IDC_HANGUP, .enabled = true});
    // With both rows gone, the next row on Bob's phone can only be that of a new call.
    EXPECT_TRUE(ann.DoesNotShow(kCallRow));
    EXPECT_TRUE(bob.DoesNotShow(kCallRow));
  }

  TestHost bobsHost;
  ILSServer directory;
  PhoneProgram ann;
  PhoneProgram bob{{.host = &bobsHost}};
};

TEST_F(People, AreAddedCalledByNicknameAndFoundInTheDirectory) {
  ann.Click({.id = IDC_ADDRESSBOOK});
  ann.Click({.id = Book::kAdd, .window = kBook});
  ann.Type({.id = CPropPageRespondentGeneral::kFullName, .window = kSheet}, "Bob Baker");
  ann.Type({.id = CPropPageRespondentGeneral::kNickName, .window = kSheet}, "bob");
  ann.Click({.text = "H.323", .kind = "Tab", .window = kSheet});
  // Each click must have taken effect before the next one.
  EXPECT_TRUE(ann.Shows({.text = "H.323", .kind = "Tab", .window = kSheet, .checked = true}));
  ann.Click({.id = CPropPageRespondentH323::kUseDirectCall, .window = kSheet});
  EXPECT_TRUE(ann.Shows(
      {.id = CPropPageRespondentH323::kUseDirectCall, .window = kSheet, .checked = true}));
  ann.Type({.id = CPropPageRespondentH323::kDirectCallAddress, .window = kSheet}, "192.0.2.2");
  ann.Click({.text = "OK", .window = kSheet});
  // A row is told as its cells joined by "|": here the name, the nickname and the address made
  // from the H.323 page.
  EXPECT_TRUE(ann.Shows({.text = "Bob Baker|bob|h323:ip:192.0.2.2", .kind = "Row"}));
  ann.SaveScreenshot({.window = kBook}, "address_book");

  ann.Dial("bob");
  // "bob" is no address by itself, so the IP address in the status shows that the nickname was
  // looked up in the book.
  EXPECT_TRUE(ann.Shows({.id = IDC_STATUS, .containing = "192.0.2.2"}));
  EXPECT_TRUE(bob.Shows(kCallRow));
  HangUp();

  ann.Click({.id = Book::kDirectory, .window = kBook});
  ann.Type({.id = Browser::kServer, .window = kBrowser}, "localhost");
  // Nothing listens there.
  ann.Type({.id = Browser::kPort, .window = kBrowser}, "9");
  ann.Click({.id = Browser::kRefresh, .window = kBrowser});
  ann.AnswerBox("Directory refresh failed");
  // The box is the browser's, which takes the focus back when it closes.
  ann.ClickUntilShows(
      {.id = Browser::kUseDefault, .window = kBrowser},
      {.id = Browser::kPort, .text = std::to_string(kLDAPPort), .window = kBrowser});
  ann.Click({.id = Browser::kRefresh, .window = kBrowser});
  // Starts with "|" so that whatever stands in the cells before the first name does not matter.
  const Target bobsEntry{.containing = "|Bob|Baker|bob@example.org", .kind = "Row"};
  ASSERT_TRUE(ann.Shows(bobsEntry));
  ann.SaveScreenshot({.window = kBrowser}, "directory_browser");

  ann.Click(bobsEntry, PhoneProgram::Press::kDouble);
  EXPECT_TRUE(ann.Shows({.text = "h323:ip:192.0.2.2", .window = "Person properties"}));
  ann.SaveScreenshot({.window = "Person properties"}, "person_properties");
  ann.ClickUntil({.text = "OK", .window = "Person properties"},
                 [&] { return ann.FindAll({.window = "Person properties"}).empty(); });

  ann.Click({.id = Browser::kSave, .window = kBrowser});
  // The entry from the directory has the last name first and an "ils:" address, which tells it
  // from the "Bob Baker" entered by hand.
  EXPECT_TRUE(ann.Shows({.containing = "Baker Bob|bob@example.org|ils:", .kind = "Row"}));
  ann.Click({.id = Browser::kCall, .window = kBrowser});
  EXPECT_TRUE(bob.Shows(kCallRow));
  // The row takes the name once the call has it, which may be after Bob's phone rings.
  EXPECT_TRUE(ann.Shows(
      {.id = IDC_RESPONDENTS, .containing = "Bob Baker", .kind = "Row", .window = "Velafon"}));
  HangUp();
}

}  // namespace
}  // namespace velafon::test
