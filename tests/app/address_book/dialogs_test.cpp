/*
 * Drives the address book window and the sheet for one person through their widgets, and checks
 * the rows, messages and dial strings that result. A modal dialog blocks the call that opens it,
 * so a test first schedules what is to happen inside with WhenModalOpens and only then makes the
 * click that opens it. Rows are compared as text, with `|` between the cells and `>` before a
 * selected row. The tests of the sheet use it without a book window.
 */
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <gmock/gmock.h>

#include "app/address_book/address_book_store.h"
#include "app/address_book/conflict_resolver.h"
#include "app/address_book/dlg_address_book.h"
#include "app/address_book/dlg_duplicate_respondent.h"
#include "app/address_book/prop_sheet_respondent.h"
#include "app/address_book/respondent_pages.h"
#include "core/options.h"
#include "tests/app/address_book/people.h"
#include "tests/app/support/fake_phone.h"
#include "tests/app/support/forms.h"

namespace velafon::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;
using Book = CDlgAddressBook;
using General = CPropPageRespondentGeneral;
using H323 = CPropPageRespondentH323;
using SIP = CPropPageRespondentSIP;
using ILS = CPropPageRespondentILS;

struct AddressBookDialog : testing::Test, Widgets {
  AddressBookDialog() {
    // Bob gets no address, so he serves as the person who can't be called.
    book.AddRecords({{Person("Ann", "a", "one"), Person("Bob", "b"), Person("Cy", "c", "three")}},
                    nullptr);
    dialog.Create();
  }

  /// Gives the record in the next sheet these names.
  void WillName(const std::string& fullName, const std::string& nickName) {
    WhenModalOpens([=](QWidget& sheet) {
      Type(sheet, General::kFullName, fullName);
      Type(sheet, General::kNickName, nickName);
      Click(sheet, FormDialog::kOk);
    });
  }

  void WillAnswer(int button) {
    WhenModalOpens([button](QWidget& question) { Click(question, button); });
  }

  std::vector<std::string> Rows() const { return GetRows(dialog, Book::kList); }

  FakePhone phone;
  CAddressBookConflictResolver resolver;
  // The order of the members matters: the resolver is registered before the book and the dialog
  // are built, and the dialog, which refers to the book, is destroyed first.
  SubsystemRegistration registration{kAddressBookConflictResolverName, &resolver};
  CAddressBookStore book;
  Book dialog{book};
};

TEST_F(AddressBookDialog, RenamingNeverLosesThePerson) {
  // The new names clash with Cy, as case does not count. Whether the question is answered with
  // Leave or cancelled, all three people must remain unchanged, and the selection moves to Cy, the
  // record that was in the way.
  for (const int answer : {int{DuplicateQuestion::kLeave}, int{FormDialog::kCancel}}) {
    // The sheet opens first and the question second, so they are scheduled in that order.
    WillName("cy", "C");
    WillAnswer(answer);
    DoubleClickRow(dialog, Book::kList, 0);
    EXPECT_THAT(Rows(), ElementsAre("Ann|a|h323:ip:one", "Bob|b|<address is not specified>",
                                    ">Cy|c|h323:ip:three"));
  }
  // Only the case of the names changes. The record must not count as a duplicate of itself, so no
  // question is scheduled.
  WillName("ANN", "A");
  DoubleClickRow(dialog, Book::kList, 0);
  EXPECT_EQ(Rows().at(0), ">ANN|A|h323:ip:one");

  WillName("cy", "C");
  // Of the two people one remains, with the new names and the address of the edited record: host
  // one stays and host three goes.
  WillAnswer(DuplicateQuestion::kReplace);
  Click(dialog, Book::kEdit);
  EXPECT_THAT(Rows(), ElementsAre(StartsWith("Bob"), ">cy|C|h323:ip:one"));
  EXPECT_THAT(TakeMessages(), IsEmpty());
}

