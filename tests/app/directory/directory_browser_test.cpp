#include <functional>

#include <QPointer>
#include <QScreen>
#include <QTest>
#include <gmock/gmock.h>

#include "app/address_book/address_book_store.h"
#include "app/address_book/dlg_address_book.h"
#include "app/directory/dlg_ils_directory.h"
#include "app/directory/dlg_ils_person.h"
#include "app/main_window/dialog_holders.h"
#include "core/options.h"
#include "tests/app/support/fake_phone.h"
#include "tests/app/support/forms.h"
#include "tests/directory/support/directory_services.h"
#include "tests/directory/support/scripted_ldap_server.h"
#include "tests/directory/support/slapd.h"
#include "tests/support/name_server.h"
#include "tests/support/process_figures.h"

namespace velafon::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;
using Browser = CDlgILSDirectory;
using Server = test::ScriptedLDAPServer;

constexpr char kListed[] = "sappid: ms-netmeeting\nsprotid: h323\n";

struct DirectoryBrowser : testing::Test, Widgets, DirectoryServices {
  DirectoryBrowser() { browser.Create(); }

  bool AllIsDone() {
    return AwaitWork([this] { return ils.GetObjects().at(0)->GetOperationCount() == 0; },
                     [] { return 0; });
  }

  bool AwaitRows() {
    return AwaitWork([this] { return !GetRows(browser, Browser::kList).empty(); },
                     [] { return 0; });
  }

  FakePhone phone;
  CAddressBookStore book;
  SubsystemRegistration bookRegistration{kAddressBookName, &book};
  SubsystemRegistration clientRegistration{kILSClientName, &ils};
  Browser browser;
};

