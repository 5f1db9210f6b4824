// Every Help button and F1 of the real program opens the help at the topic of its window.

#include "app/address_book/dlg_address_book.h"
#include "app/main_window/control_ids.h"
#include "tests/system/support/phone_program.h"

namespace velafon::test {
namespace {

// One run of the program works through the main window, the options sheet, the address book and
// the directory browser, asks for help in each by button or F1, and looks for a help window with
// the right title. The steps build on one another: a window that one step opens is the one in
// which the next steps click.
constexpr char kSheet[] = "Velafon Options";

Target HelpAt(const std::string& topic) {
  // The topic leads the title, so "Address Book" is looked for as "Address Book - Velafon Help".
  return {.window = topic + " - Velafon Help"};
}

TEST(Help, EveryButtonOpensTheTopicOfItsWindow) {
  PhoneProgram phone;
  phone.Start();
  phone.Click({.id = IDHELP, .window = "Velafon"});
  EXPECT_TRUE(phone.Shows(HelpAt("Using Velafon")));

  phone.Dial("no such@@address");
  // The doubled "@" gets the address refused, and "Yes" in the box of the refusal leads to the
  // help.
  phone.AnswerBox("You've entered an invalid address.", "Yes");
  EXPECT_TRUE(phone.Shows(HelpAt("Addresses you can dial")));

  phone.Click({.id = IDC_OPTIONS, .window = "Velafon"});
  const std::pair<const char*, const char*> kPages[] = {
      {"User Information", "Options: User Information"},
      {"Call Options", "Options: Call Options"},
      {"H.323", "Options: H.323"},
      {"SIP", "Options: SIP"},
      {"ILS Directory", "ILS Directory"},
      {"Audio", "Options: Audio"},
      {"Skins", "Options: Skins"},
  };
  for (const auto& [page, topic] : kPages) {
    phone.Click({.text = page, .kind = "Tab", .window = kSheet});
    phone.Click({.text = "Help", .window = kSheet});
    EXPECT_TRUE(phone.Shows(HelpAt(topic))) << page;
  }
  phone.Click({.text = "Cancel", .window = kSheet});

  phone.Click({.id = IDC_ADDRESSBOOK, .window = "Velafon"});
  phone.Key({.window = "Address Book"}, "F1");
  EXPECT_TRUE(phone.Shows(HelpAt("Address Book")));
  phone.Click({.id = CDlgAddressBook::kDirectory, .window = "Address Book"});
  phone.Key({.window = "ILS Directory Browser"}, "F1");
  EXPECT_TRUE(phone.Shows(HelpAt("ILS Directory")));
  phone.Click({.id = CDlgAddressBook::kAdd, .window = "Address Book"});
  phone.Click({.text = "Help", .window = "Respondent"});
  EXPECT_TRUE(phone.Shows(HelpAt("Address Book")));
  phone.SaveScreenshot(HelpAt("Address Book"), "help");
}

}  // namespace
}  // namespace velafon::test