TEST_F(AddressBookDialog, FollowsWhatOthersDoToTheBook) {
  WhenModalOpens([](QWidget& question) {
    SaveScreenshot(question, "duplicate_respondents");
    Click(question, DuplicateQuestion::kLeave);
  });
  // Four people come in but only two questions are asked. Ann is left with host one, the answer
  // given for Bob covers Cy as well, and Di is new. Her name holds a tag to show that the list
  // takes it as plain text.
  WillAnswer(DuplicateQuestion::kReplaceAll);
  book.AddRecords({{Person("Ann", "a", "x"), Person("Bob", "b", "y"), Person("Cy", "c", "z"),
                    Person("<b>Di", "d", "w")}},
                  nullptr);
  EXPECT_THAT(Rows(), ElementsAre("Ann|a|h323:ip:one", "Bob|b|h323:ip:y", "Cy|c|h323:ip:z",
                                  "<b>Di|d|h323:ip:w"));

  // The record goes while its sheet is open.
  WhenModalOpens([this](QWidget& sheet) {
    // The record being edited no longer exists when OK is clicked. The sheet's contents must then
    // go in as a record again, so Bob ends up alone in the book.
    book.RemoveAll();
    Click(sheet, FormDialog::kOk);
  });
  DoubleClickRow(dialog, Book::kList, 1);
  EXPECT_THAT(Rows(), ElementsAre(">Bob|b|h323:ip:y"));
}

TEST_F(AddressBookDialog, EnterCallsTheSelectionAndDeleteAsksFirst) {
  // Nothing is selected yet, so Enter must call nobody; the list of requests below would show it.
  QTest::keyClick(&Control(dialog, Book::kList), Qt::Key_Return);
  EXPECT_THAT(GetEnabled(dialog, {Book::kAdd, Book::kDelete, Book::kEdit}),
              ElementsAre(Book::kAdd));
  // The rows are selected from the bottom up but called from the top down: Ann, then Cy. Bob,
  // between them, yields a message and does not stop the others.
  SelectRows(dialog, Book::kList, {2, 1, 0});
  QTest::keyClick(&Control(dialog, Book::kList), Qt::Key_Return);
  // From here on the fake phone refuses. The request is still recorded, and the refusal shows as
  // the second message.
  phone.willing = false;
  Click(dialog, Book::kDirectory);
  EXPECT_THAT(phone.requests, ElementsAre("dial h323:ip:one", "dial h323:ip:three", "directory"));
  EXPECT_THAT(TakeMessages(), ElementsAre(R"(Can't call "Bob" (b): respondent record is invalid)",
                                          "Failed to open ILS Directory Browser"));

  SelectRows(dialog, Book::kList, {0, 2});
  // The first question is answered with No and leaves all three people; the second removes Ann and
  // Cy together.
  answers = {QMessageBox::No, QMessageBox::Yes};
  Click(dialog, Book::kDelete);
  EXPECT_EQ(book.GetCount(), 3u);
  Click(dialog, Book::kDelete);
  EXPECT_EQ(lastCaption, "Remove respondents");
  EXPECT_THAT(Rows(), ElementsAre(StartsWith("Bob")));
}

// The names, nicknames and addresses of a book are shown whole, with no scroll bar across, at the
// default font and a quarter larger; also those of a person added while the window was wide, once
// it is narrowed again.
TEST_F(AddressBookDialog, ItsTextsAreShownWhole) {
  // Qt's cells leave this much around a text.
  constexpr int kCellMargins = 6;
  // The font belongs to the whole application, so it is kept here and put back at the end for the
  // tests that follow.
  const QFont font = QApplication::font();
  for (const double scale : {1.0, 1.25}) {
    SCOPED_TRACE(std::to_string(scale) + " of the font");
    QFont scaled = font;
    // QFontInfo gives the size in pixels even for a font set in points, for which QFont::pixelSize
    // would return -1.
    scaled.setPixelSize(static_cast<int>(QFontInfo(font).pixelSize() * scale));
    QApplication::setFont(scaled);
    // A book and window of their own, made after the font is set; the fixture's dialog was built
    // with the old one.
    CAddressBookStore people;
    people.AddRecords({{Person("Ann", "a", "one"), Person("Bob", "b"),
                        Person("Family009998", "person009998", "ten")}},
                      nullptr);
    Book shown{people};
    shown.Create();
    // Layout happens as events are processed, so they are run before the size is read and again
    // after each change of width.
    QApplication::processEvents();
    const QSize size = shown.size();
    shown.resize(size.width() * 2, size.height());
    QApplication::processEvents();
    people.AddRecords({{Person("Family009999 Given0099999", "wide", "wide")}}, nullptr);
    shown.resize(size);
    QApplication::processEvents();
    SaveScreenshot(shown, scale == 1.0 ? "address_book" : "address_book_125");
    const auto& view = Control<QTreeView>(shown, Book::kList);
    EXPECT_FALSE(view.horizontalScrollBar()->isVisible());
    // A hidden scroll bar alone would not prove that the columns fit, so their total width is
    // checked against the visible area too.
    EXPECT_LE(view.header()->length(), view.viewport()->width()) << "the last column is hidden";
    for (int row = 0; row < view.model()->rowCount(); ++row) {
      for (const int column : {0, 1, 2}) {
        const QString text = view.model()->index(row, column).data().toString();
        EXPECT_GE(view.columnWidth(column),
                  view.fontMetrics().horizontalAdvance(text) + kCellMargins)
            << FromQt(text) << " is cut";
      }
    }
    shown.reject();
  }
  QApplication::setFont(font);
}