TEST_F(DirectoryBrowser, WorksOnTheServerThatWasListedWhateverIsTypedSince) {
  ILSServer server(1002);
  server.AddPerson("ann@example.org", "10.0.0.1",
                   std::string(kListed) +
                       "givenname: Ann\nsurname: <b>Smith\nilsA32833566: 1\nilsA39321630: 5\n");
  server.TakeRequests();
  browser.SetServer("localhost", 1002, false);
  browser.SetServer("localhost", 1002, true);
  // The name is looked up first.
  ASSERT_TRUE(AwaitRows());
  ASSERT_TRUE(AllIsDone());
  browser.SetServer("LOCALHOST", 1002, false);
  EXPECT_THAT(GetRows(browser, Browser::kList), ElementsAre("A|Ann|<b>Smith|||"));

  Type(browser, Browser::kServer, "127.0.0.2");
  Click(browser, Browser::kUseDefault);
  WhenModalOpens([](QWidget& person) {
    EXPECT_EQ(GetText(person, CDlgILSPerson::kCategory), "Personal, Adult");
    EXPECT_EQ(GetText(person, CDlgILSPerson::kCapabilities), "Audio only");
    EXPECT_EQ(GetText(person, CDlgILSPerson::kHidden), "No");
    EXPECT_EQ(GetText(person, CDlgILSPerson::kDirectDialString), "h323:ip:10.0.0.1");
    Click(person, FormDialog::kOk);
  });
  DoubleClickRow(browser, Browser::kList, 0);
  phone.willing = false;
  Click(browser, Browser::kCall);
  EXPECT_THAT(TakeMessages(),
              ElementsAre(R"(Failed to call "ils:ann@example.org:localhost:1002")"));
  Click(browser, Browser::kSave);
  const CRespondent* saved = book.GetRecordByKey("NAMEFULL=<b>Smith Ann;NAMENICK=ann@example.org");
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->GetDialString(), "ils:ann@example.org:localhost:1002");
  EXPECT_EQ(saved->DirectCallAddress, "10.0.0.1");

  QTest::keyClick(&browser, Qt::Key_F5, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_TRUE(Control(browser, Browser::kRemove).isHidden());
  QTest::keyClick(&browser, Qt::Key_F5, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  answers = {QMessageBox::No, QMessageBox::Yes};
  Click(browser, Browser::kRemove);
  Click(browser, Browser::kRemove);
  ASSERT_TRUE(AllIsDone());
  EXPECT_THAT(server.TakeRequests(),
              testing::Contains(StartsWith("DELETE dn=cn=ann@example.org,")).Times(1));
  EXPECT_THAT(phone.requests, ElementsAre(StartsWith("dial")));
}

TEST_F(DirectoryBrowser, SaysWhatIsMissingAndReportsADeadServerLater) {
  for (const int command :
       {Browser::kRefresh, Browser::kCall, Browser::kProperties, Browser::kSave}) {
    Click(browser, command);
  }
  Type(browser, Browser::kPort, "65536");
  Click(browser, Browser::kRefresh);
  EXPECT_THAT(TakeMessages(),
              ElementsAre(R"(Failed to resolve ILS server address "")", "Select person to call",
                          "Select person to view properties",
                          "Select items to be added to Address Book", HasSubstr("0 and 65535")));

  GetOptions().ServerAddress = "127.0.0.1";
  Click(browser, Browser::kUseDefault);
  Click(browser, Browser::kRefresh);
  ASSERT_TRUE(AllIsDone());
  EXPECT_THAT(TakeMessages(), IsEmpty());
  EXPECT_THAT(phone.requests, ElementsAre("later: Directory refresh failed"));

  // A listing that is cut short by closing the window is no failure.
  Click(browser, Browser::kRefresh);
  browser.close();
  loop.Settle();
  EXPECT_EQ(phone.requests.size(), 1u);
  EXPECT_THAT(ils.GetObjects(), IsEmpty());
}

// The test's name server answers only when the test says.
TEST_F(DirectoryBrowser, ANamedServerIsListedOnceItsNameIsFoundWhileTheWindowGoesOn) {
  NameServer names;
  ILSServer server(1002);
  server.AddPerson("ann@example.org", "10.0.0.1", kListed);
  server.TakeRequests();
  const auto awaitQuery = [&](const char* name) {
    browser.SetServer(name, 1002, false);
    return loop.RunUntil([&] { return names.GetQueriedName() == name; });
  };

  ASSERT_TRUE(awaitQuery("gone.example"));
  bool fired = false;
  loop.SetTimer(3000, [&fired] { fired = true; });
  loop.Advance(5000);
  EXPECT_TRUE(fired);
  Click(browser, Browser::kCall);
  EXPECT_THAT(TakeMessages(), ElementsAre("Select person to call"));
  names.AnswerNoSuchName();
  ASSERT_TRUE(loop.RunUntil([this] { return !phone.requests.empty(); }));
  EXPECT_THAT(phone.requests,
              ElementsAre(R"(later: Failed to resolve ILS server address "gone.example")"));

  // A refresh drops the answer that the one before still waits for.
  ASSERT_TRUE(awaitQuery("old.example"));
  names.CountQueries();
  browser.SetServer("ils.example", 1002, false);
  names.AnswerNoSuchName();
  ASSERT_TRUE(loop.RunUntil([&] { return names.GetQueriedName() == "ils.example"; }));
  EXPECT_THAT(server.TakeRequests(), IsEmpty())
      << "The directory is asked only once its address is known";
  names.Answer(INADDR_LOOPBACK);
  ASSERT_TRUE(AwaitRows());
  ASSERT_TRUE(AllIsDone());
  loop.Settle();
  EXPECT_EQ(phone.requests.size(), 1u);
  EXPECT_EQ(names.CountQueries(), 3u);
}

/// A directory in the test's own process that binds anybody and lists people as the test says.
struct ScriptedDirectory : DirectoryBrowser {
  ScriptedDirectory() {
    browser.SetServer("127.0.0.1", kLDAPPort, true);
    EXPECT_TRUE(loop.RunUntil([this] { return searchId != 0; }));
  }

  size_t CountRows() const {
    return static_cast<size_t>(Control<QTreeView>(browser, Browser::kList).model()->rowCount());
  }

  uint32_t searchId = 0;
  Server server{driver, kLDAPPort, [this](std::string_view operation, uint32_t id) {
                  if (operation == "bindRequest") {
                    server.Send(Server::Result(id, "bindResponse"));
                  } else if (operation == "searchRequest") {
                    searchId = id;
                  }
                }};
};

TEST_F(ScriptedDirectory, AListingThatKeepsComingIsWaitedForLongerThanTheWait) {
  constexpr int kPeople = 12;
  constexpr uint32_t kEvery = kLDAPResponseTimeoutMs / 4;
  for (int person = 0; person < kPeople; ++person) {
    loop.Advance(kEvery);
    server.Send(Server::ListedPerson(searchId, person));
    ASSERT_TRUE(loop.RunUntil([&] { return CountRows() == person + 1u; }));
  }
  server.Send(Server::Result(searchId, "searchResDone"));
  ASSERT_TRUE(AllIsDone());
  EXPECT_EQ(CountRows(), static_cast<size_t>(kPeople));
  EXPECT_THAT(phone.requests, IsEmpty()) << "after " << kPeople * kEvery << " ms";
}

// However long the name that a server sends, the person's dialog fits on the screen.
TEST_F(ScriptedDirectory, APersonWithAVeryLongNameIsShownOnTheScreen) {
  const std::string name = std::string(5000, 'n') + "@example.org";
  server.Send(Server::Entry(searchId, name, ""));
  server.Send(Server::Result(searchId, "searchResDone"));
  ASSERT_TRUE(AllIsDone());
  WhenModalOpens([&](QWidget& person) {
    EXPECT_THAT(GetText(person, CDlgILSPerson::kILSDialString), HasSubstr(name));
    EXPECT_LE(person.frameGeometry().width(), person.screen()->availableGeometry().width());
    Click(person, FormDialog::kOk);
  });
  DoubleClickRow(browser, Browser::kList, 0);
}

TEST_F(ScriptedDirectory, AServerThatFallsSilentMidListingFailsItInTime) {
  for (int person = 0; person < 3; ++person) {
    server.Send(Server::ListedPerson(searchId, person));
  }
  ASSERT_TRUE(loop.RunUntil([&] { return CountRows() == 3; }));
  loop.Advance(kLDAPResponseTimeoutMs - 1);
  loop.Settle();
  EXPECT_THAT(phone.requests, IsEmpty());
  loop.Advance(1);
  ASSERT_TRUE(loop.RunUntil([this] { return !phone.requests.empty(); }));
  EXPECT_THAT(phone.requests, ElementsAre("later: Directory refresh failed"));
  EXPECT_EQ(CountRows(), 3u);
}

/// A hundred thousand people; a sanitizer's build, many times slower, lists fewer in its time.
constexpr int kManyPeople = test::kUnderSanitizer ? 10000 : 100000;

/// Counts the people that a listing has brought, whether or not the view shows them yet.
class Arrivals : ILSOperationListener {
 public:
  explicit Arrivals(DirectoryServices& services) : services_(services) {}
  ~Arrivals() override {
    if (listing_) {
      listing_->RemoveListener(this);
    }
  }

  size_t Count() {
    if (!listing_ && !services_.ils.GetObjects().empty()) {
      if (const std::vector<Ref<ILSOperation>> operations =
              services_.ils.GetObjects().front()->GetOperations();
          !operations.empty()) {
        listing_ = operations.front();
        listing_->AddListener(this);
      }
    }
    return people_;
  }

 private:
  void OnILSOperationEvent(const ILSOperationEvent& event, ILSOperation& /*operation*/) override {
    people_ += event.type == ILSOperationEventType::kSearchResultEntry ? 1 : 0;
  }

  DirectoryServices& services_;
  Ref<ILSOperation> listing_;
  size_t people_ = 0;
};

/// Lets the window go on until the listing has ended, and then for the view's pause in which the
/// last rows are shown; true if that many are. However long a slow machine takes over them, the
/// phone's clock sees only its own short pauses, and the wait gives up only once no person has come
/// for a while, nor has `sent` moved, which tells what a server in the test's process has sent, and
/// whose listing takes the test's time to make. `sample` is called at each turn.
bool AwaitListing(
    DirectoryServices& services, const QTreeView& view, int people,
    const std::function<void()>& sample = [] {},
    const std::function<size_t()>& sent = [] { return 0; }) {
  constexpr uint32_t kLastRowsMs = 1000;
  Arrivals arrivals(services);
  const bool ended = services.AwaitWork(
      [&] {
        QApplication::processEvents();
        sample();
        return services.ils.GetObjects().at(0)->GetOperationCount() == 0;
      },
      [&] { return arrivals.Count() + view.model()->rowCount() + sent(); });
  EXPECT_TRUE(ended) << "The listing stopped after " << arrivals.Count() << " people";
  services.loop.Advance(kLastRowsMs);
  QApplication::processEvents();
  return ended && view.model()->rowCount() == people;
}

// Each person is held once, in its row's item, however many come.
TEST_F(ScriptedDirectory, ALargeListingReachesTheListInOrderInBoundedMemory) {
  constexpr int kPeople = kManyPeople;
  // About half a kilobyte a person is held, and each entry that the search kept would add more.
  constexpr double kMostMegabytes = 20 + kPeople * 1.0 / 1024;
  const double before = test::GetHeapMegabytes();
  Bytes listing;
  for (int person = 0; person < kPeople; ++person) {
    AppendBytes(listing, Server::ListedPerson(searchId, person));
  }
  AppendBytes(listing, Server::Result(searchId, "searchResDone"));
  server.Send(listing);
  Bytes().swap(listing);

  double most = 0;
  size_t sampledAt = 0;
  ASSERT_TRUE(AwaitListing(*this, Control<QTreeView>(browser, Browser::kList), kPeople, [&] {
    if (const size_t rows = CountRows(); rows >= sampledAt + 1000) {
      sampledAt = rows;
      most = std::max(most, test::GetHeapMegabytes() - server.GetUnsentMegabytes() - before);
    }
  }));
  const double held = test::GetHeapMegabytes() - server.GetUnsentMegabytes() - before;
  const std::vector<std::string> rows = GetRows(browser, Browser::kList);
  ASSERT_EQ(rows.size(), static_cast<size_t>(kPeople));
  int inOrder = 0;
  for (int person = 0; person < kPeople; ++person) {
    inOrder += rows[person].find(Format("|person%06d@example.org|", person)) != std::string::npos;
  }
  EXPECT_EQ(inOrder, kPeople);
  EXPECT_THAT(phone.requests, IsEmpty());
  EXPECT_LT(held, kMostMegabytes);
  EXPECT_LT(most, kMostMegabytes);
  RecordProperty("MB_held", std::to_string(held));
}

// Each time that rows are shown the view lays out all of them again, so the people of a long
// listing are shown a batch at a time: past the first thousand, at most once each 100 ms of the
// phone's clock, however fast or slow the machine is.
TEST_F(ScriptedDirectory, ALongListingIsLaidOutABatchAtATime) {
  constexpr int kPeople = 5000;
  constexpr int kShownOneByOne = 1000;
  const auto& view = Control<QTreeView>(browser, Browser::kList);
  int layouts = 0;
  QObject::connect(view.model(), &QAbstractItemModel::rowsInserted, [&layouts] { ++layouts; });
  const uint32_t start = loop.GetTickCount();
  Bytes listing;
  for (int person = 0; person < kPeople; ++person) {
    AppendBytes(listing, Server::ListedPerson(searchId, person));
  }
  AppendBytes(listing, Server::Result(searchId, "searchResDone"));
  server.Send(listing);
  ASSERT_TRUE(AwaitListing(*this, view, kPeople));
  const uint32_t elapsed = loop.GetTickCount() - start;
  EXPECT_LE(layouts, kShownOneByOne + 1 + static_cast<int>(elapsed / 100))
      << kPeople << " people were laid out " << layouts << " times in " << elapsed
      << " ms of the phone's clock";
}

// The same listing from a directory server that we did not write.
TEST_F(DirectoryBrowser, ALargeListingFromSlapdReachesTheListWholeAndInOrder) {
  constexpr int kPeople = kManyPeople;
  ILSServer server(kLDAPPort, "10", kPeople);
  browser.SetServer("127.0.0.1", kLDAPPort, true);
  const auto& view = Control<QTreeView>(browser, Browser::kList);
  ASSERT_TRUE(AwaitListing(*this, view, kPeople));
  const std::vector<std::string> rows = GetRows(browser, Browser::kList);
  int inOrder = 0;
  for (int person = 0; person < kPeople; ++person) {
    inOrder += rows[person] == Format(
                                   "%s|Given%06d|Family%06d|person%06d@example.org|"
                                   "Conference room 4, second floor, north wing|"
                                   "Reachable on weekdays from nine to five, otherwise leave a "
                                   "message",
                                   person % 2 == 0 ? "A/V" : "A", person, person, person);
  }
  EXPECT_EQ(inOrder, kPeople);
  EXPECT_THAT(phone.requests, IsEmpty());
}

/// Opens the real browser when asked, as the main window does.
struct PhoneWithDirectory : FakePhone {
  bool OpenILSDirectory(std::optional<std::string_view> server, uint32_t port) override {
    Note("directory");
    const Options& options = GetOptions();
    directory.ShowServer(server.value_or(options.ServerAddress),
                         server ? port : options.ServerPort);
    return true;
  }

  CILSDirectoryDialogHolder directory;
};

struct LargeDirectory : testing::Test, Widgets, DirectoryServices {
  static constexpr int kPeople = kManyPeople;

  void SendListing(uint32_t searchId) {
    Bytes listing;
    for (int person = 0; person < people; ++person) {
      AppendBytes(listing, Server::ListedPerson(searchId, person));
    }
    AppendBytes(listing, Server::Result(searchId, "searchResDone"));
    server.Send(listing);
  }

  int people = kPeople;
  std::vector<std::string> operations;
  Server server{driver, kLDAPPort, [this](std::string_view operation, uint32_t id) {
                  operations.emplace_back(operation);
                  if (operation == "bindRequest") {
                    server.Send(Server::Result(id, "bindResponse"));
                  } else if (operation == "searchRequest") {
                    SendListing(id);
                  } else if (operation == "delRequest") {
                    server.Send(Server::Result(id, "delResponse"));
                  }
                }};
  PhoneWithDirectory phone;
  CAddressBookStore book;
  SubsystemRegistration bookRegistration{kAddressBookName, &book};
  SubsystemRegistration clientRegistration{kILSClientName, &ils};
};

// Opened from the address book as a person would, the browser lists them all and its commands work
// on the rows chosen among them.
TEST_F(LargeDirectory, IsListedInTheBrowserAndItsCommandsWorkOnItsPeople) {
  GetOptions().ServerAddress = "127.0.0.1";
  GetOptions().ServerPort = kLDAPPort;
  CDlgAddressBook addressBook(book);
  addressBook.Create();
  Click(addressBook, CDlgAddressBook::kDirectory);
  QWidget* browser = FindWindow("ILS Directory Browser");
  ASSERT_NE(browser, nullptr);
  auto& view = Control<CItemListView>(*browser, Browser::kList);
  ASSERT_TRUE(AwaitListing(
      *this, view, kPeople, [] {}, [this] { return server.GetSentOctets(); }));
  browser->resize(900, 400);
  QApplication::processEvents();
  SaveScreenshot(*browser, "directory_large");
  EXPECT_THAT(view.model()->headerData(5, Qt::Horizontal, Qt::DisplayRole).toString(), "Comments");

  view.selectAll();
  EXPECT_EQ(view.GetSelectedData().size(), static_cast<size_t>(kPeople));
  SelectRows(*browser, Browser::kList, {0});
  QTest::keyClick(&view, Qt::Key_End);
  QTest::keyClick(&view, Qt::Key_Up, Qt::ShiftModifier);
  QApplication::processEvents();
  SaveScreenshot(*browser, "directory_large_end");
  constexpr int last = kPeople - 1;
  EXPECT_EQ(view.GetSelectedData().size(), 2u);

  Click(*browser, Browser::kCall);
  EXPECT_THAT(
      phone.requests,
      ElementsAre("directory", Format("dial ils:person%06d@example.org:127.0.0.1:389", last - 1),
                  Format("dial ils:person%06d@example.org:127.0.0.1:389", last)));
  // The dial strings are shown whole, at the default font and a quarter larger.
  const QFont font = QApplication::font();
  for (const double scale : {1.0, 1.25}) {
    QFont scaled = font;
    scaled.setPixelSize(static_cast<int>(QFontInfo(font).pixelSize() * scale));
    QApplication::setFont(scaled);
    WhenModalOpens([&](QWidget& person) {
      EXPECT_EQ(GetText(person, CDlgILSPerson::kFirstName), Format("Given%06d", last - 1));
      SaveScreenshot(person, scale == 1.0 ? "person" : "person_125");
      for (const int id : {CDlgILSPerson::kILSDialString, CDlgILSPerson::kDirectDialString}) {
        const auto& display = Control<QLineEdit>(person, id);
        EXPECT_GE(display.width(), display.fontMetrics().horizontalAdvance(display.text()) + 4)
            << display.text().toStdString() << " at " << scale << " of the font";
      }
      Click(person, FormDialog::kOk);
    });
    Click(*browser, Browser::kProperties);
  }
  QApplication::setFont(font);
  Click(*browser, Browser::kSave);
  EXPECT_EQ(book.GetCount(), 2u);

  QTest::keyClick(browser, Qt::Key_F5, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  answers = {QMessageBox::Yes};
  Click(*browser, Browser::kRemove);
  ASSERT_TRUE(AwaitWork(
      [&] {
        return std::ranges::count(operations, "delRequest") == 2 &&
               ils.GetObjects().at(0)->GetOperationCount() == 0;
      },
      [&] { return operations.size(); }));
  EXPECT_THAT(TakeMessages(), ElementsAre(StartsWith("Are you sure")));
  EXPECT_EQ(view.model()->rowCount(), kPeople) << "The list is not refreshed";
}

// What a closed browser listed is given back once it is closed, rather than when the next one is.
TEST_F(LargeDirectory, AClosedBrowserGoesWithItsListingAndTheNextListsAfresh) {
  // Enough that what they take stands out from what the phone holds anyway.
  people = 5000;
  GetOptions().ServerAddress = "127.0.0.1";
  GetOptions().ServerPort = kLDAPPort;
  const double before = test::GetHeapMegabytes();
  // Without what the server keeps of the listing.
  const auto getHeld = [&] {
    return test::GetHeapMegabytes() - server.GetUnsentMegabytes() - before;
  };
  double listed = 0;
  for (int opening = 0; opening < 2; ++opening) {
    phone.OpenILSDirectory(std::nullopt, 0);
    QPointer<QWidget> browser = FindWindow("ILS Directory Browser");
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(AwaitListing(
        *this, Control<QTreeView>(*browser, Browser::kList), people, [] {},
        [this] { return server.GetSentOctets(); }));
    const double held = getHeld();
    if (opening == 0) {
      listed = held;
    } else {
      EXPECT_LT(held, listed * 1.25) << "The second listing is held beside the first";
    }
    browser->close();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(browser.isNull()) << "The closed browser still holds its " << people << " rows";
    EXPECT_LT(getHeld(), listed / 3);
  }
}

}  // namespace
}  // namespace velafon::test