struct RespondentSheet : testing::Test, Widgets {};

TEST_F(RespondentSheet, StaysOnAPageUntilItCanBeDialled) {
  // Each case opens one page, picks a mode, types some texts and then tries to leave. The port
  // 70000 shows that only fields in use are checked: it passes with the phone's own directory and
  // is a fault with a given one, where the limit is 65535.
  const struct {
    std::string_view page;
    int mode;
    std::vector<std::pair<int, std::string>> typed;
    /// With a control, the beginning of the complaint; without, the dial string.
    std::string outcome;
    // Zero, the default, marks a case that is accepted.
    int faultAt = 0;
  } cases[] = {
      {"General", 0, {{General::kFullName, ""}}, "Full name field", General::kFullName},
      {"General", 0, {{General::kNickName, ""}}, "Nick name field", General::kNickName},
      {"H.323", H323::kUseDirectCall, {}, "Direct call address", H323::kDirectCallAddress},
      {"H.323", H323::kUseGateway, {}, "Gateway address should", H323::kGatewayAddress},
      {"H.323",
       H323::kUseGateway,
       {{H323::kGatewayAddress, "gw"}, {H323::kGatewayPhone, std::string(129, '1')}},
       "Invalid phone number specified for gateway",
       H323::kGatewayPhone},
      {"H.323",
       H323::kUseGateway,
       {{H323::kGatewayAddress, "gw"}, {H323::kGatewayPhone, "5"}},
       "h323:gw:gw:5"},
      {"H.323", H323::kUseGatekeeper, {}, "At least one field", H323::kGatekeeperPhone},
      {"H.323",
       H323::kUseGatekeeper,
       {{H323::kGatekeeperPhone, "5-5"}},
       "Invalid phone number specified for gatekeeper",
       H323::kGatekeeperPhone},
      {"H.323",
       H323::kUseGatekeeper,
       {{H323::kGatekeeperAccount, std::string(257, 'a')}},
       "Invalid gatekeeper account",
       H323::kGatekeeperAccount},
      {"H.323", H323::kUseGatekeeper, {{H323::kGatekeeperAccount, "ann"}}, "h323:gk:h323id:ann"},
      {"SIP", SIP::kNotUsed, {}, "SIP URL expected", SIP::kLocation},
      {"SIP", SIP::kNotUsed, {{SIP::kLocation, "ann@pc"}}, "sip:ann@pc"},
      {"ILS", ILS::kUseOwnDirectory, {}, "Respondent's alias", ILS::kAlias},
      {"ILS", ILS::kUseOwnDirectory, {{ILS::kAlias, "ann"}, {ILS::kPort, "70000"}}, "ils:ann"},
      {"ILS", ILS::kUseGivenDirectory, {{ILS::kAlias, "ann"}}, "ILS server address", ILS::kServer},
      {"ILS",
       ILS::kUseGivenDirectory,
       {{ILS::kAlias, "ann"}, {ILS::kServer, "dir"}, {ILS::kPort, "70000"}},
       "Please enter an integer between 0 and 65535.",
       ILS::kPort},
      {"ILS", 0, {{ILS::kPort, "x"}}, "Please enter an integer.", ILS::kPort},
  };
  for (const auto& [caption, mode, typed, outcome, faultAt] : cases) {
    SCOPED_TRACE(outcome);
    CPropSheetRespondent sheet("Respondent", Person("Ann", "a"), nullptr);
    sheet.show();
    const QWidget& page = OpenPage(sheet, caption);
    // With mode 0 nothing is clicked, and the page keeps the choice it opened with.
    if (mode != 0) {
      Click(page, mode);
    }
    for (const auto& [id, text] : typed) {
      Type(page, id, text);
    }
    // Getting the same page back means that the sheet refused to leave it. The target is a page
    // other than the one under test: SIP from General, and General from the rest.
    const bool stayed = &OpenPage(sheet, caption == "General" ? "SIP" : "General") == &page;
    Click(sheet, FormDialog::kOk);
    EXPECT_EQ(stayed, faultAt != 0);
    EXPECT_EQ(sheet.isVisible(), faultAt != 0);
    if (faultAt != 0) {
      // The same complaint comes twice, once for the attempt to change pages and once for OK.
      EXPECT_THAT(TakeMessages(), ElementsAre(StartsWith(outcome), StartsWith(outcome)));
      EXPECT_EQ(sheet.focusWidget(), &Control(page, faultAt));
    } else {
      EXPECT_EQ(sheet.GetRecord().GetDialString(), outcome);
    }
  }
}

TEST_F(RespondentSheet, KeepsWhatItCannotShowUnlessThePageIsEdited) {
  CRespondent record = Person("Ann", "a", "pc");
  // These values would be lost if the sheet simply wrote its controls back: a line break, a port
  // for direct calls and a second SIP location.
  record.Comments = "two\nlines";
  record.DirectCallPort = 1721;
  record.SIPMode = CRespondent::kLocation2;
  record.SIPLocation2 = "ann@home";
  CPropSheetRespondent sheet("Respondent", record, nullptr);
  sheet.show();
  // Opening and leaving the pages without an edit must write nothing back.
  for (const std::string& caption : GetPageCaptions(sheet)) {
    OpenPage(sheet, caption);
  }
  Type(OpenPage(sheet, "SIP"), SIP::kLocation, "ann@work");
  // Typing alone does not change the record; the new location shows only after OK, and then it
  // takes the place of the second one.
  EXPECT_EQ(sheet.GetRecord(), record);
  Click(sheet, FormDialog::kOk);
  EXPECT_EQ(sheet.GetRecord().GetSIPDialString(), "sip:ann@work");
}

TEST_F(RespondentSheet, TakesServersAndSwitchesFromTheOptions) {
  // Set before the sheet is made, which then has no SIP page.
  GetOptions().SIP2 = false;
  CPropSheetRespondent sheet("Respondent", Person("Ann", "a"), nullptr);
  sheet.show();
  EXPECT_THAT(GetPageCaptions(sheet), ElementsAre("General", "H.323", "ILS"));
  const auto copyBoth = [&sheet] {
    Click(OpenPage(sheet, "H.323"), H323::kGatewayFromOptions);
    Click(OpenPage(sheet, "ILS"), ILS::kServerFromOptions);
  };
  // The options name neither server yet, so each of the two buttons brings a complaint.
  copyBoth();
  EXPECT_THAT(TakeMessages(), ElementsAre(StartsWith("H.323 gateway address is not"),
                                          StartsWith("ILS server address is not")));
  GetOptions().GatewayAddress.Parse("10.0.0.9", 0);
  GetOptions().ServerAddress = "dir";
  GetOptions().ServerPort = 1002;
  // The options are read at the click, so the sheet that is already open picks up the new values.
  copyBoth();
  // Both copies are in the record without a click on OK.
  EXPECT_EQ(sheet.GetRecord().GatewayAddress + sheet.GetRecord().ILSServer, "10.0.0.9dir");
  EXPECT_EQ(GetText(sheet, ILS::kPort), "1002");
  // The button must replace the port 1002 that was just copied from the options.
  Click(sheet, ILS::kDefaultPort);
  EXPECT_EQ(GetText(sheet, ILS::kPort), "389");
}

}  // namespace
}  // namespace velafon::test
